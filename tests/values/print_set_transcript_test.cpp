// tarx-cli on the real C program: run its start-up to main, print its initialised variables,
// change one and see the byte in internal RAM; and the command forms of print, hex, set, members.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "image/debug_info.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/load_program.h"

namespace tarx {
namespace {

const std::string kStopwatch =
    std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";

class Transcript : public ::testing::Test {
 protected:
  std::ostringstream out, err;
  cli::CliSession s{out, err};

  void SetUp() override {
    if (!std::filesystem::exists(kStopwatch))
      GTEST_SKIP() << "fixture keil-c-stopwatch not found at " << kStopwatch;
    s.options.timeout_ms = 10000;
    std::string error;
    ASSERT_TRUE(cli::LoadProgram(s, kStopwatch, "auto", 0, error)) << error;
  }
  // Runs the commands and answers what they printed.
  std::string Run(const std::string& commands, bool expect_ok = true) {
    out.str("");
    err.str("");
    EXPECT_EQ(cli::RunCommandText(s, commands), expect_ok) << commands << "\n" << err.str();
    return out.str();
  }
};

TEST_F(Transcript, PrintAndSetAtMain) {
  // Before debugging has started symbols are not found.
  EXPECT_EQ(Run("print Sec", false), "Sec: Invalid\n");
  Run("until 0x000E");  // main
  EXPECT_EQ(s.machine->TargetPC, 0x000E);
  EXPECT_EQ(Run("print Sec; print Min; print Hour"),
            "Sec = 58  ':'\nMin = 59  ';'\nHour = 23  '\\x17'\n");
  Run("set Sec = 5");
  EXPECT_EQ(Run("print Sec"), "Sec = 5  '\\x05'\n");
  EXPECT_EQ(Run("x DATA:0C 1"), "DATA:000C  05\n");
  EXPECT_EQ(s.machine->InternalMemory[0x0C], 0x05);

  Run("hex on");
  EXPECT_EQ(Run("print Hour*60+Min"), "Hour*60+Min = 0x059F\n");
  Run("hex off");
  EXPECT_EQ(Run("print 10-2+3; print 8/2*2; print 2+3*4"),
            "10-2+3 = 11\n8/2*2 = 8\n2+3*4 = 14\n");
}

TEST_F(Transcript, RefusedValuesAndForms) {
  Run("until 0x000E");
  Run("set Sec = 1.5", false);
  EXPECT_EQ(err.str(), "Not a valid type value.\n");
  Run("set Sec = x", false);
  EXPECT_EQ(err.str(), "Not a valid type value.\n");
  EXPECT_EQ(s.machine->InternalMemory[0x0C], 58);
  Run("set Sec = 12L");  // any integer literal, as the variable window takes it
  EXPECT_EQ(s.machine->InternalMemory[0x0C], 12);
  EXPECT_EQ(Run("set Nothing = 1", false), "Nothing: Invalid\n");
  Run("set 3 = 4", false);   // a literal is no variable
  Run("set Sec 4", false);   // no "="
  Run("set Sec=7");
  EXPECT_EQ(s.machine->InternalMemory[0x0C], 7);
  Run("set PauseFlag = 0");
  EXPECT_EQ(Run("print PauseFlag"), "PauseFlag = 0\n");
  EXPECT_EQ(Run("print Sec + 1", false), "Sec + 1: Invalid\n");  // blanks are not skipped
  EXPECT_EQ(Run("print D:000E"), "D:000E = 59  ';'\n");
  Run("members Sec", false);
  EXPECT_EQ(err.str(), "Sec: no members\n");
  Run("hex maybe", false);
}

// The compiler's file-scope static, and the generic pointer parameter of LCD_ShowString that
// points to a string in CODE; the loop counter at 0 and the hour below 20H print as escapes.
TEST_F(Transcript, StaticsCodeStringsAndCharacters) {
  Run("until 0x000E");
  EXPECT_EQ(Run("print T0Count1000"), "T0Count1000 = 0\n");
  Run("set T0Count1000 = 999");
  EXPECT_EQ(Run("x DATA:0F 2"), "DATA:000F  03 E7\n");
  EXPECT_EQ(Run("print T0Count1000+1"), "T0Count1000+1 = 1000\n");
  EXPECT_EQ(Run("print Hour"), "Hour = 23  '\\x17'\n");

  Run("until LCD1602.c:114");  // the loop of the first LCD_ShowString(1,1,"Stopwatch:")
  EXPECT_EQ(Run("where").find("LCD1602.c:114") != std::string::npos, true) << out.str();
  EXPECT_EQ(Run("print String[0]; print String[9]; print String[10]; print i"),
            "String[0] = 83  'S'\nString[9] = 58  ':'\nString[10] = 0  '\\0'\n"
            "i = 1  '\\x01'\n");  // R5 still holds Column: the loop has not set i yet
  Run("hex on");
  EXPECT_EQ(Run("x DATA:11 3").substr(11, 2), "FF");  // the CODE tag
  Run("set String[0] = 1", false);
  EXPECT_EQ(err.str(), "String[0]: in CODE memory, which cannot be written\n");
}

// A stop in a code fragment the compiler shares between functions (L?0048 in LCD1602) shows no
// line of a neighbouring function.
TEST_F(Transcript, SharedCodeFragmentHasNoLine) {
  int fragment = -1;
  for (const DebugModule& module : s.debug.ModuleTable)
    for (const DebugProcedure& procedure : module.procedures)
      if (procedure.name == "L?0048" && procedure.low >= 0) fragment = procedure.low;
  ASSERT_GE(fragment, 0);
  const SourcePosition position = FindSourcePosition(s.debug, fragment);
  EXPECT_GE(position.module, 0);
  EXPECT_EQ(position.line, -1);
  EXPECT_FALSE(position.exact);
}

}  // namespace
}  // namespace tarx
