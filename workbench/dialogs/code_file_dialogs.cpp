/*
 * Builds the three code-file dialogs with Qt layouts: the load-type dialog pairs a radio group of
 * image formats with a start-address edit, the save-type dialog offers a format group alone, and
 * the target-ROM dialog takes a size in kilobytes and checks it on OK. The radio ids in each group
 * are the indexes of their texts, so type() returns the checked index, or -1 when no button is
 * checked.
 */
#include "workbench/dialogs/code_file_dialogs.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "image/code_image.h"

namespace tarx {
namespace {

// Buttons get ids 0, 1, ... and object names "c1000", "c1001", ... in the order of the texts; the
// group and the buttons are children of `owner`.
QButtonGroup* RadioGroup(QWidget* owner, QVBoxLayout* layout, const QStringList& texts) {
  auto* group = new QButtonGroup(owner);
  for (int i = 0; i < texts.size(); ++i) {
    auto* button = new QRadioButton(texts[i], owner);
    button->setObjectName(QStringLiteral("c%1").arg(1000 + i));
    group->addButton(button, i);
    layout->addWidget(button);
  }
  return group;
}

// The file's path; a long one is shortened in its middle (whole in the tool tip), so that the
// dialog does not grow past the screen and hide its buttons.
QLabel* FileLabel(const QString& path, QWidget* owner) {
  auto* label = new QLabel(owner);
  label->setObjectName(QStringLiteral("c1004"));
  // The text is cut in its middle to 560 pixels in the label's font, measured once when the label
  // is made.
  label->setText(label->fontMetrics().elidedText(path, Qt::ElideMiddle, 560));
  label->setToolTip(path);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

// OK and Cancel end the dialog through accept and reject.
QDialogButtonBox* OkCancel(QDialog* dialog) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

}  // namespace

LoadTypeDialog::LoadTypeDialog(const QString& path, int type, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("FileType"));
  setWindowTitle(QStringLiteral("FileType"));
  auto* layout = new QVBoxLayout(this);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(new QLabel(QStringLiteral("File:"), this));
  file_row->addWidget(FileLabel(path, this), 1);
  layout->addLayout(file_row);
  auto* box = new QGroupBox(this);
  auto* radios = new QVBoxLayout(box);
  group_ = RadioGroup(box, radios,
                      {QStringLiteral("OMF(51)"), QStringLiteral("HEX(INTEL)"),
                       QStringLiteral("BINARY"), QStringLiteral("AUTO")});
  layout->addWidget(box);
  auto* start_row = new QHBoxLayout;
  start_row->addWidget(new QLabel(QStringLiteral("Start Address:"), this));
  start_ = new QLineEdit(QStringLiteral("0000"), this);
  start_->setObjectName(QStringLiteral("c1007"));
  start_row->addWidget(start_);
  layout->addLayout(start_row);
  layout->addWidget(OkCancel(this));
  // idClicked fires only on user clicks, not on setChecked, so set_type calls OnTypeChosen itself.
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { OnTypeChosen(id); });
  // This comes last because OnTypeChosen uses start_, which must exist by now.
  set_type(type);
}

void LoadTypeDialog::set_type(int type) {
  // A type without a button checks nothing, yet OnTypeChosen still runs and disables the edit.
  if (QAbstractButton* button = group_->button(type)) button->setChecked(true);
  OnTypeChosen(type);
}

void LoadTypeDialog::OnTypeChosen(int type) {
  // The start address means something only for images without addresses of their own.
  const bool with_start = type == 1 || type == 2;
  if (!with_start) start_->setText(QStringLiteral("0000"));
  start_->setEnabled(with_start);
}

int LoadTypeDialog::type() const { return group_->checkedId(); }

int LoadTypeDialog::start_address() const {
  // Only the low 16 bits are kept, so a value above FFFF wraps around.
  return HexTextToInt(start_->text().toLatin1().toStdString()) & 0xFFFF;
}

SaveTypeDialog::SaveTypeDialog(const QString& path, int type, QWidget* parent)
    : QDialog(parent) {
  setObjectName(QStringLiteral("SaveFileType"));
  setWindowTitle(QStringLiteral("Save File Type"));
  auto* layout = new QVBoxLayout(this);
  auto* file_row = new QHBoxLayout;
  file_row->addWidget(new QLabel(QStringLiteral("File:"), this));
  file_row->addWidget(FileLabel(path, this), 1);
  layout->addLayout(file_row);
  auto* box = new QGroupBox(this);
  auto* radios = new QVBoxLayout(box);
  group_ = RadioGroup(box, radios, {QStringLiteral("HEX(INTEL)"), QStringLiteral("BINARY")});
  // A type other than 0 or 1 leaves no button checked, and type() then returns -1.
  if (QAbstractButton* button = group_->button(type)) button->setChecked(true);
  layout->addWidget(box);
  layout->addWidget(OkCancel(this));
}

int SaveTypeDialog::type() const { return group_->checkedId(); }

TargetRomDialog::TargetRomDialog(int kbytes, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TargetRom"));
  setWindowTitle(QStringLiteral("Target Rom"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Size of Target Rom:"), this));
  size_ = new QLineEdit(QString::number(kbytes), this);
  size_->setObjectName(QStringLiteral("c1007"));
  row->addWidget(size_);
  row->addWidget(new QLabel(QStringLiteral("K bytes"), this));
  layout->addLayout(row);
  layout->addWidget(OkCancel(this));
}

// Returns 0 for text that is not a number; after a successful accept the value lies in 0..64.
int TargetRomDialog::kbytes() const { return size_->text().trimmed().toInt(); }

void TargetRomDialog::accept() {
  bool ok = false;
  const int value = size_->text().trimmed().toInt(&ok);
  // "65" converts but is out of range and gets the range message; "abc" does not convert and gets
  // the plain message. Either way the dialog stays open with the text selected.
  if (!ok || value < 0 || value > 64) {
    QMessageBox::warning(this, windowTitle(),
                         ok ? QStringLiteral("Please enter an integer between 0 and 64.")
                            : QStringLiteral("Please enter an integer."));
    size_->setFocus();
    size_->selectAll();
    return;
  }
  QDialog::accept();
}

}  // namespace tarx
