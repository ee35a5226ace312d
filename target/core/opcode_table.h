// The 8051 opcode table: for every byte value its instruction length, flow class, machine
// cycles and mnemonic with its operand pattern. The disassembler, the code-flow tracer, the exit
// scan and the simulator all read this one table.
#pragma once

#include <array>
#include <cstdint>

namespace tarx {

// How an instruction hands on control.
enum class FlowClass : uint8_t {
  kPlain,              // falls through
  kJump,               // AJMP, LJMP, SJMP
  kConditionalBranch,  // JBC, JB, JNB, JC, JNC, JZ, JNZ, CJNE, DJNZ
  kCall,               // ACALL, LCALL
  kReturn,             // RET, RETI
  kComputedJump,       // JMP @A+DPTR
};

// One operand of the mnemonic pattern. "1"/"2" name the instruction byte the value comes from
// (b1 = the byte after the opcode, b2 = the one after that).
enum class Operand : uint8_t {
  kNone,
  kA,         // A
  kAB,        // AB
  kC,         // C (the carry)
  kDptr,      // DPTR
  kAtDptr,    // @DPTR
  kAtADptr,   // @A+DPTR
  kAtAPc,     // @A+PC
  kRn,        // R0..R7 from the opcode's low three bits
  kAtRi,      // @R0 or @R1 from the opcode's bit 0
  kDirect1,   // direct address b1
  kDirect2,   // direct address b2
  kBit1,      // bit address b1
  kNotBit1,   // /bit address b1
  kImm1,      // #b1
  kImm2,      // #b2
  kImm16,     // #(b1*256 + b2), only for DPTR
  kAddr16,    // code address b1*256 + b2
  kRel1,      // relative target, offset in b1
  kRel2,      // relative target, offset in b2
  kAbs11,     // 11-bit absolute target of AJMP and ACALL
};

struct OpcodeInfo {
  uint8_t length = 0;  // 1, 2 or 3
  uint8_t cycles = 0;  // machine cycles of 12 oscillator periods
  FlowClass flow = FlowClass::kPlain;
  const char* mnemonic = "";  // upper case; ";REMAIN" for the undefined opcode A5H
  std::array<Operand, 3> operands{};
};

// The table is built by a constant expression, row family by row family.
namespace opcode_table_detail {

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

constexpr std::array<OpcodeInfo, 256> BuildOpcodeTable() {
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

}  // namespace opcode_table_detail

// Indexed by the opcode byte; every value 00H..FFH has a row (A5H is one byte, one cycle). A
// constant expression, so that the simulator's dispatch takes each opcode's cycles as a constant.
inline constexpr std::array<OpcodeInfo, 256> kOpcodeTable =
    opcode_table_detail::BuildOpcodeTable();

inline const OpcodeInfo& OpcodeOf(uint8_t op) { return kOpcodeTable[op]; }

// Where a jump, conditional branch or call at `address` goes, computed from the opcode and the
// two bytes after it; -1 for the other classes (returns, JMP @A+DPTR, plain instructions).
// Relative targets are address + length + signed offset WITHOUT reduction modulo 65536 (they
// can be negative or above FFFFH); absolute targets are always 0..FFFFH.
int32_t FlowTarget(int32_t address, uint8_t op, uint8_t b1, uint8_t b2);

}  // namespace tarx
