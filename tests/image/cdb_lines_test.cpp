// The line table read from an SDCC debug file: records that share an address.
#include <gtest/gtest.h>

#include <string>

#include "image/cdb_reader.h"
#include "image/debug_info.h"

namespace tarx {
namespace {

// A function's head (line 7) has no code of its own: its record shares the address of the first
// statement (line 10). The debug file lists the two in either order; a stop there, a breakpoint
// on the function and a caller's frame all belong to the statement.
TEST(CdbLines, AStatementWinsOverTheHeadAtItsAddress) {
  for (const char* order : {"L:C$m.c$10$1_0$4:76\nL:C$m.c$7$1_0$4:76\n",
                            "L:C$m.c$7$1_0$4:76\nL:C$m.c$10$1_0$4:76\n"}) {
    const std::string text = std::string("M:m\nL:C$m.c$2$0_0$2:62\n") + order +
                             "L:C$m.c$12$1_0$4:82\nL:C$m.c$12$1_0$4:82\n";
    DebugInfo debug;
    std::string error;
    ASSERT_TRUE(ParseCdb(text, "/nonexistent/m.cdb", {}, debug, error)) << error;
    ASSERT_EQ(debug.ModuleCount(), 1);
    EXPECT_EQ(LineOfAddress(debug, 0x76, 0, true), 10) << order;
    EXPECT_EQ(LineOfAddress(debug, 0x79, 0, false), 10) << order;
    EXPECT_EQ(LineOfAddress(debug, 0x62, 0, true), 2);
    EXPECT_EQ(LineOfAddress(debug, 0x82, 0, true), 12);
  }
}

// A statement that needs no code of its own ('return v;' with v already in place) shares the
// address of the line after it ('}'), which holds the entry there. Asked for its address, the
// statement still has that one: a breakpoint or Run to Cursor on it is not refused.
TEST(CdbLines, ALineGivingWayStillHasItsAddress) {
  for (const char* order : {"L:C$m.c$22$1_0$4:90\nL:C$m.c$23$1_0$4:90\n",
                            "L:C$m.c$23$1_0$4:90\nL:C$m.c$22$1_0$4:90\n"}) {
    const std::string text =
        std::string("M:m\nL:C$m.c$20$1_0$4:76\nL:C$m.c$21$1_0$4:80\n") + order;
    DebugInfo debug;
    std::string error;
    ASSERT_TRUE(ParseCdb(text, "/nonexistent/m.cdb", {}, debug, error)) << error;
    EXPECT_EQ(AddressOfLine(debug, 22 - 1, 0), 0x90) << order;
    EXPECT_EQ(AddressOfLine(debug, 23 - 1, 0), 0x90) << order;
    EXPECT_EQ(AddressOfLine(debug, 21 - 1, 0), 0x80) << order;
    EXPECT_EQ(AddressOfLine(debug, 24 - 1, 0), -1) << order;
    EXPECT_EQ(LineOfAddress(debug, 0x90, 0, true), 23) << order;
  }
}

// SDCC's end mark of a function may come before its last instructions (the return value's moves
// and the RET, in the large model): the assembler lines after the mark, up to the next function,
// belong to the function, so a Go over Return sees its RET inside it.
TEST(CdbLines, AFunctionReachesPastItsEndMarkToItsRet) {
  const std::string text =
      "M:m\nF:G$inner$0_0$0({2}DF,SI:S),C,0,0,0,0,0\nF:G$outer$0_0$0({2}DF,SI:S),C,0,0,0,0,0\n"
      "L:G$inner$0$0:62\nL:XG$inner$0$0:87\nL:G$outer$0$0:8C\nL:XG$outer$0$0:C3\n"
      "L:A$m$10:62\nL:A$m$40:85\nL:A$m$41:87\nL:A$m$42:89\nL:A$m$43:8B\n"
      "L:A$m$50:8C\nL:A$m$80:C3\nL:A$m$81:C5\nL:A$m$200:F0\n";
  DebugInfo debug;
  std::string error;
  ASSERT_TRUE(ParseCdb(text, "/nonexistent/m.cdb", {}, debug, error)) << error;
  ASSERT_EQ(debug.ModuleCount(), 1);
  const DebugModule& module = debug.ModuleTable[0];
  ASSERT_EQ(module.procedures.size(), 2u);
  EXPECT_EQ(module.procedures[0].low, 0x62);
  EXPECT_EQ(module.procedures[0].high, 0x8B);  // not into outer at 8C
  EXPECT_EQ(module.procedures[1].high, 0xC5);  // not to the far line at F0
}

}  // namespace
}  // namespace tarx
