// What print and members show for scalars, pointers, arrays and structures.
#include <gtest/gtest.h>

#include "image/expression_evaluator.h"
#include "image/watch_values.h"
#include "tests/values/value_fixture.h"

namespace tarx {
namespace {

class WatchValues : public ::testing::Test {
 protected:
  testing::ValueFixture f;

  ValueDescriptor Eval(const char* text) {
    ValueDescriptor v;
    EXPECT_TRUE(EvaluateExpression(f.context, text, v)) << text;
    return v;
  }
  std::string Lines(const char* text, int32_t hex = 0) {
    std::string lines;
    for (const WatchChild& c : UnfoldComposite(f.context, text, Eval(text)))
      lines += c.text + "=" +
               (c.readable ? WatchValueText(f.context, c.value, hex) : kInvalidText) + ";";
    return lines;
  }
};

TEST_F(WatchValues, ValueTexts) {
  EXPECT_EQ(WatchValueText(f.context, Eval("word"), 0), "4660");
  EXPECT_EQ(WatchValueText(f.context, Eval("s"), 0), "{......}");
  EXPECT_EQ(WatchValueText(f.context, Eval("a"), 0), "{......}");
  EXPECT_EQ(WatchValueText(f.context, Eval("ps"), 0), "512");
  EXPECT_EQ(WatchValueText(f.context, Eval("ps"), 1), "0x0200");
}

TEST_F(WatchValues, Children) {
  EXPECT_EQ(Lines("s"), "x=258;c=122  'z';arr={......};next=512;");
  EXPECT_EQ(Lines("s", 1), "x=0x0102;c=0x7A  'z';arr={......};next=0x0200;");
  EXPECT_EQ(Lines("a"), "a[0]={......};a[1]={......};");
  EXPECT_EQ(Lines("a[1]"), "a[1][0]=50;a[1][1]=60;a[1][2]=70;a[1][3]=80;a[1][4]=90;");
  EXPECT_EQ(Lines("s.arr"), "s.arr[0]=7  '\\a';s.arr[1]=8  '\\b';s.arr[2]=9  '\\t';");
  EXPECT_EQ(Lines("pts[1]").substr(0, 6), "x=-1;c");
  // A pointer to a structure unfolds into the members where it points, in the space its tag
  // names; other pointers unfold nothing.
  EXPECT_EQ(Lines("ps"), "x=258;c=122  'z';arr={......};next=512;");
  EXPECT_EQ(Lines("ps").substr(0, 6), Lines("s").substr(0, 6));
  EXPECT_EQ(UnfoldComposite(f.context, "ps", Eval("ps"))[2].value.address, 0x203);
  EXPECT_TRUE(PointsToStructure(f.context, Eval("ps")));
  EXPECT_FALSE(PointsToStructure(f.context, Eval("ip")));
  EXPECT_EQ(Lines("ip"), "");
  EXPECT_EQ(Lines("gp"), "");
  f.machine.XdataMemory[0x220] = 0x00;  // tag 0: IDATA 0x0200 -> moved to IDATA 0x30
  f.machine.XdataMemory[0x221] = 0x00, f.machine.XdataMemory[0x222] = 0x30;
  EXPECT_EQ(Lines("ps").substr(0, 17), "x=4660;c=99  'c';");
  f.machine.XdataMemory[0x220] = 0x55;  // a tag naming no space
  EXPECT_EQ(Lines("ps"), "x=Invalid;c=Invalid;arr=Invalid;next=Invalid;");
  EXPECT_EQ(Lines("word"), "");
  EXPECT_EQ(Lines("big"), "");  // twenty members

  // The sub-arrays of a[] carry the right place.
  const auto rows = UnfoldComposite(f.context, "a", Eval("a"));
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].value.address, 0x10A);
  EXPECT_EQ(rows[1].value.dimCount, 1);
}

TEST_F(WatchValues, LongArraysShow1025Children) {
  const int32_t array = 32 + int32_t(f.debug.ModuleTable[0].types.size());
  f.debug.ModuleTable[0].types.push_back(testing::Component(0x22, {1, 0xB8, 0x0B, 3}));  // [3000]
  f.debug.ModuleTable[0].symbols.push_back(testing::Symbol("longest", 1, 0x1000, array));
  EXPECT_EQ(UnfoldComposite(f.context, "longest", Eval("longest")).size(), 1025u);
  // Elements past the end of XDATA read as Invalid, without reading outside memory.
  f.debug.ModuleTable[0].symbols.push_back(testing::Symbol("edge", 1, 0xFFFE, array));
  const auto edge = UnfoldComposite(f.context, "edge", Eval("edge"));
  ASSERT_EQ(edge.size(), 1025u);
  EXPECT_TRUE(edge[1].readable);
  EXPECT_FALSE(edge[2].readable);
}

}  // namespace
}  // namespace tarx
