// GetCPUPara and the device table.
#include <gtest/gtest.h>

#include <cstring>

#include "dialoglib/cpu_table.h"
#include "dialoglib/fennix_exports.h"

namespace tarx {
namespace {

TEST(GetCPUPara, FillsTheRecordFromTheTable) {
  struct Case {
    int32_t index;
    CpuParams expected;
  };
  const Case cases[] = {
      {0, {1, 0x7F, 0xFFFF, 0xFFFF, 0x0FFF}},  {4, {1, 0x7F, 0xFFFF, 0xFFFF, 0}},
      {5, {0, 0xFF, 0xFFFF, 0xFFFF, 0}},       {9, {0, 0xFF, 0xFFFF, 0xFFFF, 0x7FFF}},
      {12, {3, 0x3F, 0, 0x3FF, 0x3FF}},        {13, {2, 0x7F, 0, 0x7FF, 0x7FF}},
      {14, {2, 0x7F, 0, 0x0FFF, 0x0FFF}},
  };
  for (const Case& c : cases) {
    // Every field starts at -1, so a field GetCPUPara leaves unwritten makes the memcmp fail.
    CpuParams params{-1, -1, -1, -1, -1};
    EXPECT_EQ(GetCPUPara(&params, c.index), 1) << c.index;
    // Comparing the whole record with memcmp works because the static_assert below shows CpuParams
    // is exactly five int32_t fields with no padding.
    EXPECT_EQ(std::memcmp(&params, &c.expected, sizeof params), 0) << c.index;
  }
}

TEST(GetCPUPara, RejectsOtherIndexesAndLeavesTheRecord) {
  for (int32_t index : {-1, 15, 100, INT32_MIN}) {
    // The distinct starting values show that a rejected index leaves the record untouched, checked
    // at its first and last fields.
    CpuParams params{9, 8, 7, 6, 5};
    EXPECT_EQ(GetCPUPara(&params, index), 0) << index;
    EXPECT_EQ(params.family, 9);
    EXPECT_EQ(params.onChipRomLast, 5);
  }
  // A null record is refused even with a valid index.
  EXPECT_EQ(GetCPUPara(nullptr, 4), 0);
}

TEST(CpuTable, NamesEndWithTheSentinelInTableOrder) {
  static_assert(sizeof(CpuParams) == 5 * sizeof(int32_t));
  // The name list holds one entry more than the table: the "$" sentinel at the end.
  ASSERT_EQ(kCpuNames.size(), size_t(kCpuCount + 1));
  for (int i = 0; i < kCpuCount; ++i) EXPECT_STREQ(kCpuNames[i], kCpuTable[i].name);
  EXPECT_STREQ(kCpuNames[kCpuCount], "$");
  EXPECT_STREQ(kCpuTable[kDefaultCpuIndex].name, "80C31");
  EXPECT_STREQ(kCpuTable[13].name, "89C2051");
}

}  // namespace
}  // namespace tarx
