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

}  // namespace
}  // namespace tarx
