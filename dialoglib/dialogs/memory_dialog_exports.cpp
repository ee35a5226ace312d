// DataLocate (ordinal 4) and DataSearch (ordinal 5).
#include "dialoglib/dialogs/memory_dialog_exports.h"

#include <QApplication>
#include <cstring>

#include "dialoglib/dialog_texts.h"
#include "dialoglib/dialogs/dialog_look.h"
#include "dialoglib/dialogs/locate_dialog.h"
#include "dialoglib/dialogs/search_dialog.h"

extern "C" int32_t DataLocate(int32_t* address) {
  try {
    // A null pointer, or no running QApplication (widgets cannot exist without one), returns 0
    // before any dialog is built.
    if (!address || !QApplication::instance()) return 0;
    // *address is only read here, to prefill the field; it is written only after OK.
    tarx::LocateDialog dialog(*address, tarx::LibraryLanguage(), tarx::CallerWindow());
    if (dialog.exec() != QDialog::Accepted) return 0;
    *address = dialog.Address();
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t DataSearch(char* text) {
  try {
    if (!text || !QApplication::instance()) return 0;
    tarx::SearchDialog dialog(tarx::LibraryLanguage(), tarx::CallerWindow());
    if (dialog.exec() != QDialog::Accepted) return 0;
    const QByteArray pattern = dialog.Pattern();
    // Pattern() is capped at kSearchPatternMax bytes, so with the terminator at most 33 bytes are
    // written.
    std::memcpy(text, pattern.constData(), size_t(pattern.size()));
    text[pattern.size()] = '\0';
    return 1;
  } catch (...) {
    return 0;
  }
}
