/*
 * Shows a register's name and current value in a fixed-pitch grid and, on OK, parses the new value
 * and sends it by source: the program counter through the set_pc callback, DPTR as two byte
 * writes, and any other source as one byte written to that internal address. Text that does not
 * parse keeps the dialog open with a message.
 */
#include "workbench/dialogs/modify_register_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "image/value_literal.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

inline constexpr const char* kNotValidValue = "Not a valid type value.";

ModifyRegisterDialog::ModifyRegisterDialog(int source, const QString& name,
                                           const QString& current_value, MachineState& machine,
                                           Reporter& reporter,
                                           std::function<bool(int value)> set_pc, QWidget* parent)
    : QDialog(parent), source_(source), machine_(machine), reporter_(reporter),
      set_pc_(std::move(set_pc)) {
  setWindowTitle(QStringLiteral("Modify Register"));
  setObjectName(QStringLiteral("155"));
  // The TypeWriter style hint lets Qt fall back to another fixed-pitch font when Courier New is
  // not installed.
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(8);
  setFont(font);
  auto* grid = new QGridLayout(this);
  auto* name_label = new QLabel(name.trimmed(), this);
  name_label->setObjectName(QStringLiteral("1040"));
  auto* value_label = new QLabel(current_value, this);
  value_label->setObjectName(QStringLiteral("1041"));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("1039"));
  grid->addWidget(new QLabel(QStringLiteral("Variable:"), this), 0, 0);
  grid->addWidget(name_label, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("Current Value:"), this), 1, 0);
  grid->addWidget(value_label, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("New Value:"), this), 2, 0);
  grid->addWidget(edit_, 2, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, 3, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  edit_->setFocus();
}

void ModifyRegisterDialog::accept() {
  ValueDescriptor literal;
  const std::string text = edit_->text().trimmed().toStdString();
  // Text longer than kMaxValueText, text ParseLiteral rejects, and literal type codes 6 and above
  // are all refused before anything is written.
  if (text.size() > kMaxValueText || !ParseLiteral(text, literal) || literal.type >= 6) {
    reporter_.Message(kNotValidValue);
    edit_->setFocus();
    edit_->selectAll();
    return;
  }
  // Only the low 16 bits are kept: 0x12345 becomes 0x2345.
  const int value = literal.intValue & 0xFFFF;
  if (source_ == kRegisterSourcePc) {
    // changed_ is cleared only when a callback is present and reports that it did the refresh
    // itself; with no callback the PC is left alone and changed_ stays true.
    if (set_pc_ && set_pc_(value)) changed_ = false;
  } else if (source_ == kRegisterSourceDptr) {
    // The high byte goes to 0x83 and the low byte to 0x82 (DPH:DPL), so 0x1234 writes 0x12 and
    // then 0x34.
    machine_.WriteInternal(0x83, false, uint8_t(value >> 8));
    machine_.WriteInternal(0x82, false, uint8_t(value));
  } else {
    // One byte is written, so a value of 0x1FF stores 0xFF at the source address.
    machine_.WriteInternal(source_, false, uint8_t(value));
  }
  // Reached only after the value was handed on, so an invalid entry never closes the dialog.
  QDialog::accept();
}

}  // namespace tarx
