/*
 * Builds the dialog font and the OK/Cancel buttons in the build's language, and finds the window
 * that a library dialog should open over.
 */
#include "dialoglib/dialogs/dialog_look.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QMainWindow>
#include <QPushButton>

namespace tarx {

QFont DialogQFont(DialogLanguage language) {
  const DialogFont face = DialogFontFor(language);
  QFont font(QString::fromUtf8(face.family));
  // For example, Chinese gives a "宋体" font at 10 points.
  font.setPointSize(face.points);
  return font;
}

QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, DialogLanguage language,
                                      int32_t dialog_number) {
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
  QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
  // The text is looked up under the caller's dialog number, so dialog 134 gets "确定" in Chinese. A
  // dialog with no "OK" row keeps the English text.
  ok->setText(QString::fromUtf8(DialogText(language, dialog_number, "OK")));
  ok->setObjectName(QStringLiteral("IDOK"));
  QPushButton* cancel = buttons->button(QDialogButtonBox::Cancel);
  cancel->setText(QString::fromUtf8(DialogText(language, dialog_number, "Cancel")));
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}

QWidget* CallerWindow() {
  // An open modal dialog comes first. Otherwise the result is the first visible QMainWindow in
  // top-level order, and nullptr leaves the dialog without a parent.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  for (QWidget* window : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(window) && window->isVisible()) return window;
  return nullptr;
}

}  // namespace tarx
