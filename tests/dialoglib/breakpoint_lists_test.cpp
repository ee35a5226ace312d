// The breakpoint sheet's lists against the breakpoint map: reading them, writing them back with
// the change marks, and the typed-address rule.
#include "dialoglib/breakpoint_lists.h"

#include <gtest/gtest.h>

#include <array>

namespace tarx {
namespace {

struct Map {
  std::array<uint8_t, 0x10000> bytes{};
  uint8_t& operator[](int a) { return bytes[size_t(a)]; }
  int CountWith(uint8_t bit) const {
    int n = 0;
    for (uint8_t b : bytes) n += (b & bit) != 0;
    return n;
  }
};

TEST(BreakpointListsTest, ReadsBothKindsFromOneByte) {
  Map map;
  map[0x1000] = 0x03;
  map[0x0010] = 0x01;
  map[0xFFFF] = 0x02;
  const BreakpointLists lists = BreakpointListsFromMap(map.bytes.data());
  EXPECT_EQ(lists.program, (std::vector<int32_t>{0x0010, 0x1000}));
  EXPECT_EQ(lists.xdata, (std::vector<int32_t>{0x1000, 0xFFFF}));
}

TEST(BreakpointListsTest, UnchangedListsLeaveNoMarks) {
  Map map;
  map[0x1000] = 0x03;
  map[0x2000] = 0x01;
  ApplyBreakpointLists(BreakpointListsFromMap(map.bytes.data()), map.bytes.data());
  EXPECT_EQ(map[0x1000], 0x03);
  EXPECT_EQ(map[0x2000], 0x01);
  EXPECT_EQ(map.CountWith(0x80), 0);
  EXPECT_EQ(map.CountWith(0x40), 0);
}

TEST(BreakpointListsTest, ChangesAreMarkedAndOtherBitsKept) {
  Map map;
  map[0x0200] = 0x01;  // removed from the program list
  map[0x0300] = 0x01;  // gains an XDATA breakpoint, keeps its program one
  map[0x0400] = 0x02;  // XDATA breakpoint removed
  map[0x0500] = 0x40;  // a stale scratch mark must not keep anything alive
  map[0x0600] = 0x41;
  BreakpointLists lists;
  lists.program = {0x0300, 0x0700};
  lists.xdata = {0x0300};
  ApplyBreakpointLists(lists, map.bytes.data());
  EXPECT_EQ(map[0x0200], 0x80);
  EXPECT_EQ(map[0x0300], 0x83);
  EXPECT_EQ(map[0x0400], 0x80);
  EXPECT_EQ(map[0x0500], 0x00);
  EXPECT_EQ(map[0x0600], 0x80);
  EXPECT_EQ(map[0x0700], 0x81);
  EXPECT_EQ(map.CountWith(0x40), 0);
  EXPECT_EQ(map.CountWith(0x80), 5);
}

TEST(BreakpointListsTest, TypedAddresses) {
  const std::pair<const char*, int32_t> cases[] = {
      {"1234", 0x1234}, {"0x1234", 0x1234}, {"ABCDE", 0xBCDE}, {"", 0},
      {"12H", 0x120},   {"12G4", 0x1204},   {"ffff", 0xFFFF},  {"0x0300", 0x0300}};
  for (const auto& [text, value] : cases) EXPECT_EQ(BreakpointAddressOfText(text), value) << text;
  EXPECT_EQ(BreakpointAddressText(0xBCDE), "0xBCDE");
  EXPECT_EQ(BreakpointAddressText(0x12), "0x0012");
  // What the list shows converts back to the same address.
  for (int32_t a : {0, 0x1F, 0xA000, 0xFFFF})
    EXPECT_EQ(BreakpointAddressOfText(BreakpointAddressText(a)), a);
}

}  // namespace
}  // namespace tarx
