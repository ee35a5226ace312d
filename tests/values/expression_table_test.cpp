// Expression texts against the hand-built program: value text, shape, or failure.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "image/expression_evaluator.h"
#include "image/value_fetch.h"
#include "image/value_format.h"
#include "tests/values/value_fixture.h"

namespace tarx {
namespace {

// The answer Evaluate gives when evaluation fails; a case expecting kFail requires the text to be
// refused, not given some other value.
constexpr const char* kFail = "FAIL";

// The value text of a scalar, or the shape of an array, pointer or other composite.
std::string Describe(const ValueDescriptor& v, int32_t hex = 0) {
  // A valid value is formatted as a scalar, with hex passed through. Otherwise the flags choose
  // the shape in a fixed order: array first, then pointer, then anything else as a composite. Each
  // shape shows its address as four hex digits.
  char buffer[96];
  if (v.valid) return FormatValue(v, hex);
  if (v.isArray) {
    // The comma operator lets snprintf fill the buffer before text is built from it. For example,
    // an array at 0x0100 with dims 2 and 5 of 2-byte elements becomes "array@0100[2,5]x2".
    std::string text = (std::snprintf(buffer, sizeof buffer, "array@%04X[", v.address), buffer);
    // The dimensions are joined with commas, with none before the first.
    for (int i = 0; i < v.dimCount; ++i) text += (i ? "," : "") + std::to_string(v.dims[i]);
    return text + "]x" + std::to_string(v.elementSize);
  }
  if (v.isPointer) {
    std::snprintf(buffer, sizeof buffer, "pointer@%04X", v.address);
    return buffer;
  }
  std::snprintf(buffer, sizeof buffer, "composite@%04X", v.address);
  return buffer;
}

// Pairs an expression text with the exact text Evaluate must return for it.
struct Case {
  const char* text;
  const char* expected;
};

class ExpressionTable : public ::testing::Test {
 protected:
  testing::ValueFixture f;

