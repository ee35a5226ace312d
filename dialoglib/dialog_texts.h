// The texts of the library's dialogs in the two languages it is built in, and the dialog font
// of each. The English build shows the English texts; the Chinese build looks them up here.
#pragma once

#include <cstdint>
#include <span>

namespace tarx {

enum class DialogLanguage : int32_t { kEnglish, kChinese };

struct DialogTextEntry {
  int32_t dialog;       // dialog resource number (129, 131, ... 180)
  const char* english;  // exactly as the English dialog shows it
  const char* chinese;  // UTF-8
};

struct DialogFont {
  const char* family;
  int32_t points;
};

// Every text that differs between the builds.
std::span<const DialogTextEntry> DialogTextTable();

// The text a dialog shows for its English text in `language`; texts the table does not list
// (file-type entries, initial label values) are the same in both builds.
const char* DialogText(DialogLanguage language, int32_t dialog, const char* english);

// "Arial" 8 points in English, "宋体" (SimSun) 10 points in Chinese.
DialogFont DialogFontFor(DialogLanguage language);

// The language this build of the library was made with (defined by each shared library:
// Fennix English, Fennixc Chinese).
DialogLanguage LibraryLanguage();

}  // namespace tarx
