// The undo record of one instruction, written before the instruction runs: its address, PSW, and
// the old value of every byte it is going to write. Which bytes an opcode writes is a constant
// of the opcode (its "undo shape"), so the dispatcher instantiates the writer per opcode and the
// compiler reduces it to a few stores. This is the one place the instruction path writes to the
// execution history.
//
// Record layout (all records, newest last in a block):
//   head   bits 0-2 internal entries (7: a count byte follows the fixed part), bit 3 ACC saved,
//          bit 4 one XDATA entry, bit 5 a cycle byte, bit 6 peripheral entries, bit 7 edit
//   pc     2 bytes, low first: the instruction's address
//   psw    the old PSW
//   [acc]  the old ACC
//   [n]    the internal entry count when bits 0-2 are 7
//   internal entries: index low, index high, old value
//   [xdata entry]: address low, address high, old value
//   [cycles]: the cycles the step took (bit 7: an interrupt was entered; 0x7F: 8 bytes of the
//          old counter follow)
//   [peripheral entries]: count byte, then offset and old value per entry
//   trailer: the record's length (1..255), or 0 preceded by a 4-byte length.
// Edit records (bit 7) hold, after head and pc, four counted lists (internal, XDATA, code,
// peripheral: 4-byte count, then 2-byte index and old value each), the old cycle counter
// (8 bytes) and the long trailer.
#pragma once

#include <cstdint>

#include "target/core/machine_state.h"

