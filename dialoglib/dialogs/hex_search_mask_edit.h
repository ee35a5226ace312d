// CHexDataSearchMaskEdit: the byte field of the search dialog. It takes byte values as groups of
// two hexadecimal digits separated by blanks, driven by a mask in which "X" marks a digit
// position and any other character a separator. The field is always in overtype mode, types the
// separators itself, and deletes whole groups.
#pragma once

#include <QLineEdit>

namespace tarx {

class HexSearchMaskEdit : public QLineEdit {
 public:
  explicit HexSearchMaskEdit(QWidget* parent = nullptr);

  void SetMask(const QString& mask);
  const QString& mask() const { return mask_; }
  // Set while the field types a separator of its own (its text changes then carry no input).
  bool typing_separator() const { return typing_separator_; }
  // Removes group `group` (its two digits and the blank after it; the last group takes the
  // blank before it) and leaves the caret at three times the group's index.
  void DeleteGroup(int group);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool IsDigitPosition(int position) const;
  // Overtypes one character at the caret (appends at the end) and moves the caret past it.
  void TypeCharacter(QChar c);
  void Refuse();

  QString mask_;
  bool typing_separator_ = false;
};

}  // namespace tarx
