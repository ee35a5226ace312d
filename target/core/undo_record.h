// The undo record of one instruction: the old value of every byte it is going to write, its
// PSW and ACC when it may change them, and its address when it does not simply fall through to
// the next instruction. Which bytes an opcode writes is a constant of the opcode (its "undo
// shape"), so the dispatcher instantiates the writer per opcode and the compiler reduces it to a
// few stores. This is the one place the instruction path writes to the execution history.
//
// Records are read newest first, so each ends with its head byte:
//   internal entries: index low, index high, old value (n of them)
//   [xdata entry]: address low, address high, old value
//   [acc] [psw]: the old values
//   [pc]: 2 bytes, low first: the instruction's address, when it jumped
//   [n]: the entry count when the head's count field is 7
//   head: bits 0-1 the instruction's length when it fell through (its address is then the PC
//         after it less the length), 0 when the address is stored; bit 2 PSW saved; bit 3 ACC
//         saved; bit 4 one XDATA entry; bits 5-7 the entry count (7: the count byte).
// With the peripheral model on, an instruction whose model part changed anything is followed by
// a model record (head 0xFE), undone together with the instruction record beneath it:
//   entries: watched index, old value (n of them; the values before the timers advanced)
//   [interrupt]: old SP, the old bytes at SP+1 and SP+2, the return address (low, high)
//   n | 0x80 when the model vectored to an interrupt after the instruction
//   head 0xFE
// The watched bytes are the three SFR rows the model writes (0x88 TCON..TH1, 0x98 SCON, SBUF,
// 0xC8 T2CON..TH2; indexes 0-23) and the peripheral state after its cycle counter (24 on). The
// record holds every watched byte that differs after the instruction and the model from before
// them, and the SFR the instruction itself wrote when it is watched (the instruction record
// restores that one to the value the timers had left in it). The cycle counter goes back by the
// opcode's cycles and two more for a vectoring.
// The Go loop that records with the model lets the cycles pile up for the timers (see
// peripheral_events.h) and writes model records only where it hands them over, in the same form
// with their own heads and undone on their own: a hand-over record (head 0xFC) where the counts
// are brought up to an instruction start before that instruction runs (or where a run stops, or
// a backward move ends), a look record (head 0xFD, with the interrupt part when it vectored)
// after an instruction the model looks after. Between them the model's bytes do not change, so
// the instruction records alone undo the instructions; the counts then stand where the last
// hand-over left them (PeripheralState::counted_to) and are brought up to date afterwards.
// A head of 0xFF ends a long record: [payload][kind][4-byte length][0xFF]. Edit records (kind
// 1) hold the old PC, four counted lists (internal, XDATA, code, peripheral state: 4-byte count,
// then 2-byte index and old value each) and the old cycle counter.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "target/core/machine_state.h"
#include "target/core/peripheral_state.h"

