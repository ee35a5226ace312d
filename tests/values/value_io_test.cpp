// Literals, fetching and writing in the target's byte order, and the value texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "image/typed_write.h"
#include "image/value_fetch.h"
#include "image/value_format.h"
#include "image/value_literal.h"
#include "image/value_operators.h"

namespace tarx {
namespace {

// Each row gives the literal, whether it parses, and the expected type code, integer and float.
// The rows use 4 for plain integers, 6 for an L suffix and 8 for a point or exponent. Plain
// integers keep 16 bits, so 0X1ffff reads as 0xFFFF and -40000 as 25536 (-40000 + 65536).
// 4294967295L fills all 32 bits and reads back as -1. 1e99 overflows float to infinity, and a
// stray space, second sign, dot or suffix letter rejects the text.
TEST(Literals, Forms) {
  const struct {
    const char* text;
    bool ok;
    int32_t type;
    int32_t int_value;
    float float_value;
  } kCases[] = {
      {"0", true, 4, 0, 0},          {"40000", true, 4, 0x9C40, 0},   {"-5", true, 4, -5, 0},
      {"+7", true, 4, 7, 0},         {"-40000", true, 4, 25536, 0},   {"0x1F", true, 4, 31, 0},
      {"0X1ffff", true, 4, 0xFFFF, 0}, {"12L", true, 6, 12, 0},       {"-12l", true, 6, -12, 0},
      {"0x12345678L", true, 6, 0x12345678, 0}, {"4294967295L", true, 6, -1, 0},
      {"1.5", true, 8, 0, 1.5f},     {"-.5", true, 8, 0, -0.5f},      {"2.", true, 8, 0, 2.0f},
      {"1e3", true, 8, 0, 1000.0f},  {"1.5E-1", true, 8, 0, 0.15f},   {"2.e+1", true, 8, 0, 20.0f},
      {"1e99", true, 8, 0, HUGE_VALF}, {"-1.5L", true, 8, 0, -1.5f},
      {"1.5L", false, 0, 0, 0},      {"0x", false, 0, 0, 0},          {"0xG", false, 0, 0, 0},
      {"", false, 0, 0, 0},          {"-", false, 0, 0, 0},           {"L", false, 0, 0, 0},
      {"1e", false, 0, 0, 0},        {"e5", false, 0, 0, 0},          {"1.2.3", false, 0, 0, 0},
      {" 1", false, 0, 0, 0},        {"1 ", false, 0, 0, 0},          {"--1", false, 0, 0, 0},
      {"12LL", false, 0, 0, 0},      {"1e5.0", false, 0, 0, 0},       {"0x1.5", false, 0, 0, 0},
  };
  for (const auto& c : kCases) {
    ValueDescriptor v;
    v.memoryClass = memclass::kXdata;
    v.address = 0x1234;
    ASSERT_EQ(ParseLiteral(c.text, v), c.ok) << c.text;
    if (!c.ok) {
      EXPECT_EQ(v.address, 0x1234) << c.text;  // untouched on failure
      continue;
    }
    EXPECT_EQ(v.valid, 1);
    // A parsed literal has no place in memory, which the parser marks with address -1.
    EXPECT_EQ(v.address, -1);
    EXPECT_EQ(v.memoryClass, memclass::kXdata);  // other fields kept
    EXPECT_EQ(v.type, c.type) << c.text;
    if (c.type == 8) {
      EXPECT_FLOAT_EQ(v.floatValue, c.float_value) << c.text;
    } else {
      EXPECT_EQ(v.intValue, c.int_value) << c.text;
    }
  }
  // The length limit lies between 950 and 951 characters: a 950-digit text is still accepted, and
  // one more digit is refused.
  ValueDescriptor v;
  EXPECT_TRUE(ParseLiteral(std::string(950, '1').substr(0, 949) + "0", v));
  EXPECT_FALSE(ParseLiteral(std::string(951, '1'), v));
}

TEST(Fetch, TargetByteOrderAndAreas) {
  MachineState m;
  // Each fetch starts from a fresh descriptor, so no value, flag or layout left by the previous
  // fetch can affect the next.
  auto fetch = [&](int32_t type, uint8_t cls, int32_t address, ValueDescriptor& v) {
    v = ValueDescriptor{};
    v.type = type;
    v.memoryClass = cls;
    v.address = address;
    return FetchValue(m, v);
  };
  ValueDescriptor v;
  // Two-byte values are read most significant byte first: 0x12 at 0x30 and 0x34 at 0x31 give
  // 0x1234.
  m.InternalMemory[0x30] = 0x12, m.InternalMemory[0x31] = 0x34;
  ASSERT_TRUE(fetch(4, memclass::kData, 0x30, v));
  EXPECT_EQ(v.intValue, 0x1234);
  // Floats most significant byte first, as the compiler stores them; SDCC's the other way.
  const uint8_t one[4] = {0x3F, 0x80, 0x00, 0x00};
  std::memcpy(&m.XdataMemory[0x2000], one, 4);
  ASSERT_TRUE(fetch(8, memclass::kXdata, 0x2000, v));
  EXPECT_EQ(v.floatValue, 1.0f);
  // With kLowFirst the four bytes are taken in reverse, so 00 00 00 BE becomes 0xBE000000. That is
  // -0.125 in IEEE single precision: sign set, exponent 124 - 127 = -3.
  const uint8_t eighth[4] = {0x00, 0x00, 0x00, 0xBE};
  std::memcpy(&m.XdataMemory[0x2004], eighth, 4);
  v = ValueDescriptor{};
  v.type = 12, v.memoryClass = memclass::kXdata, v.address = 0x2004;
  v.layout = ValueLayout::kLowFirst;
  ASSERT_TRUE(FetchValue(m, v));
  EXPECT_EQ(v.floatValue, -0.125f);
  // CODE reads code memory.
  m.CodeMemory[0x1234] = 0x5A;
  ASSERT_TRUE(fetch(3, memclass::kCode, 0x1234, v));
  EXPECT_EQ(v.intValue, 0x5A);
  // Four bytes from 0xFFFC end exactly at 0xFFFF and are allowed; starting at 0xFFFD, the last
  // byte would fall at 0x10000.
  const uint8_t big[4] = {0x89, 0xAB, 0xCD, 0xEF};
  std::memcpy(&m.XdataMemory[0xFFFC], big, 4);
  ASSERT_TRUE(fetch(7, memclass::kXdata, 0xFFFC, v));
  EXPECT_EQ(uint32_t(v.intValue), 0x89ABCDEFu);
  EXPECT_FALSE(fetch(7, memclass::kXdata, 0xFFFD, v));  // would pass 0xFFFF

  // DATA above 0x7F reads the SFRs, IDATA the upper RAM.
  m.InternalMemory[0x90] = 0x11, m.InternalMemory[0x110] = 0x22;
  // InternalMemory keeps the SFRs at their own addresses and the upper 128 bytes of RAM after
  // them. So IDATA 0x90 is read from index 0x110 (0x90 + 0x80), while DATA 0x90 is the SFR at
  // index 0x90.
  ASSERT_TRUE(fetch(3, memclass::kData, 0x90, v));
  EXPECT_EQ(v.intValue, 0x11);
  ASSERT_TRUE(fetch(3, memclass::kIdata, 0x90, v));
  EXPECT_EQ(v.intValue, 0x22);
  EXPECT_FALSE(fetch(4, memclass::kData, 0xFF, v));   // second byte beyond 0xFF
  EXPECT_FALSE(fetch(3, memclass::kIdata, 0x100, v));

  // Bits: class BIT only, addresses 0..247 by the bit-address rule.
  m.InternalMemory[0x21] = 0x04;  // bit address 0x0A
  m.InternalMemory[0xD0] = 0x80;  // PSW.7 = bit address 0xD7
  // Bit addresses below 0x80 lie in bytes 0x20 to 0x2F, eight per byte: 0x0A is byte 0x21, bit 2,
  // mask 0x04. From 0x80 up, the byte is the address with its low three bits cleared, so 0xD7 is
  // byte 0xD0, bit 7.
  ASSERT_TRUE(fetch(1, memclass::kBit, 0x0A, v));
  EXPECT_EQ(v.intValue, 1);
  ASSERT_TRUE(fetch(0, memclass::kBit, 0xD7, v));
  EXPECT_EQ(v.intValue, 1);
  EXPECT_FALSE(fetch(1, memclass::kBit, 248, v));
  EXPECT_FALSE(fetch(1, memclass::kData, 0x0A, v));

  // Typeless numbers carry their value in the address; odd types and -1 fail.
  ASSERT_TRUE(fetch(4, memclass::kNumber, 0x4321, v));
  EXPECT_EQ(v.intValue, 0x4321);
  EXPECT_FALSE(fetch(3, memclass::kCode, 0x10000, v));
  // Types 10 and 35 are refused even at a valid place, and so is address -1.
  EXPECT_FALSE(fetch(10, memclass::kData, 0x10, v));
  EXPECT_FALSE(fetch(35, memclass::kData, 0x10, v));
  EXPECT_FALSE(fetch(3, memclass::kData, -1, v));
}

// Records what reaches the pod.
class RecordingPod : public PodMemoryLink {
 public:
  // Each byte passed through to the pod is kept as an address and value pair in call order, so
  // tests can count and inspect them.
  std::vector<std::pair<int, uint8_t>> internal, xdata;
  int pages_read = 0;
  void WriteInternalThrough(int index, uint8_t value) override {
    internal.push_back({index, value});
  }
  void WriteXdataThrough(int address, uint8_t value) override { xdata.push_back({address, value}); }
  // Only byte 5 of the page is set, the offset of 0x0805 within its page, so reading that address
  // gives 0x77 only if the page came from the pod.
  void ReadXdataPage(int, uint8_t* bytes) override {
    ++pages_read;
    bytes[5] = 0x77;
  }
};

TEST(Fetch, XdataPagesComeFromThePodOnce) {
  MachineState m;
  RecordingPod pod;
  m.pod = &pod;
  ValueDescriptor v;
  v.type = 3;
  v.memoryClass = memclass::kXdata;
  v.address = 0x0805;
  ASSERT_TRUE(FetchValue(m, v));
  EXPECT_EQ(v.intValue, 0x77);
  // Clearing valid makes the second call fetch again. A single page read afterwards shows the page
  // was served from the local copy, with its flag in XdataPageValid set.
  v.valid = 0;
  ASSERT_TRUE(FetchValue(m, v));
  EXPECT_EQ(pod.pages_read, 1);
  EXPECT_EQ(m.XdataPageValid[2] & 1, 1);
}

TEST(Fetch, PointerTargets) {
  MachineState m;
  ValueDescriptor p;
  p.memoryClass = memclass::kIdata;
  p.address = 0x7E;  // bytes at 0x7F (lower RAM) and 0x80 (upper RAM)
  // The target is the two bytes after the pointer's first byte, high byte first. IDATA 0x80 lies
  // in upper RAM at index 0x100, so 0x12 and 0x34 give 0x1234.
  m.InternalMemory[0x7F] = 0x12, m.InternalMemory[0x100] = 0x34;
  EXPECT_EQ(PointerTarget(m, p), 0x1234);
  // From 0xFE the second byte would be at 0x100, past IDATA, so the result is -1. XDATA at 0xFFFE
  // fails the same way, and so does address -1.
  p.address = 0xFE;
  EXPECT_EQ(PointerTarget(m, p), -1);
  p.memoryClass = memclass::kXdata;
  p.address = 0xFFFD;
  m.XdataMemory[0xFFFE] = 0xAB, m.XdataMemory[0xFFFF] = 0xCD;
  EXPECT_EQ(PointerTarget(m, p), 0xABCD);
  p.address = 0xFFFE;
  EXPECT_EQ(PointerTarget(m, p), -1);
  p.address = -1;
  EXPECT_EQ(PointerTarget(m, p), -1);
}

// Signed and unsigned types differ only in decimal text: 0xFFFE is -2 as type 4 and 65534 as type
// 5, and -2 shows in hex masked to 16 bits. Character types append the quoted character only below
// 0x80, escaping control codes and backslash. Floats show %e with %f in brackets, and their hex is
// the IEEE bit pattern.
TEST(Format, Texts) {
  auto value = [](int32_t type, int32_t i, float f = 0) {
    ValueDescriptor v;
    v.valid = 1;
    v.type = type;
    v.intValue = i;
    v.floatValue = f;
    return v;
  };
  const struct {
    ValueDescriptor v;
    const char* decimal;
    const char* hex;
  } kCases[] = {
      {value(4, 0xFFFE), "-2", "0xFFFE"},
      {value(4, -2), "-2", "0xFFFE"},
      {value(5, 0xFFFE), "65534", "0xFFFE"},
      {value(3, 0x41), "65  'A'", "0x41  'A'"},
      {value(3, 0xC1), "193", "0xC1"},
      {value(3, 0), "0  '\\0'", "0x00  '\\0'"},
      {value(3, 0x1B), "27  '\\x1b'", "0x1B  '\\x1b'"},
      {value(2, 0x09), "9  '\\t'", "0x09  '\\t'"},
      {value(3, 0x7F), "127  '\\x7f'", "0x7F  '\\x7f'"},
      {value(3, '\\'), "92  '\\\\'", "0x5C  '\\\\'"},
      {value(2, 0xFF), "-1", "0xFF"},
      {value(2, 0x30), "48  '0'", "0x30  '0'"},
      {value(0, 0x31), "49  '1'", "0x31  '1'"},
      {value(1, 3), "1", "1"},
      {value(6, -5), "-5", "0xFFFFFFFB"},
      {value(7, -5), "4294967291", "0xFFFFFFFB"},
      {value(8, 0, 1.0f), "1.000000e+00(1.000000)", "0x3F800000"},
      {value(9, 0, -2.5f), "-2.500000e+00(-2.500000)", "0xC0200000"},
      {value(12, 0, 1e-7f), "1.000000e-07(0.000000)", "0x33D6BF95"},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(FormatValue(c.v, 0), c.decimal) << c.decimal;
    EXPECT_EQ(FormatValue(c.v, 1), c.hex) << c.hex;
  }
}

TEST(Operators, TypesAndConversions) {
  auto value = [](int32_t type, int32_t i, float f = 0) {
    ValueDescriptor v;
    v.valid = 1;
    v.type = type;
    v.intValue = i;
    v.floatValue = f;
    return v;
  };
  // Integer results wrap to the left type's width: 200 + 100 = 300 leaves 44 in an unsigned char.
  // Signed char 0xFF is -1, so times 2 gives -2.
  ValueDescriptor l = value(3, 200);
  ASSERT_TRUE(ApplyOperator('+', l, value(3, 100)));
  EXPECT_EQ(l.intValue, 44);  // unsigned char wraps
  l = value(2, 0xFF);
  ASSERT_TRUE(ApplyOperator('*', l, value(2, 2)));
  EXPECT_EQ(l.intValue, -2);
  // As unsigned long, 0xFFFFFFFF / 2 gives 0x7FFFFFFF. INT32_MIN / -1 must give INT32_MIN, a case
  // that overflows in plain int32_t division.
  l = value(7, -1);
  ASSERT_TRUE(ApplyOperator('/', l, value(7, 2)));
  EXPECT_EQ(uint32_t(l.intValue), 0x7FFFFFFFu);
  l = value(6, INT32_MIN);
  ASSERT_TRUE(ApplyOperator('/', l, value(6, -1)));  // no trap
  EXPECT_EQ(l.intValue, INT32_MIN);
  l = value(7, -1);
  ASSERT_TRUE(ApplyOperator('*', l, value(7, -1)));
  EXPECT_EQ(l.intValue, 1);
  l = value(3, 5);
  // The right operand is reduced to the left type before the zero check, so 256 becomes 0 and the
  // division is refused.
  EXPECT_FALSE(ApplyOperator('/', l, value(3, 256)));  // 256 is 0 as unsigned char
  l = value(4, 0xFFFF);
  // A float operand makes the result type 8. The integer converts by its own type, so 0xFFFF is -1
  // as signed int (-1 + 0.5 = -0.5) but 65535 as unsigned int.
  ASSERT_TRUE(ApplyOperator('+', l, value(8, 0, 0.5f)));
  EXPECT_EQ(l.type, 8);
  EXPECT_FLOAT_EQ(l.floatValue, -0.5f);  // int converts as signed 16-bit
  l = value(5, 0xFFFF);
  ASSERT_TRUE(ApplyOperator('+', l, value(8, 0, 0.5f)));
  EXPECT_FLOAT_EQ(l.floatValue, 65535.5f);
  l = value(8, 0, 1.0f);
  EXPECT_FALSE(ApplyOperator('/', l, value(8, 0, 0.0f)));
  EXPECT_FALSE(ApplyOperator('&', l, value(4, 1)));
  l = value(1, 1);
  ASSERT_TRUE(ApplyOperator('~', l, value(1, 1)));
  EXPECT_EQ(l.intValue, 0);
  EXPECT_FALSE(ApplyOperator('+', l, value(1, 1)));
  // A default descriptor cannot be a binary operator's left side. But ~ takes its operand from the
  // right and stores into the left: ~0 as unsigned int is 0xFFFF.
  ValueDescriptor empty;
  EXPECT_FALSE(ApplyOperator('-', empty, value(4, 1)));
  ASSERT_TRUE(ApplyOperator('~', empty, value(5, 0)));
  EXPECT_EQ(empty.intValue, 0xFFFF);
  l = value(0, 1);
  EXPECT_FALSE(ApplyOperator('+', l, value(0, 1)));  // untyped has no arithmetic
  l = value(35, 1);
  EXPECT_FALSE(ApplyOperator('+', l, value(4, 1)));
}

// Parses the literal for its type and value, then gives it the class and address to write to. A
// bad literal is reported as a test failure, but a descriptor is still returned.
ValueDescriptor At(uint8_t memory_class, int32_t address, const char* literal) {
  ValueDescriptor v;
  EXPECT_TRUE(ParseLiteral(literal, v)) << literal;
  v.memoryClass = memory_class;
  v.address = address;
  return v;
}

// The second argument is the type to store as, which may differ from the literal's type. The 14
// XDATA bytes the pod receives by the end are 4 + 4 + 4 + 2 from the four XDATA writes.
TEST(TypedWrite, ByteOrderClassesAndWriteThrough) {
  MachineState m;
  RecordingPod pod;
  m.pod = &pod;
  // 300 stored as an unsigned char keeps its low byte: 300 - 256 = 44 = 0x2C.
  EXPECT_TRUE(WriteTypedValue(m, 3, At(memclass::kData, 0x30, "300")));
  EXPECT_EQ(m.InternalMemory[0x30], 0x2C);
  EXPECT_TRUE(WriteTypedValue(m, 4, At(memclass::kData, 0x31, "0x1234")));
  EXPECT_EQ(m.InternalMemory[0x31], 0x12);
  EXPECT_EQ(m.InternalMemory[0x32], 0x34);
  EXPECT_TRUE(WriteTypedValue(m, 6, At(memclass::kXdata, 0x100, "-2L")));
  EXPECT_EQ(m.XdataMemory[0x100], 0xFF);
  EXPECT_EQ(m.XdataMemory[0x103], 0xFE);
  // The integer literal 12 is converted to float before storing, because the target type is 8.
  EXPECT_TRUE(WriteTypedValue(m, 8, At(memclass::kXdata, 0x200, "12")));
  EXPECT_EQ(m.XdataMemory[0x200], 0x41);  // 12.0 = 0x41400000, high byte first
  EXPECT_EQ(m.XdataMemory[0x201], 0x40);
  EXPECT_EQ(m.XdataMemory[0x203], 0x00);
  EXPECT_TRUE(WriteTypedValue(m, 12, At(memclass::kIdata, 0x90, "1.0")));
  EXPECT_EQ(m.InternalMemory[0x110], 0x3F);  // upper RAM
  EXPECT_EQ(m.InternalMemory[0x90], 0x00);   // not the SFR
  // SDCC's layout: least significant byte first, for integers and floats alike.
  ValueDescriptor low_first = At(memclass::kXdata, 0x300, "12");
  low_first.layout = ValueLayout::kLowFirst;
  EXPECT_TRUE(WriteTypedValue(m, 8, low_first));
  EXPECT_EQ(m.XdataMemory[0x302], 0x40);
  EXPECT_EQ(m.XdataMemory[0x303], 0x41);
  low_first = At(memclass::kXdata, 0x310, "0x1234");
  low_first.layout = ValueLayout::kLowFirst;
  EXPECT_TRUE(WriteTypedValue(m, 5, low_first));
  EXPECT_EQ(m.XdataMemory[0x310], 0x34);
  EXPECT_EQ(m.XdataMemory[0x311], 0x12);

  // Refused: a float into an integer, CODE, numbers, non-scalar types, out of range.
  const auto before_internal = m.InternalMemory;
  const auto before_xdata = m.XdataMemory;
  // The float literal 2.5 cannot be stored as integer type 4. Types 10 and 35, and class kBit with
  // type 3, are refused like the out-of-range places.
  EXPECT_FALSE(WriteTypedValue(m, 4, At(memclass::kData, 0x40, "2.5")));
  EXPECT_FALSE(WriteTypedValue(m, 3, At(memclass::kCode, 0x40, "1")));
  EXPECT_FALSE(WriteTypedValue(m, 3, At(memclass::kNumber, 0x40, "1")));
  EXPECT_FALSE(WriteTypedValue(m, 3, At(memclass::kBit, 0x40, "1")));
  EXPECT_FALSE(WriteTypedValue(m, 10, At(memclass::kData, 0x40, "1")));
  EXPECT_FALSE(WriteTypedValue(m, 35, At(memclass::kData, 0x40, "1")));
  EXPECT_FALSE(WriteTypedValue(m, 3, At(memclass::kData, -1, "1")));
  EXPECT_FALSE(WriteTypedValue(m, 3, At(memclass::kData, 0x100, "1")));
  EXPECT_FALSE(WriteTypedValue(m, 3, At(memclass::kXdata, 0x10000, "1")));
  EXPECT_EQ(m.InternalMemory, before_internal);
  EXPECT_EQ(m.XdataMemory, before_xdata);

  // Bits: set or clear one bit and write the whole byte through.
  pod.internal.clear();
  m.InternalMemory[0x21] = 0xF0;
  // Bit 0x09 is byte 0x21, bit 1; a nonzero value sets it, so 3 turns 0xF0 into 0xF2. Bit 0x0C is
  // bit 4 of that byte, and clearing it gives 0xE2.
  EXPECT_TRUE(WriteTypedValue(m, 1, At(memclass::kBit, 0x09, "3")));
  EXPECT_EQ(m.InternalMemory[0x21], 0xF2);
  EXPECT_TRUE(WriteTypedValue(m, 0, At(memclass::kBit, 0x0C, "0")));
  EXPECT_EQ(m.InternalMemory[0x21], 0xE2);
  // A type 1 write to class kData still treats the address as a bit address, though fetching type
  // 1 from kData is refused. So 0xD7 sets bit 7 of the byte at 0xD0.
  EXPECT_TRUE(WriteTypedValue(m, 1, At(memclass::kData, 0xD7, "1")));
  EXPECT_EQ(m.InternalMemory[0xD0], 0x80);
  // Each bit write sends the whole changed byte to the pod once, giving three entries after the
  // clear.
  ASSERT_EQ(pod.internal.size(), 3u);
  EXPECT_EQ(pod.internal[2], (std::pair<int, uint8_t>{0xD0, 0x80}));

  // Every byte written went through to the pod.
  EXPECT_EQ(pod.xdata.size(), 14u);
}

}  // namespace
}  // namespace tarx
