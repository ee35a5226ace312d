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

// Indexed by the opcode byte; every value 00H..FFH has a row (A5H is one byte, one cycle).
extern const std::array<OpcodeInfo, 256> kOpcodeTable;

inline const OpcodeInfo& OpcodeOf(uint8_t op) { return kOpcodeTable[op]; }

// Where a jump, conditional branch or call at `address` goes, computed from the opcode and the
// two bytes after it; -1 for the other classes (returns, JMP @A+DPTR, plain instructions).
// Relative targets are address + length + signed offset WITHOUT reduction modulo 65536 (they
// can be negative or above FFFFH); absolute targets are always 0..FFFFH.
int32_t FlowTarget(int32_t address, uint8_t op, uint8_t b1, uint8_t b2);

}  // namespace tarx