namespace tarx::undo {

inline constexpr uint8_t kCountMask = 0x07;
inline constexpr uint8_t kCountEscape = 0x07;
inline constexpr uint8_t kAcc = 0x08;
inline constexpr uint8_t kXdata = 0x10;
inline constexpr uint8_t kCycles = 0x20;
inline constexpr uint8_t kPeripheral = 0x40;
inline constexpr uint8_t kEdit = 0x80;
inline constexpr uint8_t kCycleInterrupt = 0x80;
inline constexpr uint8_t kCycleEscape = 0x7F;

// The internal bytes an instruction may write besides PSW and ACC.
enum Slot : uint8_t {
  kNoSlot,
  kB,       // B (MUL, DIV)
  kDpl,     // DPL and DPH (MOV DPTR, INC DPTR) take two slots
  kDph,
  kSp,      // SP (calls, returns, PUSH, POP)
  kDir1,    // the direct address in b1
  kDir2,    // the direct address in b2 (MOV dir,dir)
  kRn,      // Rn of the current bank
  kAtRi,    // @R0 / @R1
  kBit1,    // the byte holding bit b1
  kStack1,  // the byte at SP+1 (PUSH, calls)
  kStack2,  // the byte at SP+2 (calls)
};

enum XdataSlot : uint8_t { kNoXdata, kAtDptr, kAtRiPaged };

struct Shape {
  uint8_t count = 0;  // slots used
  bool acc = false;
  Slot slots[3] = {kNoSlot, kNoSlot, kNoSlot};
  XdataSlot xdata = kNoXdata;
};

constexpr Shape MakeShape(bool acc, Slot a = kNoSlot, Slot b = kNoSlot, Slot c = kNoSlot,
                          XdataSlot x = kNoXdata) {
  Shape s;
  s.acc = acc;
  s.slots[0] = a;
  s.slots[1] = b;
  s.slots[2] = c;
  s.count = uint8_t((a != kNoSlot) + (b != kNoSlot) + (c != kNoSlot));
  s.xdata = x;
  return s;
}

// What each opcode writes (PSW is always saved: parity follows every write of ACC).
constexpr Shape ShapeOf(int op) {
  const int low = op & 0x0F, high = op >> 4;
  if (low == 0x01) return high & 1 ? MakeShape(false, kSp, kStack1, kStack2) : Shape{};  // ACALL
  const bool rn = low >= 8, ri = low == 6 || low == 7;
  switch (high) {
    case 0x0:  // NOP LJMP RR INC
    case 0x1:  // JBC LCALL RRC DEC
      if (op == 0x10) return MakeShape(false, kBit1);
      if (op == 0x12) return MakeShape(false, kSp, kStack1, kStack2);
      if (low == 0 || low == 2) return Shape{};
      if (low == 3 || low == 4) return MakeShape(true);
      if (low == 5) return MakeShape(false, kDir1);
      return MakeShape(false, ri ? kAtRi : kRn);
    case 0x2:  // JB RET RL ADD
    case 0x3:  // JNB RETI RLC ADDC
      if (low == 0) return Shape{};
      if (low == 2) return MakeShape(false, kSp);
      return MakeShape(true);
    case 0x4:  // JC ORL
    case 0x5:  // JNC ANL
    case 0x6:  // JZ XRL
      if (low == 0) return Shape{};
      if (low == 2 || low == 3) return MakeShape(false, kDir1);
      return MakeShape(true);
    case 0x7:  // JNZ ORL C,bit JMP @A+DPTR MOV A,#d MOV dir,#d MOV @Ri,#d MOV Rn,#d
      if (low == 4) return MakeShape(true);
      if (low == 5) return MakeShape(false, kDir1);
      if (ri || rn) return MakeShape(false, ri ? kAtRi : kRn);
      return Shape{};
    case 0x8:  // SJMP ANL C,bit MOVC A,@A+PC DIV MOV dir,dir MOV dir,@Ri MOV dir,Rn
      if (low == 3) return MakeShape(true);
      if (low == 4) return MakeShape(true, kB);
      if (low == 5) return MakeShape(false, kDir2);
      if (ri || rn) return MakeShape(false, kDir1);
      return Shape{};
    case 0x9:  // MOV DPTR MOV bit,C MOVC A,@A+DPTR SUBB
      if (low == 0) return MakeShape(false, kDpl, kDph);
      if (low == 2) return MakeShape(false, kBit1);
      return MakeShape(true);
    case 0xA:  // ORL C,/bit MOV C,bit INC DPTR MUL (A5) MOV @Ri,dir MOV Rn,dir
      if (low == 3) return MakeShape(false, kDpl, kDph);
      if (low == 4) return MakeShape(true, kB);
      if (ri || rn) return MakeShape(false, ri ? kAtRi : kRn);
      return Shape{};
    case 0xB:  // ANL C,/bit CPL bit CPL C CJNE
      if (low == 2) return MakeShape(false, kBit1);
      return Shape{};
    case 0xC:  // PUSH CLR bit CLR C SWAP XCH
      if (low == 0) return MakeShape(false, kSp, kStack1);
      if (low == 2) return MakeShape(false, kBit1);
      if (low == 3) return Shape{};
      if (low == 4) return MakeShape(true);
      if (low == 5) return MakeShape(true, kDir1);
      return MakeShape(true, ri ? kAtRi : kRn);
    case 0xD:  // POP SETB bit SETB C DA DJNZ dir XCHD DJNZ Rn
      if (low == 0) return MakeShape(false, kSp, kDir1);
      if (low == 2) return MakeShape(false, kBit1);
      if (low == 3) return Shape{};
      if (low == 4) return MakeShape(true);
      if (low == 5) return MakeShape(false, kDir1);
      if (ri) return MakeShape(true, kAtRi);
      return MakeShape(false, kRn);
    case 0xE:  // MOVX A,@DPTR MOVX A,@Ri CLR A MOV A,...
      return MakeShape(true);
    default:  // 0xF: MOVX @DPTR,A MOVX @Ri,A CPL A MOV dir,A MOV @Ri,A MOV Rn,A
      if (low == 0) return MakeShape(false, kNoSlot, kNoSlot, kNoSlot, kAtDptr);
      if (low == 2 || low == 3) return MakeShape(false, kNoSlot, kNoSlot, kNoSlot, kAtRiPaged);
      if (low == 4) return MakeShape(true);
      if (low == 5) return MakeShape(false, kDir1);
      return MakeShape(false, ri ? kAtRi : kRn);
  }
}

constexpr unsigned BitByte(unsigned bit) { return bit < 0x80 ? 0x20 + (bit >> 3) : bit & 0xF8; }
constexpr unsigned Indirect(unsigned address) { return address + (address & 0x80); }

[[gnu::always_inline]] inline void PutEntry(uint8_t*& p, unsigned index, uint8_t old) {
  p[0] = uint8_t(index);
  p[1] = uint8_t(index >> 8);
  p[2] = old;
  p += 3;
}

// Writes the undo record of the instruction `op` at `pc` (the state before it runs) at p and
// returns one past its end. `r` points at R0 of the current bank.
template <int op>
[[gnu::always_inline]] inline uint8_t* Record(uint8_t* p, const uint8_t* code, const uint8_t* ram,
                                              const uint8_t* xram, const uint8_t* r, uint32_t pc) {
  constexpr Shape shape = ShapeOf(op);
  uint8_t* const start = p;
  p[1] = uint8_t(pc);
  p[2] = uint8_t(pc >> 8);
  p[3] = ram[sfr::PSW];
  p += 4;
  if constexpr (shape.acc) *p++ = ram[sfr::ACC];
  const uint8_t b1 = code[(pc + 1) & 0xFFFF];
  [[maybe_unused]] const unsigned sp = ram[sfr::SP];
  for (int i = 0; i < shape.count; ++i) {
    unsigned index = 0;
    switch (shape.slots[i]) {
      case kB: index = sfr::B; break;
      case kDpl: index = sfr::DPL; break;
      case kDph: index = sfr::DPH; break;
      case kSp: index = sfr::SP; break;
      case kDir1: index = b1; break;
      case kDir2: index = code[(pc + 2) & 0xFFFF]; break;
      case kRn: index = unsigned(r - ram) + (op & 7); break;
      case kAtRi: index = Indirect(r[op & 1]); break;
      case kBit1: index = BitByte(b1); break;
      case kStack1: index = Indirect((sp + 1) & 0xFF); break;
      case kStack2: index = Indirect((sp + 2) & 0xFF); break;
      case kNoSlot: break;
    }
    PutEntry(p, index, ram[index]);
  }
  if constexpr (shape.xdata != kNoXdata) {
    const unsigned address = shape.xdata == kAtDptr
                                 ? ram[sfr::DPH] * 256u + ram[sfr::DPL]
                                 : ram[sfr::P2] * 256u + r[op & 1];
    PutEntry(p, address, xram[address]);
  }
  constexpr uint8_t head = uint8_t(shape.count | (shape.acc ? kAcc : 0) |
                                   (shape.xdata != kNoXdata ? kXdata : 0));
  start[0] = head;
  *p = uint8_t(p - start + 1);
  return p + 1;
}

}  // namespace tarx::undo
