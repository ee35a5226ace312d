/*
 * Builds the variable dialog around one Choice value: each click on the check box or a type button
 * updates choice_, and ShowChoice then redraws the check box and all buttons from it. accept
 * copies the trimmed text into choice_, which choice() returns to the caller.
 */
#include "workbench/dialogs/variable_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace tarx {

namespace {
// Ties a radio button's control number and label to the type code it selects.
struct TypeButton {
  int id;
  const char* text;
  int type;
};
// In the order they stand in the dialog.
constexpr TypeButton kTypeButtons[] = {
    {1000, "untyped", 0},     {1001, "signed char", 2},  {1005, "unsigned char", 3},
    {1006, "signed int", 4},  {1002, "unsigned int", 5}, {1003, "signed long", 6},
    {1004, "unsigned long", 7}, {1008, "float", 8}};
}  // namespace

VariableDialog::VariableDialog(const QString& caption, const Choice& initial, bool check_enabled,
                               bool edit_enabled, QWidget* parent)
    : QDialog(parent), choice_(initial), check_enabled_(check_enabled) {
  setObjectName(QStringLiteral("152"));
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("&Variable:"), this);
  edit_ = new QLineEdit(initial.text, this);
  edit_->setObjectName(QStringLiteral("1007"));
  edit_->setEnabled(edit_enabled);
  edit_->setMinimumWidth(220);
  label->setBuddy(edit_);
  row->addWidget(label);
  row->addWidget(edit_);
  layout->addLayout(row);

  check_ = new QCheckBox(QStringLiteral("Display in default"), this);
  check_->setObjectName(QStringLiteral("1045"));
  check_->setEnabled(check_enabled);
  layout->addWidget(check_);
  auto* group = new QGroupBox(QStringLiteral("Type"), this);
  auto* grid = new QGridLayout(group);
  int index = 0;
  // Buttons fill the grid column by column, four rows high: index 3 ("signed int") lands at row 3,
  // column 0 and index 4 ("unsigned int") at row 0, column 1.
  for (const TypeButton& b : kTypeButtons) {
    auto* button = new QRadioButton(QString::fromLatin1(b.text), group);
    button->setObjectName(QString::number(b.id));
    button->setAutoExclusive(false);  // checked only while it names the forced type
    // Stored by type code, not by position, so slot 1 stays null.
    buttons_[size_t(b.type)] = button;
    grid->addWidget(button, index % 4, index / 4);
    ++index;
    connect(button, &QRadioButton::clicked, this, [this, type = b.type] {
      choice_.type = type;
      ShowChoice();
    });
  }
  layout->addWidget(group);
  connect(check_, &QCheckBox::clicked, this, [this] {
    // The flag is toggled in choice_ rather than read from the box, and ShowChoice then sets the
    // box to match.
    choice_.useDefaultType = !choice_.useDefaultType;
    ShowChoice();
  });

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  ShowChoice();
  if (edit_enabled) edit_->setFocus();
}

// Out-of-range codes give null, and so does code 1, whose slot is never filled.
QRadioButton* VariableDialog::typeButton(int type) const {
  return type >= 0 && type < int(buttons_.size()) ? buttons_[size_t(type)] : nullptr;
}

void VariableDialog::ShowChoice() {
  check_->setChecked(choice_.useDefaultType);
  for (size_t type = 0; type < buttons_.size(); ++type) {
    if (!buttons_[type]) continue;
    // While the default type is on, no button is checked, yet choice_.type keeps the last type, so
    // turning the default off checks that type again.
    buttons_[type]->setChecked(!choice_.useDefaultType && choice_.type == int(type));
    // A type is chosen only for a variable whose display type may change, shown in a forced type.
    buttons_[type]->setEnabled(check_enabled_ && !choice_.useDefaultType);
  }
}

void VariableDialog::accept() {
  // Only the text is read here, since type clicks already went into choice_; after Cancel choice_
  // still holds any type clicks, while its text stays the initial one.
  choice_.text = edit_->text().trimmed();
  QDialog::accept();
}

}  // namespace tarx
