// Fennix and Fennixc through their ordinal tables: the same exports, different dialog language;
// and the start-up refusals for a missing library, table or ordinal.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "dialoglib/dialog_texts.h"
#include "dialoglib/library_loader.h"

namespace tarx {
namespace {

TEST(DialogLibrary, BothBuildsBindTheSameExportsByOrdinal) {
  // The fill pattern varies from byte to byte so the sampled addresses meet many different
  // opcodes, and the three bytes past 64 KB leave room for operand bytes read after the last
  // address.
  std::vector<uint8_t> code(0x10003);
  for (size_t i = 0; i < code.size(); ++i) code[i] = uint8_t(i * 7 + (i >> 8));
  for (const char* path : {TARX_FENNIX, TARX_FENNIXC}) {
    std::string error;
    auto library = DialogLibrary::Open(path, kCoreOrdinals, error);
    ASSERT_NE(library, nullptr) << error;
    // The language is told apart by the path string: the TARX_FENNIX build must say "en", the
    // other "zh_CN".
    EXPECT_EQ(library->language(), path == std::string(TARX_FENNIX) ? "en" : "zh_CN");

    // Every function bound by ordinal is the library's export of that name.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    for (int32_t number : kCoreOrdinals)
      EXPECT_EQ(reinterpret_cast<void*>(library->Resolve(number)),
                dlsym(handle, ExportName(number)))
          << number;
    dlclose(handle);

    // The loaded functions give what the statically linked ones give.
    for (int32_t address = 0; address < 0x10000; address += 251) {
      char loaded[32], linked[32];
      // Each call advances its own cursor past the instruction, so comparing a and b afterwards
      // checks that both agree on its length.
      int32_t a = address, b = address;
      EXPECT_EQ(library->DllDisAssemble51Code()(code.data(), &a, loaded), 1);
      ::DllDisAssemble51Code(code.data(), &b, linked);
      EXPECT_STREQ(loaded, linked);
      EXPECT_EQ(a, b);
    }
    CpuParams params{};
    // With argument 13 the loaded GetCPUPara must return 1 and report programLast 07FFH.
    EXPECT_EQ(library->GetCPUPara()(&params, 13), 1);
    EXPECT_EQ(params.programLast, 0x07FF);
    std::vector<uint8_t> mark(0x102, 0);
    library->DllDisTest()(mark.data(), code.data(), 0x100);
    EXPECT_EQ(mark[0], 1);
    std::vector<uint8_t> map(0x10000, 0);
    // A RET at address 0 with lo, hi, start and end all 0 makes no call, so the result is 0 and
    // the return is marked C0H in map.
    const uint8_t ret[] = {0x22, 0, 0};
    EXPECT_EQ(library->TestModalforC()(map.data(), ret, 0, 0, 0, 0), 0);
    EXPECT_EQ(map[0], 0xC0);
  }
}

TEST(DialogLibrary, RefusesAMissingLibraryTableOrOrdinal) {
  // One error string serves all three Open calls; each check only looks for a substring of the
  // latest message.
  std::string error;
  EXPECT_EQ(DialogLibrary::Open("/nonexistent/libFennix.so", kCoreOrdinals, error), nullptr);
  EXPECT_NE(error.find("Can't load the dialog library /nonexistent/libFennix.so"),
            std::string::npos)
      << error;

  EXPECT_EQ(DialogLibrary::Open(TARX_FAKE_NO_TABLE, kCoreOrdinals, error), nullptr);
  EXPECT_NE(error.find("has no export table."), std::string::npos) << error;

  // kAllOrdinals demands ordinal 7, so the fake library's null entry for it is refused by number
  // and name.
  EXPECT_EQ(DialogLibrary::Open(TARX_FAKE_MISSING_ORDINAL, kAllOrdinals, error), nullptr);
  EXPECT_NE(error.find("has no export for ordinal 7 (GetCPUPara)."), std::string::npos) << error;
}

TEST(DialogLibrary, ADialogExportMissingFromTheBuildIsReportedByOrdinal) {
  std::string error;
  auto library = DialogLibrary::Open(TARX_FENNIX, kAllOrdinals, error);
  // The test only has something to check when Open fails; a build that carries every export skips
  // it.
  if (library != nullptr) GTEST_SKIP() << "this build carries every dialog export";
  EXPECT_NE(error.find("has no export for ordinal"), std::string::npos) << error;
}

// An installed program (/usr/bin) takes the library from ../lib/tarx, where the package puts
// it; a copy beside the program comes first.
TEST(DialogLibrary, FoundBesideTheProgramOrInItsPackageFolder) {
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("tarx-find-library-" + std::to_string(getpid()));
  std::filesystem::create_directories(root / "usr/bin");
  std::filesystem::create_directories(root / "usr/lib/tarx");
  // A one-byte placeholder is enough for FindDialogLibrary to choose this path.
  std::ofstream((root / "usr/lib/tarx" / kDialogLibraryFile).string()) << "x";
  const std::string bin = (root / "usr/bin").string();
  // The expected path keeps the "/../lib/tarx/" segment as written, without normalising it.
  EXPECT_EQ(FindDialogLibrary(bin), bin + "/../lib/tarx/" + kDialogLibraryFile);
  std::ofstream((root / "usr/bin" / kDialogLibraryFile).string()) << "x";
  // Once a copy also sits in usr/bin, that copy wins over the package folder.
  EXPECT_EQ(FindDialogLibrary(bin), bin + "/" + kDialogLibraryFile);
  std::filesystem::remove_all(root);
}

TEST(DialogTexts, ChineseBuildTranslatesTheTable) {
  // DialogText takes a language, a number and the English text; the same number 134 with "XData:"
  // comes back untranslated below, so a lookup depends on the text as well as the number.
  EXPECT_STREQ(DialogText(DialogLanguage::kChinese, 134, "Select CPU"), "选择CPU");
  EXPECT_STREQ(DialogText(DialogLanguage::kChinese, 133, " Probe3: "), "触发点3:");
  EXPECT_STREQ(DialogText(DialogLanguage::kChinese, 180, "&OK"), "确定");
  EXPECT_STREQ(DialogText(DialogLanguage::kEnglish, 134, "Select CPU"), "Select CPU");
  // Texts outside the table are the same in both builds.
  EXPECT_STREQ(DialogText(DialogLanguage::kChinese, 134, "XData:"), "XData:");
  // The font also depends on the language: Arial for English, and 10 points for Chinese.
  EXPECT_STREQ(DialogFontFor(DialogLanguage::kEnglish).family, "Arial");
  EXPECT_EQ(DialogFontFor(DialogLanguage::kChinese).points, 10);
}

}  // namespace
}  // namespace tarx
