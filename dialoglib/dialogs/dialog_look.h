// What the library's dialogs share: the font of the build's language and the OK and Cancel
// buttons with their texts (named IDOK and IDCANCEL).
#pragma once

#include <QFont>

#include "dialoglib/dialog_texts.h"

class QDialog;
class QDialogButtonBox;
class QWidget;

namespace tarx {

QFont DialogQFont(DialogLanguage language);

// An OK / Cancel button box wired to the dialog's accept and reject; the texts are those of
// dialog `dialog` in `language`.
QDialogButtonBox* MakeOkCancelButtons(QDialog* dialog, DialogLanguage language, int32_t dialog_number);

// The widget a library dialog opens over: the caller's open dialog, else its visible main
// window; never the splash, which closes by itself and would take the dialog with it.
QWidget* CallerWindow();

}  // namespace tarx
