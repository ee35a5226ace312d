/*
 * Builds the Fill Memory dialog as a grid of three labelled edits and a hexadecimal check box, and
 * turns the typed texts into an address range and a fill byte. The getters parse their edit
 * through Value on each call, so they read whatever the fields hold at that moment, and the check
 * box picks the base.
 */
#include "workbench/dialogs/fill_memory_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <cstdlib>

#include "image/code_image.h"

namespace tarx {

FillMemoryDialog::FillMemoryDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Fill Memory"));
  setObjectName(QStringLiteral("164"));
  auto* grid = new QGridLayout(this);
  // Each edit starts at "0"; the length limits (5 for addresses, 3 for data) only bound the number
  // of characters typed, which is why the getters mask the results.
  auto field = [this, grid](const char* name, const char* label, int limit, int row) {
    auto* edit = new QLineEdit(QStringLiteral("0"), this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMaxLength(limit);
    grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  start_ = field("c1047", "Fill Start Address:", 5, 0);
  end_ = field("c1035", "Fill End Address:", 5, 1);
  data_ = field("c1046", "Fill Data:", 3, 2);
  hex_ = new QCheckBox(QStringLiteral("Input data in Hexadecimal"), this);
  hex_->setObjectName(QStringLiteral("c1045"));
  // Checked by default, so a new dialog reads its fields as hexadecimal.
  hex_->setChecked(true);
  grid->addWidget(hex_, 3, 0, 1, 2);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, 4, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Focus and selection on the start field let the first keystroke replace its "0".
  start_->setFocus();
  start_->selectAll();
}

int FillMemoryDialog::Value(const QLineEdit* edit) const {
  const std::string text = edit->text().toLatin1().toStdString();
  // Decimal input goes through strtol in base 10, which stops at the first non-digit and gives 0
  // when there are none: "12ab" reads as 12, "ab" as 0.
  return hex_->isChecked() ? HexTextToInt(text) : int(std::strtol(text.c_str(), nullptr, 10));
}

// The masks wrap values that are too large: decimal "70000" gives 70000 & 0xFFFF = 4464, decimal
// "300" as data gives 300 & 0xFF = 44, and decimal "-1" as an address gives 0xFFFF.
int FillMemoryDialog::start_address() const { return Value(start_) & 0xFFFF; }
int FillMemoryDialog::end_address() const { return Value(end_) & 0xFFFF; }
int FillMemoryDialog::fill_data() const { return Value(data_) & 0xFF; }

}  // namespace tarx
