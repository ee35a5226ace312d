// The "Modify Variable" dialog (154): shows a variable's name, current value and type, and
// writes a new value typed as a number into target memory in the variable's type. The variable
// window and the peripheral window's bit rows use it.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>
#include <utility>

#include "image/value_descriptor.h"

class QLineEdit;

namespace tarx {

class MachineState;
class Reporter;

// The type names the dialog shows: "untype", "bit", ... "float" (8 and 12), "double", else
// "Unknown".
QString ModifyTypeName(int32_t type);

class ModifyVariableDialog : public QDialog {
 public:
  ModifyVariableDialog(const QString& name, const QString& current_value,
                       const QString& type_name, int32_t type, uint8_t memory_class,
                       int32_t address, MachineState& machine, Reporter& reporter,
                       QWidget* parent = nullptr);

  QLineEdit* valueEdit() const { return edit_; }
  // Replaces the typed write: a variable's own (its compiler's byte order, its registers) or one
  // for a place that is no plain variable (the accepted literal comes with the address and
  // memory class given above).
  void setWriter(std::function<bool(const ValueDescriptor& literal)> writer) {
    writer_ = std::move(writer);
  }

  // Takes an integer literal (any literal for a float variable) and writes it; otherwise says
  // "Not a valid type value." and stays open.
  void accept() override;

 private:
  int32_t type_;
  uint8_t memory_class_;
  int32_t address_;
  MachineState& machine_;
  Reporter& reporter_;
  QLineEdit* edit_ = nullptr;
  std::function<bool(const ValueDescriptor&)> writer_;
};

}  // namespace tarx