  // The absolute-address form is tried first against the machine. A text it refuses still goes to
  // the evaluator, so a case such as D:0080 is kFail only because both refuse it.
  std::string Evaluate(const std::string& text, int32_t hex = 0) {
    ValueDescriptor out;
    if (ParseAbsoluteAddress(f.machine, text, out)) return Describe(out, hex);
    if (!EvaluateExpression(f.context, text, out)) return kFail;
    return Describe(out, hex);
  }
};

TEST_F(ExpressionTable, EvaluatesAndFormats) {
  static const Case kCases[] = {
      // Arithmetic: + and - group from the left, so do * / %.
      {"10-2+3", "11"}, {"8/2*2", "8"}, {"2+3*4", "14"}, {"(2+3)*4", "20"}, {"10-2-3", "5"},
      {"100/10/5", "2"}, {"7%4*2", "6"}, {"2*7%4", "2"}, {"1|2&3", "3"}, {"6^3", "5"},
      {"~0", "-1"}, {"-5", "-5"}, {"-5-3", "-8"}, {"-7/2", "-3"}, {"((3))", "3"},
      {"0-word", "-4660"}, {"-word", kFail}, {"7/0", kFail}, {"7%0", kFail}, {"7.5%2", kFail},
      {"5/2.0", "2.500000e+00(2.500000)"}, {"1e-1*10", "1.000000e+00(1.000000)"},
      {"1e2", "1.000000e+02(100.000000)"}, {"40000", "-25536"}, {"40000L", "40000"},
      {"-1L", "-1"}, {"0x7FFF+1", "-32768"}, {"0x7FFFL+1", "32768"}, {"1.5L", kFail},
      {"uc+1", "66"}, {"flag^1", "0"}, {"f*2", "2.000000e+00(2.000000)"}, {"f%2", kFail},
      {"flag+1", "2"}, {"1 + 2", kFail}, {"", kFail}, {"(1+2", kFail}, {"1+2)", kFail},
      {"a[1", kFail}, {"2*", kFail}, {"abc", kFail},
      // Scalars of every kind, and where they live.
      {"word", "4660"}, {"count", "99  'c'"}, {"f", "1.000000e+00(1.000000)"},
      {"uc", "65  'A'"}, {"neg", "-2"}, {"big_l", "4294967294"}, {"flag", "1"},
      {"num", "52  '4'"}, {"up", "153"}, {"main", kFail},
      // Absolute addresses.
      {"D:0030", "18  '\\x12'"}, {"D:0080", kFail}, {"I:0080", "49  '1'"}, {"d:0030", kFail},
      {"X:0113", "90  'Z'"}, {"X:113", kFail},
      // Arrays of two and three dimensions.
      {"a", "array@0100[2,5]x2"}, {"a[1]", "array@010A[5]x2"}, {"a[1][4]", "90"},
      {"a[2]", kFail}, {"a[1][5]", kFail}, {"a[0-1]", kFail}, {"a[1][1+2]", "80"},
      {"a[1.0]", kFail}, {"a[]", kFail}, {"a[1][4]*2", "180"},
      {"b[1]", "array@030C[3,4]x1"}, {"b[1][2]", "array@0314[4]x1"}, {"b[1][2][3]", "23  '\\x17'"},
      {"b[1][2][3][0]", kFail},
      // Structures, members, pointers.
      {"s", "composite@0200"}, {"s.x", "258"}, {"s.c", "122  'z'"}, {"s.arr", "array@0203[3]x1"},
      {"s.arr[2]", "9  '\\t'"}, {"s.next", "pointer@0206"}, {"s.next->c", "122  'z'"},
      {"ps->x", "258"}, {"ps->arr[1]", "8  '\\b'"}, {"ps->next->next->x", "258"},
      {"s.y", kFail}, {"s->x", kFail}, {"ps.x", kFail}, {"s.", kFail}, {".x", kFail},
      {"big.m0", kFail}, {"tp.c", "255"}, {"pts[1].c", "113  'q'"}, {"pts[1]", "composite@0609"},
      {"pts[4]", kFail}, {"bad[0]", kFail}, {"outside", "composite@0700"}, {"outside[0]", kFail},
      {"outside.x", kFail}, {"wild", "composite@0060"}, {"wild[0]", kFail},
      {"ip[1]", "10"}, {"ip[1]+1", "11"}, {"gp", "pointer@0050"}, {"gp[0]", "4660"},
      {"xp", "pointer@0054"}, {"xp[3]", "10  '\\n'"},
      // Dereferencing: "*" before an operand, pointers to pointers, arrays of pointers, and
      // parentheses around a place.
      {"*ip", "0"}, {"*gp", "4660"}, {"*gp*2", "9320"}, {"2**gp", "9320"}, {"~*gp", "-4661"},
      {"*ps", "composite@0200"}, {"(*ps).c", "122  'z'"}, {"*ps->arr", "7  '\\a'"},
      {"*s.next", "composite@0200"}, {"*a", "array@0100[5]x2"}, {"**a", "0"},
      {"(*a)[1]", "10"}, {"*word", kFail}, {"*", kFail}, {"**", kFail}, {"(ps)->c", "122  'z'"},
      {"(s).arr[0]", "7  '\\a'"}, {"(s)x", kFail}, {"pps", "pointer@0260"},
      {"pps[0]", "pointer@0220"}, {"pps[0]->c", "122  'z'"}, {"**pps", "composite@0200"},
      {"(*pps)->x", "258"}, {"pps[0][0].arr[2]", "9  '\\t'"}, {"pa", "array@0280[2]x3"},
      {"pa[1]->x", "258"}, {"*pa[1]", "composite@0200"}, {"pa[0]->x", kFail},
      // Locals on the XDATA, PDATA and IDATA reentrant stacks.
      {"rx", "17185"}, {"rp", "102  'f'"}, {"ri", "90  'Z'"},
  };
  // Stores '1' (49) in internal memory, the byte the I:0080 case expects to read.
  f.machine.InternalMemory[0x100] = '1';
  // EXPECT_EQ goes on after a mismatch, and each message names its text, so one wrong case does
  // not hide the others.
  for (const Case& c : kCases) EXPECT_EQ(Evaluate(c.text), c.expected) << "text: " << c.text;
}

TEST_F(ExpressionTable, HexadecimalDisplay) {
  // With hex set, a scalar shows as many hex digits as its size: neg is 2 bytes, so 0xFFFE. The
  // bit flag still prints as 1, and characters keep their quoted form.
  static const Case kCases[] = {
      {"neg", "0xFFFE"}, {"uc", "0x41  'A'"}, {"f", "0x3F800000"}, {"word", "0x1234"},
      {"big_l", "0xFFFFFFFE"}, {"0-1L", "0xFFFFFFFF"}, {"s.c", "0x7A  'z'"}, {"up", "0x99"},
      {"flag", "1"}, {"40000", "0x9C40"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Evaluate(c.text, 1), c.expected) << "text: " << c.text;
}

TEST_F(ExpressionTable, OperatorAndLengthLimits) {
  // hundred is "1" and then 100 "+1", so it has 100 top-level operators and the value 101. One
  // more operator is refused, so 100 is the most allowed.
  std::string hundred = "1";
  for (int i = 0; i < 100; ++i) hundred += "+1";
  EXPECT_EQ(Evaluate(hundred), "101");
  EXPECT_EQ(Evaluate(hundred + "+1"), kFail);
  // Operators inside brackets do not count at the top level.
  EXPECT_EQ(Evaluate("(" + hundred + ")+1"), "102");

  // 949 zeros and a 7 make 950 characters, which evaluate to 7. One more leading zero, 951
  // characters, is refused.
  const std::string longest = std::string(949, '0') + "7";
  EXPECT_EQ(Evaluate(longest), "7");
  EXPECT_EQ(Evaluate("0" + longest), kFail);
  // 2000 unclosed parentheses, and brackets that hold no operand, must be refused rather than run
  // past a limit. 400 nested pairs around 5 still evaluate.
  EXPECT_EQ(Evaluate(std::string(2000, '(')), kFail);
  EXPECT_EQ(Evaluate(std::string(900, '[') + std::string(900, ']')), kFail);
  const std::string nested = std::string(400, '(') + "5" + std::string(400, ')');
  EXPECT_EQ(Evaluate(nested), "5");
  std::string members = "s";
  for (int i = 0; i < 91; ++i) members += ".x";
  // A chain of 91 member selections on s must be refused.
  EXPECT_EQ(Evaluate(members), kFail);
}

TEST_F(ExpressionTable, ScopeAndStartRules) {
  // Outside the procedure the module's variable of the same name is found.
  f.debug.CurrentProcedure = -1;
  // With CurrentProcedure at -1, count resolves to the module's variable (4660) rather than the
  // local (99). The reentrant local rx is not found at all.
  EXPECT_EQ(Evaluate("count"), "4660");
  EXPECT_EQ(Evaluate("rx"), kFail);
  // Before debugging has started no symbol is found; literals and absolute forms still are.
  f.run.TargetStarted = 0;
  // With TargetStarted at 0, symbol lookup fails, but literals and the D: form are still
  // evaluated.
  EXPECT_EQ(Evaluate("word"), kFail);
  EXPECT_EQ(Evaluate("2+3"), "5");
  EXPECT_EQ(Evaluate("D:0030"), "18  '\\x12'");
}

TEST_F(ExpressionTable, SplitsAtTheRightmostOperatorOfTheLowestLevel) {
  // position is the index in the text of the operator SplitOperator picks. In "10-2+3", '-' at 2
  // and '+' at 4 share a level and the rightmost, 4, is chosen, which groups from the left. In
  // "1e-5+2" the exponent's '-' is no operator. The leading '-' of "-3*2" is no operator either,
  // so '*' at 2 is picked.
  struct Split {
    const char* text;
    size_t position;
  } kSplits[] = {{"10-2+3", 4}, {"8/2*2", 3}, {"2+3*4", 1}, {"1|2^3&4~5-6*7", 1},
                 {"a->b-1", 4}, {"1e-5+2", 4}, {"-3*2", 2}, {"x[1+2]*(3-4)", 6}};
  for (const Split& s : kSplits) {
    std::vector<OperatorMark> marks;
    ASSERT_TRUE(ScanOperators(s.text, marks)) << s.text;
    ASSERT_FALSE(marks.empty()) << s.text;
    // The split must be an operator outside any bracket: in "x[1+2]*(3-4)" that is '*' at 6.
    EXPECT_EQ(marks[SplitOperator(marks)].position, s.position) << s.text;
  }
  std::vector<OperatorMark> marks;
  // A lone unary minus leaves no mark. Unbalanced parentheses or brackets make the scan itself
  // fail.
  EXPECT_TRUE(ScanOperators("-5", marks));
  EXPECT_TRUE(marks.empty());
  EXPECT_FALSE(ScanOperators("(1", marks));
  EXPECT_FALSE(ScanOperators("x[1", marks));
}

}  // namespace
}  // namespace tarx
