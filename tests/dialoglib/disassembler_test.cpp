// DllDisAssemble51Code: the texts, the padding, the four exceptions and the name tables.
#include "dialoglib/disassembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dialoglib/fennix_exports.h"
#include "target/core/opcode_table.h"

namespace tarx {
namespace {

// length is how far the cursor must advance past address, which is 1 to 3 bytes.
struct Case {
  int32_t address;
  std::vector<uint8_t> bytes;
  const char* text;
  int length;
};

// Runs the export on `bytes` placed at `address` in a code image readable past 64 KB.
std::string Disassemble(int32_t address, const std::vector<uint8_t>& bytes,
                        int32_t* next = nullptr) {
  // 0x10003 bytes, so an instruction at FFFFH can still read its two operand bytes past 64 KB.
  std::vector<uint8_t> code(0x10003, 0);
  std::memcpy(code.data() + address, bytes.data(), bytes.size());
  char text[kDisassemblyTextSize];
  // The buffer is pre-filled with 'x', so a text without its own terminator shows up as trailing x
  // characters in the result.
  std::memset(text, 'x', sizeof text);
  int32_t cursor = address;
  // The export returns 1 and moves the cursor in place to the start of the next instruction.
  EXPECT_EQ(DllDisAssemble51Code(code.data(), &cursor, text), 1);
  if (next != nullptr) *next = cursor;
  return text;
}

TEST(DllDisAssemble51Code, ProducesTheListingTexts) {
  // Relative and absolute targets count from the next instruction. For example, CJNE at 1180H is 3
  // bytes long, so it ends at 1183H, and 1183H + 34H = 11B7H. AJMP at 07FEH ends at 0800H, so its
  // target page comes from 0800H.
  const Case cases[] = {
      {0x0000, {0x02, 0x12, 0x34}, "LJMP   01234H", 3},
      {0x0000, {0x85, 0x35, 0x80}, "MOV    P0,035H", 3},  // the third byte is the destination
      {0x0000, {0x75, 0xF0, 0x00}, "MOV    B,#000H", 3},
      {0x0000, {0x43, 0xA8, 0xFF}, "ORL    IE,#0FFH", 3},
      {0x0000, {0x10, 0xD1, 0xFD}, "JBC    0D1H,00000H", 3},  // D1H has no bit name
      {0x0000, {0x92, 0xD7}, "MOV    CY,C", 2},
      {0x0000, {0xC0, 0xE0}, "PUSH   ACC", 2},
      {0x0000, {0xE5, 0xC8}, "MOV    A,0C8H", 2},  // 8052 registers have no names
      {0x0000, {0x80, 0xFE}, "SJMP   00000H", 2},
      {0x0000, {0x40, 0x80}, "JC     0FF82H", 2},  // wraps below 0
      {0xFFF0, {0x80, 0x7F}, "SJMP   00071H", 2},  // wraps above FFFFH
      {0x07FE, {0x01, 0x00}, "AJMP   00800H", 2},  // the page of the next instruction
      {0x1234, {0x01, 0x35}, "AJMP   01035H", 2},
      {0x1234, {0x81, 0x35}, "AJMP   01435H", 2},
      {0x1234, {0x11, 0x35}, "ACALL  01035H", 2},
      {0x0000, {0x39}, "ADDC   A,R1", 1},
      {0x0000, {0x3F}, "ADDC   A,R7", 1},
      {0x0000, {0x22}, "RET    ", 1},
      {0x0000, {0x32}, "RETI   ", 1},
      {0x0000, {0x00}, "NOP", 1},
      {0x0000, {0xA5}, ";REMAIN", 1},
      {0x0000, {0xE8}, "MOV    A,R0", 1},
      {0x1180, {0xB4, 0x35, 0x34}, "CJNE   A,#035H,011B7H", 3},
      {0x0000, {0xB7, 0xFF, 0xFC}, "CJNE   @R1,#0FFH,0FFFFH", 3},  // the longest text
      {0x0000, {0x90, 0x35, 0x80}, "MOV    DPTR,#03580H", 3},
      {0x0000, {0xB0, 0xD7}, "ANL    C,/CY", 2},
      {0x0000, {0xA0, 0x20}, "ORL    C,/020H", 2},
      {0x0000, {0xD5, 0x30, 0x05}, "DJNZ   030H,00008H", 3},
      {0x0100, {0xDA, 0xFE}, "DJNZ   R2,00100H", 2},
      {0x0000, {0x73}, "JMP    @A+DPTR", 1},
      {0x0000, {0x83}, "MOVC   A,@A+PC", 1},
      {0x0000, {0xE2}, "MOVX   A,@R0", 1},
      {0x0000, {0xF0}, "MOVX   @DPTR,A", 1},
      {0x0000, {0x84}, "DIV    AB", 1},
      {0x0000, {0xA3}, "INC    DPTR", 1},
      {0x0000, {0xD2, 0xAF}, "SETB   EA", 2},
      {0x0000, {0xC2, 0xAD}, "CLR    0ADH", 2},  // unnamed IE bit
      {0x0000, {0xB2, 0xF3}, "CPL    0F3H", 2},  // B bits have no names
      {0x0000, {0xF5, 0x99}, "MOV    SBUF,A", 2},
      {0x0000, {0xA8, 0x7F}, "MOV    R0,07FH", 2},
      {0x0000, {0x12, 0x00, 0x00}, "LCALL  00000H", 3},
  };
  for (const Case& c : cases) {
    int32_t next = 0;
    EXPECT_EQ(Disassemble(c.address, c.bytes, &next), c.text) << "at " << std::hex << c.address;
    // For example, the LJMP at 0 must leave next at 3.
    EXPECT_EQ(next, c.address + c.length) << c.text;
  }
}

TEST(DllDisAssemble51Code, AddressIsNotWrapped) {
  int32_t next = 0;
  // At FFFFH the cursor ends at 0x10002 and is not wrapped to 0002H. The 0x10003-byte image lets
  // the operands be read.
  EXPECT_EQ(Disassemble(0xFFFF, {0x02, 0x12, 0x34}, &next), "LJMP   01234H");
  EXPECT_EQ(next, 0x10002);
}

TEST(DllDisAssemble51Code, NameTablesMatchTheChip) {
  // These 21 addresses are the only named SFRs. The count below proves that no other direct
  // address has a name.
  const int named_sfrs[] = {0x80, 0x81, 0x82, 0x83, 0x87, 0x88, 0x89, 0x8A, 0x8B, 0x8C, 0x8D,
                            0x90, 0x98, 0x99, 0xA0, 0xA8, 0xB0, 0xB8, 0xD0, 0xE0, 0xF0};
  int count = 0;
  // Counts every direct address from 0 to 255 that has a name.
  for (int v = 0; v < 256; ++v) count += DirectAddressName(v) != nullptr;
  EXPECT_EQ(count, int(std::size(named_sfrs)));
  for (int v : named_sfrs) EXPECT_NE(DirectAddressName(v), nullptr) << v;

  // Unnamed bits: all below 80H, D1H, ADH, AEH, BDH-BFH, C0H-CFH, F0H-F7H, and every bit of
  // the registers without bit names (none between 80H and FFH except those listed).
  for (int v = 0; v < 0x80; ++v) EXPECT_EQ(BitAddressName(v), nullptr) << v;
  // Single bit addresses that have no name inside otherwise named registers.
  for (int v : {0xD1, 0xAD, 0xAE, 0xBD, 0xBE, 0xBF}) EXPECT_EQ(BitAddressName(v), nullptr) << v;
  for (int v = 0xC0; v <= 0xCF; ++v) EXPECT_EQ(BitAddressName(v), nullptr) << v;
  // F0H-F7H are the bits of B. Up to FFH, none of them are named.
  for (int v = 0xF0; v <= 0xFF; ++v) EXPECT_EQ(BitAddressName(v), nullptr) << v;
  EXPECT_STREQ(BitAddressName(0x8F), "TF1");
  EXPECT_STREQ(BitAddressName(0x9F), "SM0");
  EXPECT_STREQ(BitAddressName(0xAF), "EA");
  EXPECT_STREQ(BitAddressName(0xBC), "PS");
  EXPECT_STREQ(BitAddressName(0xD0), "P");
  EXPECT_STREQ(BitAddressName(0xD7), "CY");
  // Accumulator bits have no names of their own and are shown as ACC followed by the bit number.
  EXPECT_STREQ(BitAddressName(0xE7), "ACC.7");
  EXPECT_STREQ(BitAddressName(0xB6), "P3.6");
}

TEST(DllDisAssemble51Code, EveryOpcodeFitsTheBufferAndAdvancesByItsLength) {
  // Eight bytes cover the longest instruction, which starts at address 0.
  std::vector<uint8_t> code(8, 0);
  for (int op = 0; op < 256; ++op) {
    // 00H, 80H and FFH test a zero operand, the most negative relative offset and the largest
    // byte.
    for (int operand : {0x00, 0x80, 0xFF}) {
      code[0] = uint8_t(op);
      code[1] = code[2] = uint8_t(operand);
      char text[kDisassemblyTextSize];
      int32_t address = 0;
      DllDisAssemble51Code(code.data(), &address, text);
      // 23 characters is the length of the longest text, "CJNE   @R1,#0FFH,0FFFFH".
      EXPECT_LE(std::strlen(text), 23u) << op;
      // The address starts at 0, so its final value must equal the opcode table's length for that
      // opcode.
      EXPECT_EQ(address, OpcodeOf(uint8_t(op)).length) << op;
      EXPECT_TRUE(address >= 1 && address <= 3) << op;
    }
  }
}

}  // namespace
}  // namespace tarx
