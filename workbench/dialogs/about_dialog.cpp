/*
 * Builds the about box: the application icon on the left, and on the right a title line, a
 * one-line description and an OK button.
 */
#include "workbench/dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "workbench/frame/toolbar_icons.h"

namespace tarx {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Information of Brevin"));
  auto* layout = new QHBoxLayout(this);
  auto* icon = new QLabel(this);
  // The application icon is drawn at 32 by 32 pixels and kept at the top of the row.
  icon->setPixmap(ApplicationIcon().pixmap(32, 32));
  layout->addWidget(icon, 0, Qt::AlignTop);
  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(QStringLiteral("BREVIN For Win9X/NT/2000 Version 1.0"), this));
  right->addWidget(new QLabel(
      QStringLiteral("8051 source-level debugger, simulator and emulator front end"), this));
  // The only button is OK, and it closes the dialog through accept.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  right->addWidget(buttons);
  layout->addLayout(right);
}

}  // namespace tarx
