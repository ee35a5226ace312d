/*
 * Names type codes for display and implements the Modify Variable dialog: three read-only labelled
 * texts above a value edit. On OK the trimmed text is parsed into a ValueDescriptor, stamped with
 * the variable's address and memory class, and written either by the injected writer or by
 * WriteTypedValue in the variable's type. A float literal aimed at a non-float variable is refused
 * and the dialog stays open.
 */
#include "workbench/dialogs/modify_variable_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <utility>

#include "image/typed_write.h"
#include "image/value_literal.h"
#include "target/core/reporter.h"

namespace tarx {

namespace {
constexpr const char* kNotValidTypeValue = "Not a valid type value.";  // string 147
}  // namespace

QString ModifyTypeName(int32_t type) {
  static const char* const kNames[] = {"untype",      "bit",          "signed char",
                                       "unsigned char", "signed int", "unsigned int",
                                       "signed long", "unsigned long", "float", "double"};
  // Codes 0 through 9 index kNames directly; basictype::kFloat2 also reads "float", and any other
  // code, negatives included, reads "Unknown".
  if (type >= 0 && type <= 9) return QString::fromLatin1(kNames[type]);
  if (type == basictype::kFloat2) return QStringLiteral("float");
  return QStringLiteral("Unknown");
}

ModifyVariableDialog::ModifyVariableDialog(const QString& name, const QString& current_value,
                                           const QString& type_name, int32_t type,
                                           uint8_t memory_class, int32_t address,
                                           MachineState& machine, Reporter& reporter,
                                           QWidget* parent)
    : QDialog(parent), type_(type), memory_class_(memory_class), address_(address),
      machine_(machine), reporter_(reporter) {
  setObjectName(QStringLiteral("154"));
  setWindowTitle(QStringLiteral("Modify Variable"));
  auto* grid = new QGridLayout(this);
  // The statics and labels arrays are matched by row index, so their orders must stay in step.
  const std::pair<int, QString> statics[] = {
      {1036, name}, {1037, current_value}, {1038, type_name}};
  const char* const labels[] = {"Variable:", "Current Value:", "Type:"};
  int row = 0;
  for (const auto& [id, text] : statics) {
    auto* value = new QLabel(text, this);
    value->setObjectName(QString::number(id));
    // Selectable by mouse so the shown name, value or type can be copied.
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(new QLabel(QString::fromLatin1(labels[row]), this), row, 0);
    grid->addWidget(value, row, 1);
    ++row;
  }
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("1039"));
  edit_->setMinimumWidth(180);
  grid->addWidget(new QLabel(QStringLiteral("New Value:"), this), row, 0);
  grid->addWidget(edit_, row, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  grid->addWidget(buttons, row + 1, 0, 1, 2);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  edit_->setFocus();
}

void ModifyVariableDialog::accept() {
  ValueDescriptor literal;
  const std::string text = edit_->text().trimmed().toStdString();
  const bool parsed = ParseLiteral(text, literal);
  // Integer literals are accepted for every variable type; only a literal that IsFloatType calls
  // float needs a float variable.
  if (!parsed || (IsFloatType(literal.type) && !IsFloatType(type_))) {
    reporter_.Message(kNotValidTypeValue);
    edit_->setFocus();
    edit_->selectAll();
    return;
  }
  // The address and memory class come from the dialog's arguments, overriding whatever the parse
  // left in the literal, and the writer receives them too.
  literal.address = address_;
  literal.memoryClass = memory_class_;
  // The writer's bool result is not consulted; the dialog closes after the write either way.
  if (writer_)
    writer_(literal);
  else
    WriteTypedValue(machine_, type_, literal);
  QDialog::accept();
}

}  // namespace tarx
