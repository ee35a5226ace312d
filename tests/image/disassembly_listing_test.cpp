// "disassam.txt" and "mixdisas.txt": layout, realignment, the maps and the interleaved sources.
#include "image/disassembly_listing.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "tests/image/temp_dir.h"

namespace tarx {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Listing {
  std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  test::TempDir dir;

  void Put(int address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) machine->CodeMemory[size_t(address++)] = b;
  }
  std::string Disassembly(bool ext_rom = false) {
    EXPECT_TRUE(WriteDisassemblyListing(*machine, image, ext_rom, debug, dir.path(), reporter));
    return ReadFile(dir / kDisassemblyListingFile);
  }
  std::string Mixed() {
    EXPECT_TRUE(WriteMixedListing(*machine, image, debug, dir.path(), reporter));
    return ReadFile(dir / kMixedListingFile);
  }
};

TEST(DisassemblyListing, ListsEveryAddressInTheColumnLayout) {
  Listing l;
  l.Put(0x0000, {0x02, 0x00, 0x10});  // LJMP 0010H over zero filler
  l.Put(0x0010, {0xB4, 0x35, 0x34, 0x80, 0xFE});
  l.image.CodeSize = 0x15;
  std::string expected = " 0000  020010  LJMP   00010H\n";
  for (int a = 3; a < 0x10; ++a) {
    char line[32];
    std::snprintf(line, sizeof line, " %04X  00      NOP\n", a);
    expected += line;
  }
  expected += " 0010  B43534  CJNE   A,#035H,00047H\n";
  expected += " 0013  80FE    SJMP   00013H\n";
  EXPECT_EQ(l.Disassembly(), expected);
  ASSERT_EQ(l.debug.DisassemblyMap.size(), 16u);
  EXPECT_EQ(l.debug.DisassemblyMap[1].address, 3);
  EXPECT_EQ(l.debug.DisassemblyMap[1].line, 2);
  EXPECT_EQ(l.debug.DisassemblyMap.back().address, 0x13);
  EXPECT_EQ(l.debug.DisassemblyMap.back().line, 16);
  EXPECT_TRUE(l.reporter.messages.empty());
}

TEST(DisassemblyListing, RealignsOnTracedInstructionStarts) {
  Listing l;
  l.Put(0x0000, {0x02, 0x00, 0x05, 0x12, 0x34, 0x22});  // 0003 would be LCALL over 0005
  l.image.CodeSize = 6;
  EXPECT_EQ(l.Disassembly(),
            " 0000  020005  LJMP   00005H\n"
            " 0003  1234    ;????\n"
            " 0005  22      RET    \n");
  ASSERT_EQ(l.debug.DisassemblyMap.size(), 2u);  // no entry for the ";????" line
  EXPECT_EQ(l.debug.DisassemblyMap[1].address, 5);
  EXPECT_EQ(l.debug.DisassemblyMap[1].line, 3);
  // The map answers for the pseudo-module -2.
  EXPECT_EQ(AddressOfLine(l.debug, 0, kDisassemblyModule), 0);
  EXPECT_EQ(AddressOfLine(l.debug, 2, kDisassemblyModule), 5);
  EXPECT_EQ(LineOfAddress(l.debug, 5, kDisassemblyModule, false), 3);
  EXPECT_EQ(LineOfAddress(l.debug, 3, kDisassemblyModule, false), -1);
}

TEST(DisassemblyListing, LengthRulesAndFailures) {
  Listing l;
  l.debug.DisassemblyMap = {{0x42, 7}};
  // Nothing loaded: no file, the map stays.
  EXPECT_FALSE(
      WriteDisassemblyListing(*l.machine, l.image, false, l.debug, l.dir.path(), l.reporter));
  EXPECT_FALSE(std::filesystem::exists(l.dir / kDisassemblyListingFile));
  EXPECT_EQ(l.debug.DisassemblyMap.size(), 1u);

  // The file cannot be created: "File open error.", the map stays.
  l.image.CodeSize = 4;
  EXPECT_FALSE(WriteDisassemblyListing(*l.machine, l.image, false, l.debug, l.dir / "missing-dir",
                                       l.reporter));
  EXPECT_EQ(l.reporter.messages, std::vector<std::string>{"File open error."});
  EXPECT_EQ(l.debug.DisassemblyMap[0].line, 7);

  // With the target's ROM the disassembly covers it; the mixed listing does not.
  l.image.TargetRomLast = 7;
  EXPECT_EQ(l.Disassembly(false),
            " 0000  00      NOP\n 0001  00      NOP\n"
            " 0002  00      NOP\n 0003  00      NOP\n");
  EXPECT_EQ(l.debug.DisassemblyMap.size(), 4u);
  l.Disassembly(true);
  EXPECT_EQ(l.debug.DisassemblyMap.size(), 8u);
  l.Mixed();
  EXPECT_EQ(l.debug.MixedMap.size(), 4u);
}

