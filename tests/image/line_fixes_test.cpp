// PL/M-51 statement numbers to lines, assembler listing renumbering, and where sources are found.
#include <gtest/gtest.h>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/line_table_fixes.h"
#include "image/omf_reader.h"
#include "image/source_files.h"
#include "omf_builder.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "temp_dir.h"

namespace tarx {
namespace {

// Writes the text as prog.plm in the folder, overwriting any earlier one, and builds its statement
// map with no extra include folders; `built`, when given, receives the builder's result.
std::vector<uint16_t> MapOf(const test::TempDir& dir, const std::string& text,
                            bool* built = nullptr) {
  std::vector<uint16_t> map;
  const bool ok =
      BuildStatementLineMap(dir.Write("prog.plm", text), dir / "prog.omf", {}, map);
  if (built) *built = ok;
  return map;
}

// Each expected map holds one entry per line that ends a statement with a semicolon outside
// strings and comments, however many it holds. A comment that never ends gives nothing, and a last
// line with no line end adds no entry.
TEST(StatementLineMap, SourceTable) {
  const struct {
    const char* name;
    std::string text;
    std::vector<uint16_t> map;
  } cases[] = {
      {"one and two statements", "do\nx\na = 1;\n\nb = 2; c = 3;\n", {3, 5}},
      {"semicolon in a string", "a = 'x;y';\nb = ';'\nc = 1;\n", {1, 3}},
      {"comment spanning lines", "/* start ;\n still ; */ d = 1;\n/* ; */\ne=2;\n", {2, 4}},
      {"comment with no end", "/* open ;\n;\n", {}},
      {"final line without a line end", "a = 1;\nb = 2;", {1}},
      {"CR LF", "a = 1;\r\n\r\nb = 2;\r\n", {1, 3}},
  };
  test::TempDir dir;
  for (const auto& c : cases) EXPECT_EQ(MapOf(dir, c.text), c.map) << c.name;
}

TEST(StatementLineMap, IncludesTakeTheLineOfTheOutermostInclude) {
  test::TempDir dir;
  dir.Write("defs.inc", "a;\nb;\n$include(inner.INC)\n");
  dir.Write("Inner.inc", "c;\nd;\n");
  const std::string text = "x = 1;\n\n\n\n\n\n  $INCLUDE (DEFS.INC)\ny = 2;\n";
  EXPECT_EQ(MapOf(dir, text), (std::vector<uint16_t>{1, 7, 7, 7, 7, 8}));

  // `built` starts true so each case shows the builder setting it false: a missing file, an empty
  // name and an include of itself each fail.
  bool built = true;
  EXPECT_TRUE(MapOf(dir, "$include(missing.inc)\na;\n", &built).empty());
  EXPECT_FALSE(built);
  EXPECT_TRUE(MapOf(dir, "$include()\n", &built).empty());
  EXPECT_FALSE(built);
  dir.Write("self.inc", "$include(self.inc)\n");
  MapOf(dir, "$include(self.inc)\n", &built);  // a loop must end
  EXPECT_FALSE(built);
}

TEST(StatementLineMap, PlmModulesOfAnOmfFileAreRenumbered) {
  test::TempDir dir;
  dir.Write("Objects/../prog.plm", "");  // not where the reader looks first
  dir.Write("Objects/PROG.PLM", "start: do;\n\n  a = 1;\n  b = 2; c = 3;\nend;\n");
  test::OmfBuilder omf;
  omf.Header()
      .BeginModule("PROG")
      .Lines({{0x10, 1}, {0x14, 2}, {0x12, 3}, {0x18, 3}, {0x1A, 4}, {0x1C, 9}})
      .Content(0x10, std::vector<uint8_t>(16))
      .End()
      .Write(dir / "Objects/prog");
  MachineState machine;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  // 16 bytes from 0x10 end at 0x1F, so the loader reports 0x20.
  ASSERT_EQ(LoadOmfFile(dir / "Objects/prog", machine, image, debug, reporter), 0x20);
  EXPECT_TRUE(reporter.messages.empty());
  const DebugModule& m = debug.ModuleTable[0];
  // (0x14, 2) goes: its address is not below the next one's. Statements 1..4 are lines 1, 3, 4, 5.
  EXPECT_EQ(m.line_addresses, (std::vector<int32_t>{0x10, 0x12, 0x18, 0x1A, 0x1C}));
  // Statement 9 lies past the map's four entries and keeps its number.
  EXPECT_EQ(m.line_numbers, (std::vector<int32_t>{1, 4, 4, 5, 9}));
}

TEST(ListingRenumbering, GapsCollapseAndLaterLinesMoveDown) {
  // Numbered listing lines 1, 2, 3, 10, 11 (the line number ends at column 23).
  auto line = [](int n, const char* text) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "%-20s%4d %s\n", "0000 00", n, text);
    return std::string(buffer);
  };
  const std::string listing = "A51 MACRO ASSEMBLER  TEST\n\n" + line(1, "ORG 0") +
                              line(2, "NOP") + line(3, "NOP") + line(10, "NOP") +
                              line(11, "END") + "short line\n";
  // Only the numbered lines count. The jump from 3 to 10 leaves out 4..9, a gap of 6.
  const std::vector<ListingGap> gaps = ListingGaps(listing);
  ASSERT_EQ(gaps.size(), 1u);  // 0 to 1 is no gap
  EXPECT_EQ(gaps[0].from, 3);
  EXPECT_EQ(gaps[0].to, 10);
  EXPECT_EQ(gaps[0].size, 6);

