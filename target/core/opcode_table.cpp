#include "target/core/opcode_table.h"

namespace tarx {

namespace {

using O = Operand;
using F = FlowClass;

struct Builder {
  std::array<OpcodeInfo, 256> table{};

  constexpr void Set(int op, int length, int cycles, F flow, const char* mnemonic, O a = O::kNone,
                     O b = O::kNone, O c = O::kNone) {
    table[op] = OpcodeInfo{uint8_t(length), uint8_t(cycles), flow, mnemonic, {a, b, c}};
  }
  // Rows with @R0/@R1 (two opcodes) or R0..R7 (eight opcodes).
  constexpr void SetRi(int op, int length, int cycles, F flow, const char* mnemonic, O a,
                       O b = O::kNone, O c = O::kNone) {
    for (int i = 0; i < 2; ++i) Set(op + i, length, cycles, flow, mnemonic, a, b, c);
  }
  constexpr void SetRn(int op, int length, int cycles, F flow, const char* mnemonic, O a,
                       O b = O::kNone, O c = O::kNone) {
    for (int i = 0; i < 8; ++i) Set(op + i, length, cycles, flow, mnemonic, a, b, c);
  }
};

constexpr std::array<OpcodeInfo, 256> BuildTable() {
  Builder t;
  t.Set(0x00, 1, 1, F::kPlain, "NOP");
  for (int page = 0; page < 8; ++page) {
    t.Set(page * 0x20 + 0x01, 2, 2, F::kJump, "AJMP", O::kAbs11);
    t.Set(page * 0x20 + 0x11, 2, 2, F::kCall, "ACALL", O::kAbs11);
  }
  t.Set(0x02, 3, 2, F::kJump, "LJMP", O::kAddr16);
  t.Set(0x12, 3, 2, F::kCall, "LCALL", O::kAddr16);
  t.Set(0x03, 1, 1, F::kPlain, "RR", O::kA);
  t.Set(0x13, 1, 1, F::kPlain, "RRC", O::kA);
  t.Set(0x23, 1, 1, F::kPlain, "RL", O::kA);
  t.Set(0x33, 1, 1, F::kPlain, "RLC", O::kA);

  const char* const inc_dec[2] = {"INC", "DEC"};
  for (int k = 0; k < 2; ++k) {
    const int base = k * 0x10;
    t.Set(base + 0x04, 1, 1, F::kPlain, inc_dec[k], O::kA);
    t.Set(base + 0x05, 2, 1, F::kPlain, inc_dec[k], O::kDirect1);
    t.SetRi(base + 0x06, 1, 1, F::kPlain, inc_dec[k], O::kAtRi);
    t.SetRn(base + 0x08, 1, 1, F::kPlain, inc_dec[k], O::kRn);
  }

  t.Set(0x10, 3, 2, F::kConditionalBranch, "JBC", O::kBit1, O::kRel2);
  t.Set(0x20, 3, 2, F::kConditionalBranch, "JB", O::kBit1, O::kRel2);
  t.Set(0x30, 3, 2, F::kConditionalBranch, "JNB", O::kBit1, O::kRel2);
  t.Set(0x22, 1, 2, F::kReturn, "RET");
  t.Set(0x32, 1, 2, F::kReturn, "RETI");

  // The six accumulator operations share their four addressing modes.
  const struct {
    int base;
    const char* mnemonic;
  } alu[] = {{0x20, "ADD"}, {0x30, "ADDC"}, {0x40, "ORL"},
             {0x50, "ANL"}, {0x60, "XRL"},  {0x90, "SUBB"}};
  for (const auto& row : alu) {
    t.Set(row.base + 0x04, 2, 1, F::kPlain, row.mnemonic, O::kA, O::kImm1);
    t.Set(row.base + 0x05, 2, 1, F::kPlain, row.mnemonic, O::kA, O::kDirect1);
    t.SetRi(row.base + 0x06, 1, 1, F::kPlain, row.mnemonic, O::kA, O::kAtRi);
    t.SetRn(row.base + 0x08, 1, 1, F::kPlain, row.mnemonic, O::kA, O::kRn);
  }

  t.Set(0x40, 2, 2, F::kConditionalBranch, "JC", O::kRel1);
  t.Set(0x50, 2, 2, F::kConditionalBranch, "JNC", O::kRel1);
  t.Set(0x60, 2, 2, F::kConditionalBranch, "JZ", O::kRel1);
  t.Set(0x70, 2, 2, F::kConditionalBranch, "JNZ", O::kRel1);
  t.Set(0x80, 2, 2, F::kJump, "SJMP", O::kRel1);

  const char* const logic[3] = {"ORL", "ANL", "XRL"};
  for (int k = 0; k < 3; ++k) {
    t.Set(0x42 + k * 0x10, 2, 1, F::kPlain, logic[k], O::kDirect1, O::kA);
    t.Set(0x43 + k * 0x10, 3, 2, F::kPlain, logic[k], O::kDirect1, O::kImm2);
  }
  t.Set(0x72, 2, 2, F::kPlain, "ORL", O::kC, O::kBit1);
  t.Set(0x82, 2, 2, F::kPlain, "ANL", O::kC, O::kBit1);
  t.Set(0xA0, 2, 2, F::kPlain, "ORL", O::kC, O::kNotBit1);
  t.Set(0xB0, 2, 2, F::kPlain, "ANL", O::kC, O::kNotBit1);

  t.Set(0x73, 1, 2, F::kComputedJump, "JMP", O::kAtADptr);
  t.Set(0x74, 2, 1, F::kPlain, "MOV", O::kA, O::kImm1);
  t.Set(0x75, 3, 2, F::kPlain, "MOV", O::kDirect1, O::kImm2);
  t.SetRi(0x76, 2, 1, F::kPlain, "MOV", O::kAtRi, O::kImm1);
  t.SetRn(0x78, 2, 1, F::kPlain, "MOV", O::kRn, O::kImm1);
  t.Set(0x83, 1, 2, F::kPlain, "MOVC", O::kA, O::kAtAPc);
  t.Set(0x93, 1, 2, F::kPlain, "MOVC", O::kA, O::kAtADptr);
  t.Set(0x84, 1, 4, F::kPlain, "DIV", O::kAB);
  t.Set(0xA4, 1, 4, F::kPlain, "MUL", O::kAB);
  // MOV dir,dir: the destination is the third byte, the source the second.
  t.Set(0x85, 3, 2, F::kPlain, "MOV", O::kDirect2, O::kDirect1);
  t.SetRi(0x86, 2, 2, F::kPlain, "MOV", O::kDirect1, O::kAtRi);
  t.SetRn(0x88, 2, 2, F::kPlain, "MOV", O::kDirect1, O::kRn);
  t.Set(0x90, 3, 2, F::kPlain, "MOV", O::kDptr, O::kImm16);
  t.Set(0x92, 2, 2, F::kPlain, "MOV", O::kBit1, O::kC);
  t.Set(0xA2, 2, 1, F::kPlain, "MOV", O::kC, O::kBit1);
  t.Set(0xA3, 1, 2, F::kPlain, "INC", O::kDptr);
  t.Set(0xA5, 1, 1, F::kPlain, ";REMAIN");  // not an 8051 instruction
  t.SetRi(0xA6, 2, 2, F::kPlain, "MOV", O::kAtRi, O::kDirect1);
  t.SetRn(0xA8, 2, 2, F::kPlain, "MOV", O::kRn, O::kDirect1);

  const char* const bit_ops[3] = {"CPL", "CLR", "SETB"};
  for (int k = 0; k < 3; ++k) {
    t.Set(0xB2 + k * 0x10, 2, 1, F::kPlain, bit_ops[k], O::kBit1);
    t.Set(0xB3 + k * 0x10, 1, 1, F::kPlain, bit_ops[k], O::kC);
  }
  t.Set(0xB4, 3, 2, F::kConditionalBranch, "CJNE", O::kA, O::kImm1, O::kRel2);
  t.Set(0xB5, 3, 2, F::kConditionalBranch, "CJNE", O::kA, O::kDirect1, O::kRel2);
  t.SetRi(0xB6, 3, 2, F::kConditionalBranch, "CJNE", O::kAtRi, O::kImm1, O::kRel2);
  t.SetRn(0xB8, 3, 2, F::kConditionalBranch, "CJNE", O::kRn, O::kImm1, O::kRel2);

  t.Set(0xC0, 2, 2, F::kPlain, "PUSH", O::kDirect1);
  t.Set(0xD0, 2, 2, F::kPlain, "POP", O::kDirect1);
  t.Set(0xC4, 1, 1, F::kPlain, "SWAP", O::kA);
  t.Set(0xD4, 1, 1, F::kPlain, "DA", O::kA);
  t.Set(0xC5, 2, 1, F::kPlain, "XCH", O::kA, O::kDirect1);
  t.SetRi(0xC6, 1, 1, F::kPlain, "XCH", O::kA, O::kAtRi);
  t.SetRn(0xC8, 1, 1, F::kPlain, "XCH", O::kA, O::kRn);
  t.Set(0xD5, 3, 2, F::kConditionalBranch, "DJNZ", O::kDirect1, O::kRel2);
  t.SetRi(0xD6, 1, 1, F::kPlain, "XCHD", O::kA, O::kAtRi);
  t.SetRn(0xD8, 2, 2, F::kConditionalBranch, "DJNZ", O::kRn, O::kRel1);

  t.Set(0xE0, 1, 2, F::kPlain, "MOVX", O::kA, O::kAtDptr);
  t.SetRi(0xE2, 1, 2, F::kPlain, "MOVX", O::kA, O::kAtRi);
  t.Set(0xF0, 1, 2, F::kPlain, "MOVX", O::kAtDptr, O::kA);
  t.SetRi(0xF2, 1, 2, F::kPlain, "MOVX", O::kAtRi, O::kA);
  t.Set(0xE4, 1, 1, F::kPlain, "CLR", O::kA);
  t.Set(0xF4, 1, 1, F::kPlain, "CPL", O::kA);
  t.Set(0xE5, 2, 1, F::kPlain, "MOV", O::kA, O::kDirect1);
  t.SetRi(0xE6, 1, 1, F::kPlain, "MOV", O::kA, O::kAtRi);
  t.SetRn(0xE8, 1, 1, F::kPlain, "MOV", O::kA, O::kRn);
  t.Set(0xF5, 2, 1, F::kPlain, "MOV", O::kDirect1, O::kA);
  t.SetRi(0xF6, 1, 1, F::kPlain, "MOV", O::kAtRi, O::kA);
  t.SetRn(0xF8, 1, 1, F::kPlain, "MOV", O::kRn, O::kA);
  return t.table;
}

}  // namespace

// Constant-initialised, so it is complete before any static object of another file runs.
constinit const std::array<OpcodeInfo, 256> kOpcodeTable = BuildTable();

int32_t FlowTarget(int32_t address, uint8_t op, uint8_t b1, uint8_t b2) {
  const OpcodeInfo& info = kOpcodeTable[op];
  if (info.flow == FlowClass::kPlain || info.flow == FlowClass::kReturn ||
      info.flow == FlowClass::kComputedJump)
    return -1;
  for (const Operand operand : info.operands) {
    switch (operand) {
      case Operand::kAddr16:
        return b1 * 256 + b2;
      case Operand::kAbs11:
        return ((address + 2) & 0xF800) | (((op >> 5) & 7) << 8) | b1;
      case Operand::kRel1:
        return address + info.length + int8_t(b1);
      case Operand::kRel2:
        return address + info.length + int8_t(b2);
      default:
        break;
    }
  }
  return -1;
}

}  // namespace tarx
