// The "Modify Register" dialog: shows a register's name and current value and takes a new value
// (a decimal or 0x number). The register window, the peripheral window and Set New PC share it.
// Sources: 0xFFFF the program counter, 0x8382 DPTR (DPH:DPL), anything else an internal address.
#pragma once

#include <QDialog>
#include <functional>

#include "target/core/register_list.h"

class QLineEdit;

namespace tarx {

class MachineState;
class Reporter;

class ModifyRegisterDialog : public QDialog {
 public:
  // `set_pc` sets the program counter (with what setting it means for the run: started
  // target, the PC line shown); it returns true when it took care of the refresh itself.
  ModifyRegisterDialog(int source, const QString& name, const QString& current_value,
                       MachineState& machine, Reporter& reporter,
                       std::function<bool(int value)> set_pc, QWidget* parent = nullptr);

  // Set unless the new PC's own refresh made a further one needless.
  bool changed() const { return changed_; }
  QLineEdit* valueEdit() const { return edit_; }

  void accept() override;

 private:
  int source_;
  MachineState& machine_;
  Reporter& reporter_;
  std::function<bool(int)> set_pc_;
  QLineEdit* edit_ = nullptr;
  bool changed_ = true;
};

}  // namespace tarx