  std::vector<int32_t> lines = {1, 2, 4, 5, 9, 10, 11};
  std::vector<int32_t> addresses = {0, 1, 2, 3, 4, 5, 6};
  ApplyListingGaps({{3, 10, 6}}, lines, addresses);
  EXPECT_EQ(lines, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(addresses, (std::vector<int32_t>{0, 1, 2, 5, 6}));
}

TEST(ListingRenumbering, ListModulesOfAnOmfFileAreRenumbered) {
  test::TempDir dir;
  std::string listing;
  for (int n : {1, 2, 3, 10, 11}) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%-20s%4d NOP\r\n", "0000 00", n);
    listing += buffer;
  }
  dir.Write("prog.lst", listing);  // the record names PROG.LST
  dir.Write("prog.ASM", "");
  test::OmfBuilder omf;
  omf.Header()
      .BeginModule("PROG")
      .SourceName("PROG.LST")
      .Lines({{0, 1}, {1, 4}, {2, 9}, {3, 10}, {4, 11}})
      .Content(0, {0, 0, 0, 0, 0})
      .End()
      .Write(dir / "prog.omf");
  MachineState machine;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  // Five content bytes from address 0.
  ASSERT_EQ(LoadOmfFile(dir / "prog.omf", machine, image, debug, reporter), 5);
  const DebugModule& m = debug.ModuleTable[0];
  EXPECT_EQ(m.line_numbers, (std::vector<int32_t>{1, 3, 4, 5}));
  EXPECT_EQ(m.line_addresses, (std::vector<int32_t>{0, 1, 3, 4}));
  // The source of a .LST module is the .ASM file beside it, found whatever its case.
  EXPECT_EQ(m.source_path, dir / "prog.ASM");
  EXPECT_EQ(FindSourcePosition(debug, 2).line, 3);  // the deleted entry's code: previous line
}

TEST(ResolveSourcePaths, FormsAndFindsSources) {
  test::TempDir dir;
  dir.Write("proj/main.c", "");
  dir.Write("proj/Objects/console.a51", "");
  dir.Write("proj/Objects/LIB.PLM", "");
  dir.Write("extra/Util.asm", "");
  DebugInfo debug;
  debug.search_places.user_dirs = {dir / "extra"};
  for (const char* name : {"MAIN.C", "console.a51", "lib", "C:\\SRC\\UTIL.LST", "C:\\SRC\\NONE.C",
                           "other.xyz"}) {
    DebugModule module;
    module.name = name;
    debug.ModuleTable.push_back(module);
  }
  const std::string omf = dir / "proj/Objects/project";
  // Besides the entries commented below, "C:\SRC\NONE.C" keeps its drive, gets forward slashes and
  // a lower-case extension. "other.xyz" is found nowhere and ends as .plm in the OMF file's
  // folder.
  ResolveSourcePaths(debug, omf);
  const std::vector<std::string> expected = {
      dir / "proj/main.c",             // parent of the OMF file's directory, any case
      dir / "proj/Objects/console.a51",  // .a51 stays .a51
      dir / "proj/Objects/LIB.PLM",    // .plm for a name without extension
      dir / "extra/Util.asm",          // a user-added directory, .lst gives .asm
      "C:/SRC/NONE.c",                 // nowhere: the formed path stays
      dir / "proj/Objects/other.plm",
  };
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(debug.ModuleTable[i].source_path, expected[i]) << debug.ModuleTable[i].name;
    EXPECT_EQ(debug.ModuleTable[i].display, kShowSource);
  }
  // Only a source that was found gets a time: main.c does, NONE.c does not.
  EXPECT_NE(debug.ModuleTable[0].source_time, 0);
  EXPECT_EQ(debug.ModuleTable[4].source_time, 0);
  // A path that differs from main.c only in case still finds module 0.
  EXPECT_EQ(ModuleOfSourceFile(debug, dir / "proj/MAIN.C"), 0);
}

TEST(SplitFileName, DosNames) {
  // Backslashes become slashes. The drive is split off, and the extension keeps its dot and case.
  const SplitName split = SplitFileName("C:\\SRC\\MAIN.LST");
  EXPECT_EQ(split.drive, "C:");
  EXPECT_EQ(split.directory, "/SRC/");
  EXPECT_EQ(split.file, "MAIN");
  EXPECT_EQ(split.extension, ".LST");
  EXPECT_EQ(SplitFileName("main").extension, "");
  // A path from the root has its own place; a relative folder such as sub/ does not.
  EXPECT_TRUE(SplitFileName("/a/b.c").HasOwnPlace());
  EXPECT_FALSE(SplitFileName("sub\\b.c").HasOwnPlace());
  EXPECT_EQ(SplitFileName("sub\\b.c").directory, "sub/");
}

}  // namespace
}  // namespace tarx
