// The "Hex Editor  -  Search" dialog (180): a pattern of up to 32 bytes, typed either as
// hexadecimal byte values (1019) or as text (1021). The field the user types in drives the
// other one.
#pragma once

#include <QDialog>

#include "dialoglib/dialog_texts.h"

class QLineEdit;

namespace tarx {

class HexSearchMaskEdit;

inline constexpr int kSearchPatternMax = 32;

class SearchDialog : public QDialog {
 public:
  SearchDialog(DialogLanguage language, QWidget* parent = nullptr);

  HexSearchMaskEdit* byte_field() const { return bytes_; }
  QLineEdit* text_field() const { return text_; }
  // The pattern as the caller receives it: the text field's characters as bytes.
  QByteArray Pattern() const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BytesChanged();
  void TextChanged();

  HexSearchMaskEdit* bytes_;
  QLineEdit* text_;
  // The field that last received the focus or a key: only its changes are carried over.
  QObject* typing_in_;
};

}  // namespace tarx