TEST(DisassemblyListing, FullCodeSpaceEndsCleanly) {
  Listing l;
  l.image.CodeSize = 0x10000;
  l.Put(0x0000, {0x02, 0xFF, 0xFD});
  l.Put(0xFFFD, {0x02, 0x12});  // LJMP whose last byte would lie past FFFFH: read as 0
  const std::string text = l.Disassembly();
  EXPECT_NE(text.find(" FFFD  021200  LJMP   01200H\n"), std::string::npos);
  EXPECT_EQ(l.debug.DisassemblyMap.back().address, 0xFFFD);
}

// A module with the given source file, line table and code range.
DebugModule Module(const std::string& source, std::vector<int32_t> lines,
                   std::vector<int32_t> addresses, int32_t low, int32_t high) {
  DebugModule m;
  m.name = source;
  m.source_path = source;
  m.line_numbers = std::move(lines);
  m.line_addresses = std::move(addresses);
  m.low = low;
  m.high = high;
  return m;
}

TEST(MixedListing, CopiesEachSourceLineOnceBeforeItsFirstInstruction) {
  Listing l;
  // CR LF line ends, GBK bytes in a comment, no line end on the last line.
  const std::string a =
      l.dir.Write("a.c", "a1\r\na2 /* \xC4\xE3\xBA\xC3 */\r\na3\r\na4\r\na5\r\na6");
  l.dir.Write("b.c", "b1\nb2\n");
  l.Put(0x0000, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x22});
  l.image.CodeSize = 8;
  // a.c: line 5 at 0000H, line 3 at 0001H (goes back: no lines), line 6 at 0006H after the
  // other modules (reopened, the five lines already copied are skipped).
  // b.c (named in upper case, found without regard to case): line 2 at 0003H.
  // missing.c: line 1 at 0004H, contributes nothing.
  l.debug.ModuleTable.push_back(Module(a, {5, 3, 6}, {0, 1, 6}, 0, 7));
  l.debug.ModuleTable.push_back(Module(l.dir / "B.C", {2}, {3}, 3, 3));
  l.debug.ModuleTable.push_back(Module(l.dir / "missing.c", {1}, {4}, 4, 4));
  EXPECT_EQ(l.Mixed(),
            ";a1\n"
            ";a2 /* \xC4\xE3\xBA\xC3 */\n"
            ";a3\n;a4\n;a5\n"
            " 0000  00      NOP\n"
            " 0001  00      NOP\n"
            " 0002  00      NOP\n"
            ";b1\n;b2\n"
            " 0003  00      NOP\n"
            " 0004  00      NOP\n"
            " 0005  00      NOP\n"
            ";a6\n"
            " 0006  00      NOP\n"
            " 0007  22      RET    \n");
  ASSERT_EQ(l.debug.MixedMap.size(), 8u);
  EXPECT_EQ(l.debug.MixedMap[0].line, 6);
  EXPECT_EQ(l.debug.MixedMap[3].address, 3);
  EXPECT_EQ(l.debug.MixedMap[3].line, 11);
  EXPECT_EQ(LineOfAddress(l.debug, 6, kMixedModule, false), 15);
  EXPECT_EQ(AddressOfLine(l.debug, 14, kMixedModule), 6);  // editor lines are 0-based
}

TEST(MixedListing, LongSourceLinesAreReadInPiecesOf998) {
  Listing l;
  const std::string long_line(1000, 'x');
  const std::string src = l.dir.Write("long.c", long_line + "\nnext\n");
  l.image.CodeSize = 2;
  l.debug.ModuleTable.push_back(Module(src, {2, 3}, {0, 1}, 0, 1));
  EXPECT_EQ(l.Mixed(), ";" + long_line.substr(0, 998) +
                           "\n;xx\n 0000  00      NOP\n;next\n"
                           " 0001  00      NOP\n");
}

// A module whose source is a pipe or a device: its lines are not copied (a read would never
// end), the listing is written all the same.
TEST(MixedListing, APipeOrDeviceAsSourceIsNotRead) {
  Listing l;
  ASSERT_EQ(mkfifo((l.dir / "pipe.c").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", l.dir / "zero.c");
  l.image.CodeSize = 2;
  l.debug.ModuleTable.push_back(Module(l.dir / "pipe.c", {1}, {0}, 0, 0));
  l.debug.ModuleTable.push_back(Module(l.dir / "zero.c", {1}, {1}, 1, 1));
  EXPECT_EQ(l.Mixed(), " 0000  00      NOP\n 0001  00      NOP\n");
}

}  // namespace
}  // namespace tarx
