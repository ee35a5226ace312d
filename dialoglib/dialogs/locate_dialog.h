// The "Locate " dialog (135): the address to jump to, up to four characters, read as
// hexadecimal.
#pragma once

#include <QDialog>
#include <cstdint>

#include "dialoglib/dialog_texts.h"

class QLineEdit;

namespace tarx {

class LocateDialog : public QDialog {
 public:
  LocateDialog(int32_t address, DialogLanguage language, QWidget* parent = nullptr);

  QLineEdit* address_field() const { return edit_; }
  // The field's text read with the hexadecimal-text rule (a non-digit counts as 0).
  int32_t Address() const;

 private:
  QLineEdit* edit_;
};

}  // namespace tarx
