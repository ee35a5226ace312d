// Intel HEX and binary loading and saving, HexTextToInt, the AUTO order and the size rule.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "omf_builder.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "temp_dir.h"

namespace tarx {
namespace {

// Bundles the four objects every load and save call takes, so each case starts from a fresh
// machine, an empty image and debug tables, and a reporter with no messages.
struct Loaded {
  MachineState machine;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
};

// Reads in binary mode so the line ends come back exactly as written, which the byte-for-byte
// comparison of a saved HEX file relies on.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Each character counts as one hex digit, and a non-hex character counts as 0: "12G4" reads
// 1,2,0,4 = 0x1204, and "0x10" reads 0,0,1,0 = 0x10. The digits are not capped at four, so five Fs
// give 0xFFFFF.
TEST(HexTextToInt, CountsEveryOtherCharacterAsZero) {
  const struct {
    const char* text;
    int value;
  } cases[] = {{"12G4", 0x1204}, {"ffff", 0xFFFF}, {"FFFFF", 0xFFFFF}, {"", 0},
               {"0x10", 0x0010}, {"aB", 0xAB}};
  for (const auto& c : cases) EXPECT_EQ(HexTextToInt(c.text), c.value) << c.text;
  // A start address of five Fs is masked by the command to 0xFFFF.
  EXPECT_EQ(HexTextToInt("FFFFF") & 0xFFFF, 0xFFFF);
}

// The result is LoadHexFile's return value: 1 in these cases when a byte was stored, 0 when none
// was. The code size is one past the highest stored address; for example, two bytes at 0x10 give
// 0x12.
struct HexCase {
  const char* name;
  std::string text;
  int start;
  int result;
  int code_size;
  std::vector<std::pair<int, int>> bytes;  // address, value
  int bad_checksum_line = 0;               // the line the load warns about, 0 for none
};

// "start offset moves a record out of range" adds 0x8000 to 0x9000, which goes past 0xFFFF, so
// nothing is stored. A type 02 base of 0x0100 places the data at 0x1000 (sixteen times the base).
TEST(LoadHexFile, EdgeCases) {
  const HexCase cases[] = {
      {"plain", ":0300000002001EDD\n:00000001FF\n", 0, 1, 3, {{0, 0x02}, {2, 0x1E}}},
      {"wrong checksum loads, with a warning", ":020010005566FF\n:00000001FF\n", 0, 1, 0x12,
       {{0x11, 0x66}}, 1},
      {"CR LF line ends", ":02000000AABB99\r\n:02000200CCDD53\r\n:00000001FF\r\n", 0, 1, 4,
       {{3, 0xDD}}},
      {"run past 0xFFFF keeps up to 0xFFFF", ":04FFFE001122334455\n", 0, 1, 0x10000,
       {{0xFFFE, 0x11}, {0xFFFF, 0x22}}},
      {"start offset moves a record out of range", ":02900000AABB01\n", 0x8000, 0, 0, {}},
      {"start offset moves a record", ":020010000102EB\n", 0x100, 1, 0x112, {{0x110, 1}}},
      {"segment base", ":020000020100FB\n:02000000ABCD86\n", 0, 1, 0x1002, {{0x1000, 0xAB}}},
      {"linear base drops the data", ":020000040001F9\n:02000000ABCD86\n", 0, 0, 0, {}},
      {"end record stops reading", ":00000001FF\n:02000000ABCD86\n", 0, 0, 0, {}},
      {"type 03 is ignored", ":0400000300001234B3\n:01000500EE0C\n", 0, 1, 6, {{5, 0xEE}}},
      {"text between records", "junk\n:01000500EE0C trailing words\n", 0, 1, 6, {{5, 0xEE}}},
      {"empty file", "", 0, 0, 0, {}},
  };
  // One directory serves all cases; each case overwrites case.hex before its load.
  test::TempDir dir;
  for (const HexCase& c : cases) {
    Loaded l;
    // Filling with 0x5A first means a byte that matches its expected value was written by the
    // load, not left over from a zeroed memory.
    l.machine.CodeMemory.fill(0x5A);
    const std::string path = dir.Write("case.hex", c.text);
    EXPECT_EQ(LoadHexFile(path, c.start, l.machine, l.image, l.debug, l.reporter), c.result)
        << c.name;
    EXPECT_EQ(l.image.CodeSize, c.code_size) << c.name;
    for (auto [address, value] : c.bytes)
      EXPECT_EQ(l.machine.CodeMemory[size_t(address)], value) << c.name << " at " << address;
    // The only message allowed is the checksum warning for the named line; any other message fails
    // the case.
    const std::vector<std::string> warnings =
        c.bad_checksum_line ? std::vector<std::string>{BadHexChecksumText(c.bad_checksum_line)}
                            : std::vector<std::string>{};
    EXPECT_EQ(l.reporter.messages, warnings) << c.name;
  }
}

TEST(LoadHexFile, MissingFileSaysFileOpenError) {
  Loaded l;
  l.image.CodeSize = 100;
  EXPECT_EQ(LoadHexFile("/nonexistent/x.hex", 0, l.machine, l.image, l.debug, l.reporter), -1);
  EXPECT_EQ(l.reporter.messages, std::vector<std::string>{"File open error."});
  // A failed open still leaves CodeSize at 0, so the old image is gone even though nothing new was
  // read.
  EXPECT_EQ(l.image.CodeSize, 0);  // released before opening
}

// A 70000-byte file is longer than the 0x10000-byte code space: only 65536 bytes are stored, and
// the load still returns 1.
TEST(LoadBinaryFile, FillsAtMostTheCodeSpace) {
  test::TempDir dir;
  Loaded l;
  EXPECT_EQ(LoadBinaryFile(dir.Write("big.bin", std::string(70000, '\x11')), 0, l.machine,
                           l.image, l.debug, l.reporter),
            1);
  EXPECT_EQ(l.image.CodeSize, 0x10000);
  EXPECT_EQ(l.machine.CodeMemory[0xFFFF], 0x11);

  // With an offset of 0x1000 and 3 bytes, the bytes land at 0x1000..0x1002 and CodeSize becomes
  // 0x1003.
  EXPECT_EQ(LoadBinaryFile(dir.Write("small.bin", "\x01\x02\x03"), 0x1000, l.machine, l.image,
                           l.debug, l.reporter),
            1);
  EXPECT_EQ(l.image.CodeSize, 0x1003);
  EXPECT_EQ(l.machine.CodeMemory[0x1002], 3);
  // An empty file still counts as a load, and CodeSize becomes the offset itself.
  EXPECT_EQ(LoadBinaryFile(dir.Write("empty.bin", ""), 0x200, l.machine, l.image, l.debug,
                           l.reporter),
            1);
  EXPECT_EQ(l.image.CodeSize, 0x200);
  EXPECT_EQ(LoadBinaryFile(dir / "missing.bin", 0, l.machine, l.image, l.debug, l.reporter), -1);
  // Only one message appears, because none of the three earlier loads reported anything.
  EXPECT_EQ(l.reporter.messages, std::vector<std::string>{"File open error."});
}

// 33 bytes give a full 32-byte record, then a 1-byte record at 0x20, then the end record. The
// first checksum is F0: 0x20 plus the data sum 0x1F0 is 0x210, whose low byte 0x10 negates to
// 0xF0.
TEST(SaveHexFile, ThirtyTwoBytesALineAndTheEndRecord) {
  test::TempDir dir;
  Loaded l;
  for (int i = 0; i < 33; ++i) l.machine.CodeMemory[size_t(i)] = uint8_t(i);
  l.image.CodeSize = 33;
  ASSERT_TRUE(SaveHexFile(dir / "out.hex", l.machine, l.image, false, l.reporter));
  std::string first = ":20000000";
  for (int i = 0; i < 32; ++i) {
    char byte[3];
    std::snprintf(byte, sizeof byte, "%02X", i);
    first += byte;
  }
  EXPECT_EQ(ReadText(dir / "out.hex"), first + "F0\n:0100200020BF\n:00000001FF\n");

  // The written file loads back to the same bytes.
  Loaded back;
  EXPECT_EQ(LoadHexFile(dir / "out.hex", 0, back.machine, back.image, back.debug, back.reporter),
            1);
  EXPECT_EQ(back.image.CodeSize, 33);
  EXPECT_TRUE(std::equal(back.machine.CodeMemory.begin(), back.machine.CodeMemory.begin() + 33,
                         l.machine.CodeMemory.begin()));
}

// With no code loaded and the flag set, the save length is TargetRomLast + 1 = 4096. Without the
// flag it is 0. A path into a missing directory fails once for each format, with one message each.
TEST(SaveFiles, TargetRomWithoutCodeWritesTheRom) {
  test::TempDir dir;
  Loaded l;
  l.image.TargetRomLast = 4 * 1024 - 1;
  EXPECT_EQ(SaveLength(l.image, true), 4096);
  EXPECT_EQ(SaveLength(l.image, false), 0);
  ASSERT_TRUE(SaveBinaryFile(dir / "rom.bin", l.machine, l.image, true, l.reporter));
  EXPECT_EQ(ReadText(dir / "rom.bin").size(), 4096u);
  EXPECT_FALSE(SaveBinaryFile(dir / "no/such/dir.bin", l.machine, l.image, true, l.reporter));
  EXPECT_FALSE(SaveHexFile(dir / "no/such/dir.hex", l.machine, l.image, true, l.reporter));
  EXPECT_EQ(l.reporter.messages,
            (std::vector<std::string>{"File open error.", "File open error."}));
}

// AUTO returns 3 for the OMF file and 1 for the HEX and binary files. "\x75\x90" is not HEX text,
// so AUTO falls through to the binary reader.
TEST(LoadCodeFile, AutoTriesOmfThenHexThenBinary) {
  test::TempDir dir;
  const std::string omf = dir / "prog.omf";
  test::OmfBuilder()
      .Header()
      .BeginModule("MAIN")
      .Content(0, {0x02, 0x00, 0x03})
      .End()
      .Write(omf);
  const std::string hex = dir.Write("prog.hex", ":01000500EE0C\n:00000001FF\n");
  const std::string bin = dir.Write("prog.bin", "\x75\x90");
  {
    Loaded l;
    EXPECT_EQ(LoadCodeFile(omf, LoadType::kAuto, 0, l.machine, l.image, l.debug, l.reporter), 3);
    EXPECT_EQ(l.debug.ModuleCount(), 1);
  }
  {
    Loaded l;
    EXPECT_EQ(LoadCodeFile(hex, LoadType::kAuto, 0, l.machine, l.image, l.debug, l.reporter), 1);
    EXPECT_EQ(l.image.CodeSize, 6);
  }
  {
    Loaded l;
    EXPECT_EQ(LoadCodeFile(bin, LoadType::kAuto, 0, l.machine, l.image, l.debug, l.reporter), 1);
    EXPECT_EQ(l.image.CodeSize, 2);
    EXPECT_EQ(l.machine.CodeMemory[1], 0x90);
  }
  {
    Loaded l;  // HEX asked for explicitly on a binary file: nothing stored
    // An explicit type is not retried as another format: the call returns 0 with "Invalid type
    // file".
    EXPECT_EQ(LoadCodeFile(bin, LoadType::kHex, 0, l.machine, l.image, l.debug, l.reporter), 0);
    EXPECT_EQ(l.reporter.messages, std::vector<std::string>{"Invalid type file"});
  }
  {
    Loaded l;  // OMF asked for on a HEX file
    EXPECT_EQ(LoadCodeFile(hex, LoadType::kOmf, 0, l.machine, l.image, l.debug, l.reporter), 0);
    EXPECT_EQ(l.reporter.messages, std::vector<std::string>{"Invalid type file"});
  }
  {
    Loaded l;  // the OMF reader is silent, the command is not
    EXPECT_EQ(LoadCodeFile(dir / "gone.omf", LoadType::kOmf, 0, l.machine, l.image, l.debug,
                           l.reporter),
              -1);
    EXPECT_EQ(l.reporter.messages, std::vector<std::string>{"File open error."});
  }
}

// With ClearCodeOnLoad false, bytes outside the loaded range keep their old values. With it true,
// code memory is zeroed first, so 0x100 reads 0.
TEST(LoadCodeFile, ClearsCodeOnlyWhenAsked) {
  test::TempDir dir;
  const std::string bin = dir.Write("one.bin", "\x01");
  Loaded l;
  l.machine.CodeMemory[0x100] = 0x77;
  l.image.ClearCodeOnLoad = false;
  LoadCodeFile(bin, LoadType::kBinary, 0, l.machine, l.image, l.debug, l.reporter);
  EXPECT_EQ(l.machine.CodeMemory[0x100], 0x77);
  l.image.ClearCodeOnLoad = true;
  LoadCodeFile(bin, LoadType::kBinary, 0, l.machine, l.image, l.debug, l.reporter);
  EXPECT_EQ(l.machine.CodeMemory[0x100], 0x00);
}

// A size of 0x1000 fits an on-chip last address of 0x0FFF, and 0x1001 warns whatever ext_rom is.
// With on_chip 0 and ext_rom set, size 1 warns but size 0 does not. A size over program_last + 1
// warns: 0x8001 with 0x7FFF.
TEST(CodeSizeWarning, TheThreeRules) {
  const struct {
    int32_t code_size, on_chip, program_last;
    bool ext_rom, warn;
  } cases[] = {
      {0x1000, 0x0FFF, 0xFFFF, false, false}, {0x1001, 0x0FFF, 0xFFFF, false, true},
      {0x1001, 0x0FFF, 0xFFFF, true, true},   {1, 0, 0xFFFF, true, true},
      {0, 0, 0xFFFF, true, false},            {0x10000, 0, 0xFFFF, false, false},
      {0x8001, 0, 0x7FFF, false, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CodeSizeWarning(c.code_size, c.on_chip, c.program_last, c.ext_rom), c.warn)
        << std::hex << c.code_size << " " << c.on_chip;
  ProgramImage image;
  image.CodeSize = 0x2000;
  DebugInfo debug;
  int notices = 0;
  debug.on_modules_changed = [&] { ++notices; };
  RecordingReporter reporter;
  // A load result of 1 with 0x2000 bytes against 0x0FFF gives the warning, and the modules-changed
  // hook runs once. The message text is compared exactly, spacing included.
  AfterLoadChecks(1, image, debug, 0x0FFF, 0xFFFF, false, reporter);
  EXPECT_EQ(reporter.messages,
            std::vector<std::string>{"Code size is larger than  internal programe rom's. "});
  EXPECT_EQ(notices, 1);
}

}  // namespace
}  // namespace tarx