namespace tarx::undo {

inline constexpr uint8_t kLengthMask = 0x03;
inline constexpr uint8_t kPsw = 0x04;
inline constexpr uint8_t kAcc = 0x08;
inline constexpr uint8_t kXdata = 0x10;
inline constexpr int kCountShift = 5;
inline constexpr uint8_t kCountEscape = 0x07;
inline constexpr uint8_t kLongRecord = 0xFF;
inline constexpr uint8_t kEditKind = 1;
inline constexpr uint8_t kModelHead = 0xFE;
inline constexpr uint8_t kLookHead = 0xFD;
inline constexpr uint8_t kHandOverHead = 0xFC;
inline constexpr uint8_t kModelInterrupt = 0x80;
inline constexpr size_t kModelInterruptBytes = 5;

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
  bool psw = false;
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

// Opcodes that change neither ACC nor PSW (nor a byte that could be one of them) and leave the
// carry alone: their records need no PSW. Every other opcode may change PSW, if only its parity.
constexpr bool KeepsPsw(int op) {
  const int low = op & 0x0F, high = op >> 4;
  if (low == 0x01) return true;  // AJMP, ACALL
  if (low >= 8 && (high == 0x0 || high == 0x1 || high == 0x7 || high == 0xA || high == 0xD ||
                   high == 0xF))
    return true;  // INC/DEC Rn, MOV Rn,#d, MOV Rn,dir, DJNZ Rn, MOV Rn,A
  if ((low == 6 || low == 7) && (high == 0x0 || high == 0x1 || high == 0x7 || high == 0xA ||
                                 high == 0xF))
    return true;  // INC/DEC @Ri, MOV @Ri,#d, MOV @Ri,dir, MOV @Ri,A
  switch (op) {
    case 0x00: case 0x02: case 0x12: case 0x22: case 0x32: case 0x20: case 0x30: case 0x40:
    case 0x50: case 0x60: case 0x70: case 0x80: case 0x73: case 0x90: case 0xA3: case 0xC0:
    case 0xF0: case 0xF2: case 0xF3: case 0xA5:
      return true;
    default:
      return false;
  }
}

constexpr Shape WithPsw(Shape s, int op) {
  s.psw = !KeepsPsw(op);
  return s;
}

// What each opcode writes besides PSW.
constexpr Shape ShapeOfWrites(int op) {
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

constexpr Shape ShapeOf(int op) { return WithPsw(ShapeOfWrites(op), op); }

constexpr unsigned BitByte(unsigned bit) { return bit < 0x80 ? 0x20 + (bit >> 3) : bit & 0xF8; }
constexpr unsigned Indirect(unsigned address) { return address + (address & 0x80); }

[[gnu::always_inline]] inline void PutEntry(uint8_t*& p, unsigned index, uint8_t old) {
  p[0] = uint8_t(index);
  p[1] = uint8_t(index >> 8);
  p[2] = old;
  p += 3;
}

// Writes the part of the undo record known before the instruction `op` at `pc` runs (the old
// bytes) at p and returns where the rest goes. `r` points at R0 of the current bank.
template <int op>
[[gnu::always_inline]] inline uint8_t* Record(uint8_t* p, const uint8_t* code, const uint8_t* ram,
                                              const uint8_t* xram, const uint8_t* r, uint32_t pc) {
  constexpr Shape shape = ShapeOf(op);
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
  if constexpr (shape.acc) *p++ = ram[sfr::ACC];
  if constexpr (shape.psw) *p++ = ram[sfr::PSW];
  return p;
}

// Ends the record after the instruction ran: its address unless it fell through (`next` is the
// PC after it, not yet reduced to 16 bits), and the head.
template <int op>
[[gnu::always_inline]] inline uint8_t* Finish(uint8_t* p, uint32_t pc, uint32_t next,
                                              uint8_t length) {
  constexpr Shape shape = ShapeOf(op);
  constexpr uint8_t head = uint8_t((shape.count << kCountShift) | (shape.psw ? kPsw : 0) |
                                   (shape.acc ? kAcc : 0) |
                                   (shape.xdata != kNoXdata ? kXdata : 0));
  if (next == pc + length) {
    *p = uint8_t(head | length);
    return p + 1;
  }
  p[0] = uint8_t(pc);
  p[1] = uint8_t(pc >> 8);
  p[2] = head;
  return p + 3;
}

// --- The model record ---

inline constexpr unsigned kSfrRows[3] = {0x88, 0x98, 0xC8};
inline constexpr unsigned kStateOffset = 8;  // the peripheral state after its cycle counter
inline constexpr unsigned kStateWords = (sizeof(PeripheralState) - kStateOffset) / 8;
inline constexpr unsigned kFirstStateIndex = 24;
static_assert(offsetof(PeripheralState, cycles_due) == kStateOffset &&
                  sizeof(PeripheralState) % 8 == 0,
              "the model record reads the peripheral state as whole words after the counter");
// The largest model record: every watched byte, the written SFR again, the interrupt part.
inline constexpr size_t kMaxModelRecord = 2 * (kFirstStateIndex + 8 * kStateWords + 1) +
                                          kModelInterruptBytes + 2;

// The watched bytes before an instruction, as words.
struct ModelBefore {
  uint64_t sfr[3];
  uint64_t state[kStateWords];
};

[[gnu::always_inline]] inline uint64_t Word(const uint8_t* p) {
  uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

[[gnu::always_inline]] inline void TakeModelBefore(ModelBefore& b, const uint8_t* ram,
                                                   const PeripheralState& per) {
  const uint8_t* state = reinterpret_cast<const uint8_t*>(&per) + kStateOffset;
  for (unsigned i = 0; i < 3; ++i) b.sfr[i] = Word(ram + kSfrRows[i]);
  for (unsigned i = 0; i < kStateWords; ++i) b.state[i] = Word(state + 8 * i);
}

// The byte a watched index stands for.
inline uint8_t* Watched(unsigned index, uint8_t* ram, uint8_t* state_bytes) {
  if (index < kFirstStateIndex) return ram + kSfrRows[index / 8] + index % 8;
  return state_bytes + kStateOffset + (index - kFirstStateIndex);
}

inline uint8_t* PutChanged(uint8_t* p, uint64_t before, uint64_t now, unsigned first) {
  uint64_t changed = before ^ now;
  while (changed) {
    const unsigned byte = unsigned(__builtin_ctzll(changed)) >> 3;
    p[0] = uint8_t(first + byte);
    p[1] = uint8_t(before >> (8 * byte));
    p += 2;
    changed &= ~(uint64_t(0xFF) << (8 * byte));
  }
  return p;
}

// Writes the model record after an instruction at p (when anything watched changed, the
// instruction wrote a watched SFR, or the model vectored) and returns its end. `written` is the
// SFR the instruction wrote (0 none); `interrupt` holds the old SP, the old stack bytes and the
// return address when `vectored`. The watched bytes as they are now go to `now`: the next
// instruction's before, unless something else changes them first.
[[gnu::always_inline]] inline uint8_t* FinishModel(uint8_t* p, const ModelBefore& b,
                                                   const uint8_t* ram, const PeripheralState& per,
                                                   unsigned written, bool vectored,
                                                   const uint8_t* interrupt, ModelBefore& now) {
  const uint8_t* state = reinterpret_cast<const uint8_t*>(&per) + kStateOffset;
  uint64_t any = 0;
  uint64_t* const now_sfr = now.sfr;
  uint64_t* const now_state = now.state;
  for (unsigned i = 0; i < 3; ++i) any |= b.sfr[i] ^ (now_sfr[i] = Word(ram + kSfrRows[i]));
  for (unsigned i = 0; i < kStateWords; ++i)
    any |= b.state[i] ^ (now_state[i] = Word(state + 8 * i));
  const unsigned row_base = written & ~7u;
  const unsigned row = row_base == 0x88 ? 0 : row_base == 0x98 ? 1 : row_base == 0xC8 ? 2 : 3;
  const bool watched_write = row < 3;
  if (!any && !watched_write && !vectored) [[likely]]
    return p;
  uint8_t* const start = p;
  for (unsigned i = 0; i < 3; ++i) p = PutChanged(p, b.sfr[i], now_sfr[i], 8 * i);
  for (unsigned i = 0; i < kStateWords; ++i)
    p = PutChanged(p, b.state[i], now_state[i], kFirstStateIndex + 8 * i);
  if (watched_write) {
    p[0] = uint8_t(8 * row + (written & 7));
    p[1] = uint8_t(b.sfr[row] >> (8 * (written & 7)));
    p += 2;
  }
  const unsigned count = unsigned(p - start) / 2;
  if (vectored) {
    std::memcpy(p, interrupt, kModelInterruptBytes);
    p += kModelInterruptBytes;
  }
  p[0] = uint8_t(count | (vectored ? kModelInterrupt : 0));
  p[1] = kModelHead;
  return p + 2;
}

// Writes a hand-over or look record (`head`) of the watched bytes that differ now from `b`, with
// the interrupt part when `vectored`; writes nothing when neither. Returns its end.
inline uint8_t* PutModelChanges(uint8_t* p, const ModelBefore& b, const uint8_t* ram,
                                const PeripheralState& per, uint8_t head, bool vectored,
                                const uint8_t* interrupt) {
  ModelBefore now;
  TakeModelBefore(now, ram, per);
  uint8_t* const start = p;
  for (unsigned i = 0; i < 3; ++i) p = PutChanged(p, b.sfr[i], now.sfr[i], 8 * i);
  for (unsigned i = 0; i < kStateWords; ++i)
    p = PutChanged(p, b.state[i], now.state[i], kFirstStateIndex + 8 * i);
  const unsigned count = unsigned(p - start) / 2;
  if (count == 0 && !vectored) return p;
  if (vectored) {
    std::memcpy(p, interrupt, kModelInterruptBytes);
    p += kModelInterruptBytes;
  }
  p[0] = uint8_t(count | (vectored ? kModelInterrupt : 0));
  p[1] = head;
  return p + 2;
}

}  // namespace tarx::undo
