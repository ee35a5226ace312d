// DllDisTest: which addresses the code-flow trace marks, in which order, and that a full
// 64 KB image needs no deep call stack.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <vector>

#include "dialoglib/fennix_exports.h"
#include "target/core/opcode_table.h"

namespace tarx {
namespace {

// The image with its bytes at the given addresses, zero elsewhere, readable past `len`.
std::vector<uint8_t> Image(int32_t len,
                           std::initializer_list<std::pair<int32_t, std::vector<uint8_t>>> parts) {
  std::vector<uint8_t> code(len + 3, 0);
  for (const auto& [address, bytes] : parts)
    for (size_t i = 0; i < bytes.size(); ++i) code[address + i] = bytes[i];
  return code;
}

std::set<int32_t> Trace(const std::vector<uint8_t>& code, int32_t len) {
  std::vector<uint8_t> mark(len + 2, 0);
  DllDisTest(mark.data(), code.data(), len);
  std::set<int32_t> marked;
  for (int32_t i = 0; i < len; ++i) {
    EXPECT_TRUE(mark[i] == 0 || mark[i] == 1);
    if (mark[i] != 0) marked.insert(i);
  }
  EXPECT_EQ(mark[len], 0);
  EXPECT_EQ(mark[len + 1], 0);
  return marked;
}

TEST(DllDisTest, MarksReachableInstructionStarts) {
  struct Case {
    const char* what;
    int32_t len;
    std::vector<uint8_t> code;
    std::set<int32_t> marks;
  };
  const Case cases[] = {
      {"LJMP over filler to RET", 6, Image(6, {{0, {0x02, 0x00, 0x05, 0x00, 0x00, 0x22}}}), {0, 5}},
      {"SJMP to itself", 2, Image(2, {{0, {0x80, 0xFE}}}), {0}},
      {"AJMP to 0010H", 0x20, Image(0x20, {{0, {0x01, 0x10}}, {0x10, {0x22}}}), {0, 0x10}},
      {"ACALL traces its target, then continues",
       0x1240,
       Image(0x1240, {{0, {0x02, 0x12, 0x34}}, {0x1234, {0x11, 0x35, 0x22}}, {0x1035, {0x22}}}),
       {0, 0x1234, 0x1035, 0x1236}},
      {"three-byte instruction over a marked byte is not marked",
       5,
       Image(5, {{0, {0x40, 0x01, 0x02, 0x22, 0x00}}}),
       {0, 3}},
      {"branch target below 0 is not traced", 3, Image(3, {{0, {0x40, 0x80, 0x22}}}), {0, 2}},
      {"target at or past len is not traced", 4, Image(4, {{0, {0x12, 0x00, 0x04, 0x22}}}), {0, 3}},
      {"JMP @A+DPTR ends the path", 3, Image(3, {{0, {0x73, 0x00, 0x00}}}), {0}},
      {"the path ends at len", 3, Image(3, {{0, {0x00, 0x00, 0x00}}}), {0, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(Trace(c.code, c.len), c.marks) << c.what;
}

// The same walk written as the recursive procedure it replaces.
void TraceFrom(int32_t s, std::vector<uint8_t>& mark, const std::vector<uint8_t>& code,
               int32_t len) {
  if (s < 0 || s >= len || mark[s] != 0) return;
  int32_t i = s;
  for (;;) {
    const uint8_t op = code[i];
    const OpcodeInfo& info = OpcodeOf(op);
    const int n = info.length;
    if ((n == 2 && mark[i + 1] != 0) || (n == 3 && (mark[i + 1] != 0 || mark[i + 2] != 0))) return;
    mark[i] = 1;
    const int32_t t = FlowTarget(i, op, code[i + 1], code[i + 2]);
    switch (info.flow) {
      case FlowClass::kConditionalBranch:
      case FlowClass::kCall:
        TraceFrom(t, mark, code, len);
        break;
      case FlowClass::kJump:
        TraceFrom(t, mark, code, len);
        return;
      case FlowClass::kReturn:
      case FlowClass::kComputedJump:
        return;
      case FlowClass::kPlain:
        break;
    }
    i += n;
    if (i >= len || mark[i] != 0) return;
  }
}

TEST(DllDisTest, VisitsInTheDepthFirstOrder) {
  // Random small images are full of overlapping would-be instructions, where the order decides
  // which of them is marked.
  std::mt19937 random(51);
  for (int round = 0; round < 300; ++round) {
    const int32_t len = 16 + int32_t(random() % 240);
    std::vector<uint8_t> code(len + 2);
    for (auto& byte : code) byte = uint8_t(random());
    std::vector<uint8_t> expected(len + 2, 0), actual(len + 2, 0);
    TraceFrom(0, expected, code, len);
    DllDisTest(actual.data(), code.data(), len);
    ASSERT_EQ(actual, expected) << "round " << round;
  }
}

TEST(DllDisTest, FullImageOfNestedBranchesNeedsNoDeepStack) {
  // 32768 conditional branches to the next instruction: each one nests the rest of the image.
  const int32_t len = 0x10000;
  std::vector<uint8_t> code(len + 2, 0);
  for (int32_t i = 0; i < len; i += 2) {
    code[i] = 0x40;  // JC +0
    code[i + 1] = 0x00;
  }
  std::vector<uint8_t> mark(len + 2, 0);
  DllDisTest(mark.data(), code.data(), len);
  for (int32_t i = 0; i < len; ++i) ASSERT_EQ(mark[i], i % 2 == 0 ? 1 : 0) << i;
}

}  // namespace
}  // namespace tarx
