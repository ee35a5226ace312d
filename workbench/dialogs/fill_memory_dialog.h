// The "Fill Memory" dialog (164) of the memory views: start and end address and the fill byte,
// in hexadecimal (the box checked) or in decimal. Controls carry their resource numbers as object
// names ("c1047" ...).
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;

namespace tarx {

class FillMemoryDialog : public QDialog {
 public:
  explicit FillMemoryDialog(QWidget* parent = nullptr);

  QLineEdit* start_edit() const { return start_; }
  QLineEdit* end_edit() const { return end_; }
  QLineEdit* data_edit() const { return data_; }
  QCheckBox* hex_box() const { return hex_; }

  // The fields' values: start and end keep their low 16 bits, the data its low 8 bits.
  int start_address() const;
  int end_address() const;
  int fill_data() const;

 private:
  int Value(const QLineEdit* edit) const;
  QLineEdit* start_;
  QLineEdit* end_;
  QLineEdit* data_;
  QCheckBox* hex_;
};

}  // namespace tarx
