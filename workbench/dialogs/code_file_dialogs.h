// The dialogs of loading and saving code: "FileType" (139: the load type and start address),
// "Save File Type" (138) and "Target Rom" (163: the size of the target board's ROM, 0..64 K).
// Controls carry their resource numbers as object names ("c1000" ...).
#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace tarx {

class LoadTypeDialog : public QDialog {
 public:
  LoadTypeDialog(const QString& path, int type, QWidget* parent = nullptr);
  // 0 OMF(51), 1 HEX(INTEL), 2 BINARY, 3 AUTO.
  int type() const;
  void set_type(int type);
  // HexTextToInt of the edit, masked to 16 bits.
  int start_address() const;
  QLineEdit* start_edit() const { return start_; }
  QButtonGroup* types() const { return group_; }

 private:
  void OnTypeChosen(int type);
  QButtonGroup* group_;
  QLineEdit* start_;
};

class SaveTypeDialog : public QDialog {
 public:
  SaveTypeDialog(const QString& path, int type, QWidget* parent = nullptr);
  // 0 HEX(INTEL), 1 BINARY.
  int type() const;
  QButtonGroup* types() const { return group_; }

 private:
  QButtonGroup* group_;
};

class TargetRomDialog : public QDialog {
 public:
  TargetRomDialog(int kbytes, QWidget* parent = nullptr);
  int kbytes() const;
  QLineEdit* size_edit() const { return size_; }
  void accept() override;  // keeps the dialog open with a message when out of 0..64

 private:
  QLineEdit* size_;
};

}  // namespace tarx
