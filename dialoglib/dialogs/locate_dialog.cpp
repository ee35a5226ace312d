/*
 * Builds the modal address dialog: a four-character field prefilled with the current address as
 * uppercase hexadecimal and fully selected, above OK and Cancel buttons. Address() converts the
 * field's text only when asked, after the dialog has closed.
 */
#include "dialoglib/dialogs/locate_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

#include "image/code_image.h"

namespace tarx {

LocateDialog::LocateDialog(int32_t address, DialogLanguage language, QWidget* parent)
    : QDialog(parent) {
  auto text = [language](const char* english) {
    return QString::fromUtf8(DialogText(language, 135, english));
  };
  setObjectName(QStringLiteral("DataLocate"));
  setWindowTitle(text("Locate "));
  // Font family and point size come from the per-language spec.
  const DialogFont font_spec = DialogFontFor(language);
  QFont dialog_font(QString::fromUtf8(font_spec.family));
  dialog_font.setPointSize(font_spec.points);
  setFont(dialog_font);

  auto* grid = new QGridLayout(this);
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("c1029"));
  // Four characters cover 0000 to FFFF, matching the "%04X" prefill; e.g. 0x1A3 is shown as
  // "01A3".
  edit_->setMaxLength(4);
  char value[16];
  std::snprintf(value, sizeof value, "%04X", unsigned(address));
  edit_->setText(QString::fromLatin1(value));
  // With everything selected, the first keystroke replaces the old address.
  edit_->selectAll();
  grid->addWidget(new QLabel(text("Locate to Address :"), this), 0, 0);
  grid->addWidget(edit_, 0, 1);
  auto* buttons = new QHBoxLayout;
  auto* ok = new QPushButton(text("OK"), this);
  ok->setObjectName(QStringLiteral("IDOK"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(text("Cancel"), this);
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 1, 0, 1, 2);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  edit_->setFocus();
}

int32_t LocateDialog::Address() const {
  // toLatin1 turns characters outside Latin-1 into '?' before HexTextToInt reads them.
  return HexTextToInt(edit_->text().toLatin1().toStdString());
}

}  // namespace tarx
