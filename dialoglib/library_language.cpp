// Compiled into each shared library on its own: Fennixc with TARX_DIALOGLIB_LANGUAGE_ZH,
// Fennix without.
#include "dialoglib/dialog_texts.h"

namespace tarx {

DialogLanguage LibraryLanguage() {
#ifdef TARX_DIALOGLIB_LANGUAGE_ZH
  return DialogLanguage::kChinese;
#else
  return DialogLanguage::kEnglish;
#endif
}

}  // namespace tarx
