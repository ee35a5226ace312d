// The "Select CPU" dialog (134): the device list and the four memory bounds of the device
// selected in it.
#pragma once

#include <QDialog>

#include "dialoglib/dialog_texts.h"

class QLabel;
class QListWidget;

namespace tarx {

class SelectCpuDialog : public QDialog {
 public:
  // `index` is preselected when it names a device (0..14).
  SelectCpuDialog(int32_t index, DialogLanguage language, QWidget* parent = nullptr);

  // The device chosen last, or the preselected one; -1 when there is neither.
  int32_t chosen_index() const { return chosen_; }

  QListWidget* cpu_list() const { return list_; }

 private:
  void ShowValues(int32_t index);

  QString Text(const char* english) const;
  DialogLanguage language_;
  QListWidget* list_;
  QLabel* internal_ram_;
  QLabel* on_chip_rom_;
  QLabel* xdata_;
  QLabel* program_memory_;
  int32_t chosen_ = -1;
};

}  // namespace tarx
