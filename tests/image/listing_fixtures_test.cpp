// Listings of the real programs in the fixtures: a C program and an assembler program built by
// a real 8051 tool chain.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/disassembly_listing.h"
#include "image/omf_reader.h"
#include "image/source_files.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "tests/image/temp_dir.h"

namespace tarx {
namespace {

namespace fs = std::filesystem;

// Reads the file in binary mode, so a '\r' before each '\n' stays in the line. A missing file
// gives an empty vector, because the first getline already fails.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Only joins TARX_FIXTURES_DIR and the relative path; nothing checks that the file exists, so each
// test tests with fs::exists and skips when the fixture is absent.
std::string Fixture(const std::string& relative) {
  return std::string(TARX_FIXTURES_DIR) + "/" + relative;
}

// Holds everything one load and its two listings need. The listings go into dir, a fresh temporary
// directory that is removed when the Loaded goes out of scope.
struct Loaded {
  std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  test::TempDir dir;
  std::vector<std::string> disassembly, mixed;

  // Returns false only when LoadOmfFile gives zero or less. A failed listing write is recorded as
  // a test failure but still returns true, so the caller's checks run on whatever lines could be
  // read.
  bool Load(const std::string& omf) {
    if (LoadOmfFile(omf, *machine, image, debug, reporter) <= 0) return false;
    EXPECT_TRUE(WriteDisassemblyListing(*machine, image, false, debug, dir.path(), reporter));
    EXPECT_TRUE(WriteMixedListing(*machine, image, debug, dir.path(), reporter));
    disassembly = Lines(dir / kDisassemblyListingFile);
    mixed = Lines(dir / kMixedListingFile);
    return true;
  }
};

// Every instruction line has the column layout, and the map holds exactly the lines that are
// no ";????" and no source line, with ascending addresses.
void CheckLayoutAndMap(const std::vector<std::string>& lines, const std::vector<ListingPair>& map) {
  static const std::regex layout(
      "^ [0-9A-F]{4}  ([0-9A-F]{2})([0-9A-F]{2}|  )([0-9A-F]{2}|  )  (\\S.*)$");
  size_t next = 0;
  // Starts below every address, so an instruction at 0000 passes the strictly-greater check.
  int32_t last_address = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    // Copied source lines start with ';' and take no map entry.
    if (!lines[i].empty() && lines[i][0] == ';') continue;
    ASSERT_TRUE(std::regex_match(lines[i], layout)) << "line " << i + 1 << ": " << lines[i];
    if (lines[i].substr(15) == ";????") continue;
    ASSERT_LT(next, map.size());
    // Map lines are 1-based, so vector index i is listing line i + 1.
    EXPECT_EQ(map[next].line, int32_t(i + 1));
    EXPECT_EQ(map[next].address, std::stoi(lines[i].substr(1, 4), nullptr, 16));
    EXPECT_GT(map[next].address, last_address);
    last_address = map[next].address;
    ++next;
  }
  // Every map entry must have been matched by an instruction line; a surplus entry fails here.
  EXPECT_EQ(next, map.size());
}

TEST(ListingFixtures, CProgramShowsItsSourceBeforeTheFirstInstructions) {
  const std::string omf = Fixture("keil-c-stopwatch/Objects/project");
  if (!fs::exists(omf)) GTEST_SKIP() << "fixture keil-c-stopwatch not found at " << omf;
  Loaded l;
  ASSERT_TRUE(l.Load(omf));
  EXPECT_TRUE(l.reporter.messages.empty());
  CheckLayoutAndMap(l.disassembly, l.debug.DisassemblyMap);
  CheckLayoutAndMap(l.mixed, l.debug.MixedMap);
  EXPECT_EQ(l.debug.MixedMap.size(), l.debug.DisassemblyMap.size());
  // The first instruction line shows the exact column layout: address 0000, the bytes 02 01 E2 and
  // the operand 001E2H.
  EXPECT_EQ(l.disassembly[0], " 0000  0201E2  LJMP   001E2H");

  // main.c (named MAIN.C in the module) is copied line by line, each line once, just before the
  // first instruction the line table gives for it.
  int main_module = -1;
  // Keeps the last module whose source file name is main.c in any case; main_module stays -1 when
  // there is none.
  for (int m = 0; m < l.debug.ModuleCount(); ++m)
    if (EqualNoCase(fs::path(l.debug.ModuleTable[size_t(m)].source_path).filename().string(),
                    "main.c"))
      main_module = m;
  ASSERT_GE(main_module, 0);
  std::vector<std::string> source = Lines(Fixture("keil-c-stopwatch/main.c"));
  // The fixture source may have CRLF endings, which Lines keeps; the listing lines carry no '\r',
  // so it is stripped before comparing.
  for (std::string& line : source)
    if (!line.empty() && line.back() == '\r') line.pop_back();

  int checked = 0;
  for (const ListingPair& pair : l.debug.MixedMap) {
    const ExactLine exact = FindExactLine(l.debug, pair.address);
    if (!exact.found || exact.module != main_module) continue;
    // pair.line is 1-based, so index pair.line - 2 is the listing line directly above the
    // instruction.
    const std::string& before = l.mixed[size_t(pair.line - 2)];
    if (before.empty() || before[0] != ';') continue;  // copied earlier (lines went back)
    ASSERT_LE(exact.line, int(source.size()));
    // The copy is ';' followed by source line exact.line, which is 1-based, hence the - 1.
    EXPECT_EQ(before, ";" + source[size_t(exact.line - 1)]) << "address " << pair.address;
    ++checked;
  }
  // More than 20 checked lines keeps the loop from passing by skipping everything.
  EXPECT_GT(checked, 20);
  // Joins the listing with '\n' so that a block of several consecutive lines can be found with one
  // find.
  const std::string all = [&] {
    std::string text;
    for (const std::string& line : l.mixed) text += line + "\n";
    return text;
  }();
  // The source lines of main, comment line included, must sit directly above the LCALL at 000E
  // that the line table gives for them.
  EXPECT_NE(all.find(";void main(){\n;\t// \xE5\x88\x9D\xE5\xA7\x8B\xE5\x8C\x96\n;\tLCD_Init();\n"
                     " 000E  120452  LCALL  00452H\n"),
            std::string::npos);
  // No '\r' may survive anywhere in the mixed listing.
  EXPECT_EQ(all.find('\r'), std::string::npos);

  // The HEX file of the same program fills code memory identically: the same disassembly.
  Loaded hex;
  // Loads the HEX file at offset 0; a successful load returns 1 here.
  ASSERT_EQ(LoadHexFile(Fixture("keil-c-stopwatch/Objects/project.hex"), 0, *hex.machine,
                        hex.image, hex.debug, hex.reporter),
            1);
  ASSERT_TRUE(WriteDisassemblyListing(*hex.machine, hex.image, false, hex.debug,
                                      hex.dir.path(), hex.reporter));
  // Both loads must fill code memory alike, so the two disassemblies match line for line.
  EXPECT_EQ(Lines(hex.dir / kDisassemblyListingFile), l.disassembly);
}

TEST(ListingFixtures, AssemblerProgramInterleavesItsModules) {
  const std::string omf = Fixture("keil-a51-scheduler/Objects/project");
  if (!fs::exists(omf)) GTEST_SKIP() << "fixture keil-a51-scheduler not found at " << omf;
  Loaded l;
  ASSERT_TRUE(l.Load(omf));
  CheckLayoutAndMap(l.disassembly, l.debug.DisassemblyMap);
  CheckLayoutAndMap(l.mixed, l.debug.MixedMap);
  // Indices 19 and 20 are read below, so at least 21 lines are needed.
  ASSERT_GE(l.mixed.size(), 21u);
  EXPECT_EQ(l.mixed[0], ";$NOMOD51");
  // The first instruction is preceded by exactly 20 source lines (indices 0 to 19).
  EXPECT_EQ(l.mixed[19], ";\tjmp start");
  EXPECT_EQ(l.mixed[20], " 0000  020B18  LJMP   00B18H");
  int source_lines = 0;
  for (const std::string& line : l.mixed) source_lines += !line.empty() && line[0] == ';';
  // Counts the ';' lines; over 500 shows that the other modules' sources are copied as well.
  EXPECT_GT(source_lines, 500);
}

}  // namespace
}  // namespace tarx
