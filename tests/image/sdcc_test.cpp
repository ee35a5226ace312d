// sdcc --debug writes an absolute OMF-51 module without source-name records: its modules take the
// PL/M path. Its line table must agree with sdcc's own debug file (.cdb), and its code with the
// Intel HEX file of the same link.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/omf_reader.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "temp_dir.h"

namespace tarx {
namespace {

TEST(SdccModule, LoadsAndAgreesWithTheCdbAndTheHexFile) {
  if (std::system("command -v sdcc >/dev/null 2>&1") != 0) GTEST_SKIP() << "sdcc is not installed";
  test::TempDir dir;
  dir.Write("t.c",
            "int counter;\n"
            "void bump(int n) { counter += n; }\n"
            "void main(void) {\n"
            "  int i;\n"
            "  for (i = 0; i < 3; i++)\n"
            "    bump(i);\n"
            "  while (1);\n"
            "}\n");
  const std::string command = "cd '" + dir.path() + "' && sdcc --debug t.c >sdcc.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << "sdcc failed";

  MachineState machine;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  const int size = LoadOmfFile(dir / "t.omf", machine, image, debug, reporter);
  ASSERT_GT(size, 0);
  ASSERT_GE(debug.ModuleCount(), 1);
  const DebugModule& t = debug.ModuleTable[0];
  EXPECT_EQ(t.name, "t");
  EXPECT_FALSE(t.has_source_name);
  ASSERT_EQ(t.procedures.size(), 1u);  // the placeholder over the module's code
  EXPECT_EQ(t.procedures[0].low, t.low);
  EXPECT_EQ(t.source_path, dir / "t.plm");
  // No t.plm: the statement map cannot be built, once per module.
  EXPECT_EQ(reporter.messages.size(), size_t(debug.ModuleCount()));
  for (const std::string& message : reporter.messages)
    EXPECT_EQ(message, "Can't load all debug messages.");
  // The public symbols are there; sdcc sets more bits of the information byte than the class.
  bool counter = false;
  for (const DebugSymbol& symbol : t.symbols)
    counter = counter || (symbol.name == "counter" && (symbol.memory_class & 0x0F) == kDataClass);
  EXPECT_TRUE(counter);

  // sdcc's own line records, L:C$t.c$LINE$...:ADDR. Its OMF writer leaves some of them out;
  // every entry the OMF module has must be one of them (the last of its address).
  std::ifstream cdb(dir / "t.cdb");
  const std::regex re(R"(^L:C\$t\.c\$(\d+)\$[^:]*:([0-9A-Fa-f]+))");
  std::map<int, int> cdb_lines;  // address -> line of the last record of the address
  std::smatch m;
  for (std::string line; std::getline(cdb, line);)
    if (std::regex_search(line, m, re)) cdb_lines[std::stoi(m[2], nullptr, 16)] = std::stoi(m[1]);
  ASSERT_GE(t.LineCount(), 3);
  for (int i = 0; i < t.LineCount(); ++i) {
    const int address = t.line_addresses[size_t(i)], line = t.line_numbers[size_t(i)];
    ASSERT_TRUE(cdb_lines.count(address)) << std::hex << address;
    EXPECT_EQ(cdb_lines[address], line) << std::hex << address;
    const SourcePosition position = FindSourcePosition(debug, address);
    EXPECT_EQ(position.module, 0) << std::hex << address;
    EXPECT_TRUE(position.exact) << std::hex << address;
    EXPECT_EQ(position.line, line) << std::hex << address;
  }

  MachineState from_hex;
  ProgramImage hex_image;
  DebugInfo hex_debug;
  ASSERT_EQ(LoadHexFile(dir / "t.ihx", 0, from_hex, hex_image, hex_debug, reporter), 1);
  EXPECT_EQ(hex_image.CodeSize, image.CodeSize);
  EXPECT_TRUE(from_hex.CodeMemory == machine.CodeMemory);
}

}  // namespace
}  // namespace tarx
