// TestModalforC: where control can leave a range, and whether the range calls.
#include <gtest/gtest.h>

#include <vector>

#include "dialoglib/fennix_exports.h"

namespace tarx {
namespace {

struct Scan {
  std::vector<uint8_t> code = std::vector<uint8_t>(0x10002, 0);
  std::vector<uint8_t> map = std::vector<uint8_t>(0x10000, 0);
  void Put(int32_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) code[address++] = b;
  }
  int32_t Run(int32_t lo, int32_t hi, int32_t start, int32_t end) {
    return TestModalforC(map.data(), code.data(), lo, hi, start, end);
  }
  int Flagged() const {
    int count = 0;
    for (uint8_t b : map) count += b != 0;
    return count;
  }
};

TEST(TestModalforC, CallsAndComputedJumpsAreReportedNotFlagged) {
  for (auto bytes : {std::vector<uint8_t>{0x12, 0x01, 0x50}, {0xD1, 0x20}, {0xF1, 0x20},
                     {0x73}}) {
    Scan s;
    for (size_t i = 0; i < bytes.size(); ++i) s.code[0x100 + i] = bytes[i];
    const int32_t end = 0x100 + int32_t(bytes.size()) - 1;
    EXPECT_EQ(s.Run(0x000, 0x1FFF, 0x100, end), 1) << int(bytes[0]);
    EXPECT_EQ(s.Flagged(), 0) << int(bytes[0]);
  }
}

TEST(TestModalforC, FlagsJumpTargetsOutsideTheLineInsideTheProcedure) {
  struct Case {
    const char* what;
    int32_t lo, hi, start, end;
    uint8_t target_before;
    uint8_t target_after;
  };
  // JC at 0110H with offset 10H: target 0122H.
  const Case cases[] = {
      {"target inside the scanned range", 0x100, 0x1FF, 0x110, 0x130, 0x00, 0x00},
      {"target outside the line, inside the procedure", 0x100, 0x1FF, 0x110, 0x111, 0x00, 0x80},
      {"user breakpoint at the target", 0x100, 0x1FF, 0x110, 0x111, 0x01, 0x01},
      {"target outside the procedure", 0x100, 0x120, 0x110, 0x111, 0x00, 0x00},
  };
  for (const Case& c : cases) {
    Scan s;
    s.Put(0x110, {0x40, 0x10});
    s.map[0x122] = c.target_before;
    EXPECT_EQ(s.Run(c.lo, c.hi, c.start, c.end), 0) << c.what;
    EXPECT_EQ(s.map[0x122], c.target_after) << c.what;
  }
  // Jumps (LJMP, SJMP, AJMP) and three-byte branches (CJNE, DJNZ) flag their targets too.
  Scan s;
  s.Put(0x200, {0x02, 0x02, 0x80, 0x80, 0x10, 0x41, 0x90, 0xB4, 0x00, 0x20, 0xD5, 0x30, 0x20});
  EXPECT_EQ(s.Run(0x200, 0x2FF, 0x200, 0x20C), 0);
  EXPECT_EQ(s.map[0x280], 0x80);  // LJMP
  EXPECT_EQ(s.map[0x215], 0x80);  // SJMP 0205H + 10H
  EXPECT_EQ(s.map[0x290], 0x80);  // AJMP page of 0207H
  EXPECT_EQ(s.map[0x22A], 0x80);  // CJNE at 0207H
  EXPECT_EQ(s.map[0x22D], 0x80);  // DJNZ at 020AH
  EXPECT_EQ(s.Flagged(), 5);
}

TEST(TestModalforC, MarksReturns) {
  const std::pair<uint8_t, uint8_t> cases[] = {{0x00, 0xC0}, {0x80, 0xC0}, {0x81, 0xC1},
                                               {0x01, 0x01}};
  for (uint8_t ret : {uint8_t(0x22), uint8_t(0x32)}) {
    for (const auto& [before, after] : cases) {
      Scan s;
      s.Put(0x300, {0x00, ret});
      s.map[0x301] = before;
      EXPECT_EQ(s.Run(0x300, 0x301, 0x300, 0x301), 0);
      EXPECT_EQ(s.map[0x301], after) << int(before);
    }
  }
}

TEST(TestModalforC, ExaminesTheFirstInstructionAlwaysAndTheLastMayReachPastEnd) {
  Scan s;
  s.Put(0x400, {0x22, 0x22});
  EXPECT_EQ(s.Run(0x400, 0x4FF, 0x400, 0x3FF), 0);  // start > end: one instruction
  EXPECT_EQ(s.map[0x400], 0xC0);
  EXPECT_EQ(s.map[0x401], 0x00);

  Scan t;
  t.Put(0x500, {0x00, 0x12, 0x06, 0x00, 0x22});  // NOP; LCALL 0600H reaching past end 0501H
  EXPECT_EQ(t.Run(0x500, 0x5FF, 0x500, 0x501), 1);
  EXPECT_EQ(t.map[0x504], 0x00);  // beyond the LCALL: not examined
}

TEST(TestModalforC, NeverWritesOutsideTheMap) {
  // SJMP at FFF0H with offset 7FH: the unreduced target 10071H lies inside a too-wide lo..hi.
  Scan s;
  s.Put(0xFFF0, {0x80, 0x7F});
  EXPECT_EQ(s.Run(0, 0x20000, 0xFFF0, 0xFFF0), 0);
  EXPECT_EQ(s.Flagged(), 0);
}

}  // namespace
}  // namespace tarx
