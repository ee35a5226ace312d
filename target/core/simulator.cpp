// The 8051 core on the machine state's arrays directly: one instruction per ExecuteInstruction,
// or a whole Go loop per Go. Every handler is a small function; the dispatcher is a switch over
// a constant table of them, so the compiler inlines each handler into its case and keeps the
// working pointers in registers.
//
// Instructions write target memory only through Core: Dir (direct addresses and SFRs), Ind and
// AtRi (indirect RAM), Push, the bit helpers, and xram. With the peripheral model on, the one
// place where a write has an effect beyond its byte is AfterInstruction below.
#include "target/core/simulator.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "target/core/decoded_code.h"
#include "target/core/opcode_table.h"
#include "target/core/peripheral_events.h"
#include "target/core/peripheral_model.h"
#include "target/core/undo_record.h"

namespace tarx {

namespace {

// Handlers and helpers are forced inline into the dispatch switch; the peripheral model's rare
// work stays out of it.
#define TARX_FORCE [[gnu::always_inline]]
#define TARX_INLINE TARX_FORCE inline
#define TARX_OUT_OF_LINE [[gnu::noinline]]

// Where the peripherals stand in a run with the model on (see peripheral_events.h): the cycle
// count up to which the timers and the serial port have counted, always an instruction start,
// and whether that Advance asked the serial link for a byte and got none.
struct PeripheralClock {
  uint64_t seen = 0;
  bool link_asked = false;
};

// What one instruction works on. `pc` holds the instruction's address on entry and the next
// instruction's address when the handler returns (not yet reduced to 16 bits).
struct Core {
  const DecodedInstruction* d;  // the instruction's record: its operand bytes and fixed target
  bool targets_decoded;  // a run: d holds the target; a step: d holds only the operand bytes
  uint8_t* code;
  uint8_t* ram;   // InternalMemory
  uint8_t* xram;  // XdataMemory
  uint8_t* r;     // R0 of the current bank
  uint8_t* r_found = nullptr;  // R0 of the bank the last direct-writing instruction found
  uint32_t pc;
  RunVariables* run;
  uint64_t cycles;       // machine cycles since reset
  PeripheralState* per;  // the peripheral model's state (used only with the model on)
  SerialLink* link;
  PeripheralClock* clock;  // used only by the Go loop with the model on

  uint8_t B1() const { return d->b1; }
  uint8_t B2() const { return d->b2; }
  // The fixed target of jump, call or branch opcode `op` (a constant where handlers are
  // inlined): from the record in a run, worked out from the operands for a single step, which
  // decodes no more than it needs.
  uint32_t Target(unsigned op) const {
    if (targets_decoded) return d->target;
    switch (kTargetKinds[op]) {
      case TargetKind::kPage: return ((pc + 2) & 0xF800) | ((op >> 5) << 8) | d->b1;
      case TargetKind::kAbsolute: return d->b1 * 256u + d->b2;
      case TargetKind::kRelative1: return (pc + 2 + uint32_t(int32_t(int8_t(d->b1)))) & 0xFFFF;
      case TargetKind::kRelative2: return (pc + 3 + uint32_t(int32_t(int8_t(d->b2)))) & 0xFFFF;
      case TargetKind::kNone: break;
    }
    return 0;
  }
  uint8_t& A() { return ram[sfr::ACC]; }
  uint8_t& Psw() { return ram[sfr::PSW]; }
  uint8_t& Dir(unsigned address) { return ram[address]; }
  // Indirect address rule: 0x80-0xFF reach upper RAM at index + 0x80, never the SFRs.
  uint8_t& Ind(unsigned address) { return ram[address + (address & 0x80)]; }
  uint8_t& AtRi(unsigned op) { return Ind(r[op & 1]); }
  unsigned Dptr() const { return ram[sfr::DPH] * 256u + ram[sfr::DPL]; }
  bool Cy() { return Psw() & psw::CY; }
  TARX_FORCE void SetCy(bool on) {
    Psw() = uint8_t(on ? Psw() | psw::CY : Psw() & ~psw::CY);
  }

  static unsigned BitByte(unsigned bit) { return bit < 0x80 ? 0x20 + (bit >> 3) : bit & 0xF8; }
  TARX_FORCE bool GetBit(unsigned bit) { return (ram[BitByte(bit)] >> (bit & 7)) & 1; }
  TARX_FORCE void PutBit(unsigned bit, bool on) {
    uint8_t& byte = ram[BitByte(bit)];
    const uint8_t mask = uint8_t(1u << (bit & 7));
    byte = uint8_t(on ? byte | mask : byte & ~mask);
  }

  TARX_FORCE void Push(uint8_t value) {
    uint8_t& sp = ram[sfr::SP];
    sp = uint8_t(sp + 1);
    Ind(sp) = value;
  }
  TARX_FORCE uint8_t Pop() {
    uint8_t& sp = ram[sfr::SP];
    const uint8_t value = Ind(sp);
    sp = uint8_t(sp - 1);
    return value;
  }
  // Calls push the return address (low byte first) and note it for a step over.
  TARX_FORCE void Call(uint32_t target) {
    const uint32_t ret = pc & 0xFFFF;
    Push(uint8_t(ret));
    Push(uint8_t(ret >> 8));
    if (run->RunState.load(std::memory_order_relaxed) == kStepOver && run->StepTarget == -1)
      run->StepTarget = int32_t(ret);
    pc = target;
  }
};

// --- Flag helpers: one per family ---

constexpr uint8_t kArithFlags = psw::CY | psw::AC | psw::OV;

// ADD and ADDC: A <- A + y + ci with CY, AC and OV; other PSW bits untouched.
TARX_INLINE void AddToA(Core& c, unsigned y, unsigned ci) {
  const unsigned x = c.A();
  const bool cy = x + y + ci > 0xFF;
  const bool ac = (x & 0x0F) + (y & 0x0F) + ci > 0x0F;
  const bool ov = (((x & 0x7F) + (y & 0x7F) + ci) > 0x7F) != cy;
  c.A() = uint8_t(x + y + ci);
  c.Psw() = uint8_t((c.Psw() & ~kArithFlags) | (cy ? psw::CY : 0) | (ac ? psw::AC : 0) |
                    (ov ? psw::OV : 0));
}

// SUBB: A <- A - y - CY with CY, AC and OV (borrows); other PSW bits untouched.
TARX_INLINE void SubbFromA(Core& c, unsigned y) {
  const unsigned x = c.A(), ci = c.Cy() ? 1 : 0;
  const bool cy = x < y + ci;
  const bool ac = (x & 0x0F) < (y & 0x0F) + ci;
  const bool ov = ((x & 0x7F) < (y & 0x7F) + ci) != cy;
  c.A() = uint8_t(x - y - ci);
  c.Psw() = uint8_t((c.Psw() & ~kArithFlags) | (cy ? psw::CY : 0) | (ac ? psw::AC : 0) |
                    (ov ? psw::OV : 0));
}

// CJNE: CY <- first < second (unsigned); jump (rel = b2) when they differ.
TARX_INLINE void CompareJump(Core& c, unsigned op, uint8_t first, uint8_t second) {
  c.SetCy(first < second);
  c.pc = first != second ? c.Target(op) : c.pc + 3;
}

// --- Handlers (opcode, length, mnemonic) ---

// 00, 1, NOP; A5, 1, undefined (no operation)
TARX_INLINE void Nop(Core& c, unsigned) { c.pc += 1; }
// 01 21 .. E1, 2, AJMP addr11
TARX_INLINE void Ajmp(Core& c, unsigned op) { c.pc = c.Target(op); }
// 11 31 .. F1, 2, ACALL addr11
TARX_INLINE void Acall(Core& c, unsigned op) {
  const uint32_t target = c.Target(op);
  c.pc += 2;
  c.Call(target);
}
// 02, 3, LJMP addr16
TARX_INLINE void Ljmp(Core& c, unsigned op) { c.pc = c.Target(op); }
// 12, 3, LCALL addr16
TARX_INLINE void Lcall(Core& c, unsigned op) {
  const uint32_t target = c.Target(op);
  c.pc += 3;
  c.Call(target);
}
// 22, 1, RET; 32, 1, RETI (the same here; with the peripheral model RETI also ends the
// interrupt level in service, see AfterInstruction)
TARX_INLINE void Ret(Core& c, unsigned) {
  const uint8_t high = c.Pop();
  const uint8_t low = c.Pop();
  c.pc = high * 256u + low;
}
// 80, 2, SJMP rel
TARX_INLINE void Sjmp(Core& c, unsigned op) { c.pc = c.Target(op); }
// 73, 1, JMP @A+DPTR
TARX_INLINE void JmpAtADptr(Core& c, unsigned) { c.pc = c.A() + c.Dptr(); }
// 40 JC / 50 JNC / 60 JZ / 70 JNZ, 2, rel
TARX_INLINE void JumpIf(Core& c, unsigned op, bool taken) {
  c.pc = taken ? c.Target(op) : c.pc + 2;
}
TARX_INLINE void Jc(Core& c, unsigned op) { JumpIf(c, op, c.Cy()); }
TARX_INLINE void Jnc(Core& c, unsigned op) { JumpIf(c, op, !c.Cy()); }
TARX_INLINE void Jz(Core& c, unsigned op) { JumpIf(c, op, c.A() == 0); }
TARX_INLINE void Jnz(Core& c, unsigned op) { JumpIf(c, op, c.A() != 0); }
// 20 JB / 30 JNB / 10 JBC, 3, bit,rel
TARX_INLINE void Jb(Core& c, unsigned op) { c.pc = c.GetBit(c.B1()) ? c.Target(op) : c.pc + 3; }
TARX_INLINE void Jnb(Core& c, unsigned op) { c.pc = c.GetBit(c.B1()) ? c.pc + 3 : c.Target(op); }
TARX_INLINE void Jbc(Core& c, unsigned op) {
  const uint8_t bit = c.B1();
  if (c.GetBit(bit)) {
    c.PutBit(bit, false);
    c.pc = c.Target(op);
  } else {
    c.pc += 3;
  }
}
// B4, 3, CJNE A,#d,rel
TARX_INLINE void CjneAImm(Core& c, unsigned op) { CompareJump(c, op, c.A(), c.B1()); }
// B5, 3, CJNE A,dir,rel
TARX_INLINE void CjneADir(Core& c, unsigned op) { CompareJump(c, op, c.A(), c.Dir(c.B1())); }
// B6-B7, 3, CJNE @Ri,#d,rel
TARX_INLINE void CjneAtRiImm(Core& c, unsigned op) { CompareJump(c, op, c.AtRi(op), c.B1()); }
// B8-BF, 3, CJNE Rn,#d,rel
TARX_INLINE void CjneRnImm(Core& c, unsigned op) { CompareJump(c, op, c.r[op & 7], c.B1()); }
// D8-DF, 2, DJNZ Rn,rel
TARX_INLINE void DjnzRn(Core& c, unsigned op) {
  c.pc = --c.r[op & 7] != 0 ? c.Target(op) : c.pc + 2;
}
// D5, 3, DJNZ dir,rel
TARX_INLINE void DjnzDir(Core& c, unsigned op) {
  c.pc = --c.Dir(c.B1()) != 0 ? c.Target(op) : c.pc + 3;
}

// E8-EF, 1, MOV A,Rn
TARX_INLINE void MovARn(Core& c, unsigned op) { c.A() = c.r[op & 7], c.pc += 1; }
// E5, 2, MOV A,dir
TARX_INLINE void MovADir(Core& c, unsigned) { c.A() = c.Dir(c.B1()), c.pc += 2; }
// E6-E7, 1, MOV A,@Ri
TARX_INLINE void MovAAtRi(Core& c, unsigned op) { c.A() = c.AtRi(op), c.pc += 1; }
// 74, 2, MOV A,#d
TARX_INLINE void MovAImm(Core& c, unsigned) { c.A() = c.B1(), c.pc += 2; }
// F8-FF, 1, MOV Rn,A
TARX_INLINE void MovRnA(Core& c, unsigned op) { c.r[op & 7] = c.A(), c.pc += 1; }
// F5, 2, MOV dir,A
TARX_INLINE void MovDirA(Core& c, unsigned) { c.Dir(c.B1()) = c.A(), c.pc += 2; }
// F6-F7, 1, MOV @Ri,A
TARX_INLINE void MovAtRiA(Core& c, unsigned op) { c.AtRi(op) = c.A(), c.pc += 1; }
// A8-AF, 2, MOV Rn,dir
TARX_INLINE void MovRnDir(Core& c, unsigned op) { c.r[op & 7] = c.Dir(c.B1()), c.pc += 2; }
// 78-7F, 2, MOV Rn,#d
TARX_INLINE void MovRnImm(Core& c, unsigned op) { c.r[op & 7] = c.B1(), c.pc += 2; }
// 88-8F, 2, MOV dir,Rn
TARX_INLINE void MovDirRn(Core& c, unsigned op) { c.Dir(c.B1()) = c.r[op & 7], c.pc += 2; }
// 86-87, 2, MOV dir,@Ri
TARX_INLINE void MovDirAtRi(Core& c, unsigned op) { c.Dir(c.B1()) = c.AtRi(op), c.pc += 2; }
// 75, 3, MOV dir,#d
TARX_INLINE void MovDirImm(Core& c, unsigned) { c.Dir(c.B1()) = c.B2(), c.pc += 3; }
// 85, 3, MOV dir,dir (b1 source, b2 destination)
TARX_INLINE void MovDirDir(Core& c, unsigned) { c.Dir(c.B2()) = c.Dir(c.B1()), c.pc += 3; }
// A6-A7, 2, MOV @Ri,dir
TARX_INLINE void MovAtRiDir(Core& c, unsigned op) { c.AtRi(op) = c.Dir(c.B1()), c.pc += 2; }
// 76-77, 2, MOV @Ri,#d
TARX_INLINE void MovAtRiImm(Core& c, unsigned op) { c.AtRi(op) = c.B1(), c.pc += 2; }
// 90, 3, MOV DPTR,#d16
TARX_INLINE void MovDptrImm(Core& c, unsigned) {
  c.ram[sfr::DPH] = c.B1();
  c.ram[sfr::DPL] = c.B2();
  c.pc += 3;
}
// 93, 1, MOVC A,@A+DPTR
TARX_INLINE void MovcADptr(Core& c, unsigned) {
  c.A() = c.code[(c.A() + c.Dptr()) & 0xFFFF];
  c.pc += 1;
}
// 83, 1, MOVC A,@A+PC
TARX_INLINE void MovcAPc(Core& c, unsigned) {
  c.pc += 1;
  c.A() = c.code[(c.pc + c.A()) & 0xFFFF];
}
// E0, 1, MOVX A,@DPTR
TARX_INLINE void MovxADptr(Core& c, unsigned) { c.A() = c.xram[c.Dptr()], c.pc += 1; }
// F0, 1, MOVX @DPTR,A
TARX_INLINE void MovxDptrA(Core& c, unsigned) { c.xram[c.Dptr()] = c.A(), c.pc += 1; }
// E2-E3, 1, MOVX A,@Ri (P2 supplies the high address byte)
TARX_INLINE void MovxAAtRi(Core& c, unsigned op) {
  c.A() = c.xram[c.ram[sfr::P2] * 256u + c.r[op & 1]], c.pc += 1;
}
// F2-F3, 1, MOVX @Ri,A
TARX_INLINE void MovxAtRiA(Core& c, unsigned op) {
  c.xram[c.ram[sfr::P2] * 256u + c.r[op & 1]] = c.A(), c.pc += 1;
}
// C0, 2, PUSH dir (the source is read after SP moved)
TARX_INLINE void Push(Core& c, unsigned) {
  const uint8_t address = c.B1();
  uint8_t& sp = c.ram[sfr::SP];
  sp = uint8_t(sp + 1);
  c.Ind(sp) = c.Dir(address);
  c.pc += 2;
}
// D0, 2, POP dir
TARX_INLINE void Pop(Core& c, unsigned) {
  const uint8_t address = c.B1();
  uint8_t& sp = c.ram[sfr::SP];
  c.Dir(address) = c.Ind(sp);
  sp = uint8_t(sp - 1);
  c.pc += 2;
}
TARX_INLINE void Exchange(uint8_t& a, uint8_t& b) {
  const uint8_t t = a;
  a = b;
  b = t;
}
// C8-CF, 1, XCH A,Rn
TARX_INLINE void XchARn(Core& c, unsigned op) { Exchange(c.A(), c.r[op & 7]), c.pc += 1; }
// C5, 2, XCH A,dir
TARX_INLINE void XchADir(Core& c, unsigned) { Exchange(c.A(), c.Dir(c.B1())), c.pc += 2; }
// C6-C7, 1, XCH A,@Ri
TARX_INLINE void XchAAtRi(Core& c, unsigned op) { Exchange(c.A(), c.AtRi(op)), c.pc += 1; }
// D6-D7, 1, XCHD A,@Ri
TARX_INLINE void XchdAAtRi(Core& c, unsigned op) {
  uint8_t& a = c.A();
  uint8_t& m = c.AtRi(op);
  const uint8_t low_a = a & 0x0F;
  a = uint8_t((a & 0xF0) | (m & 0x0F));
  m = uint8_t((m & 0xF0) | low_a);
  c.pc += 1;
}
// C4, 1, SWAP A
TARX_INLINE void SwapA(Core& c, unsigned) {
  c.A() = uint8_t((c.A() << 4) | (c.A() >> 4));
  c.pc += 1;
}

// 24 / 25 / 26-27 / 28-2F, 2 / 2 / 1 / 1, ADD A,#d / dir / @Ri / Rn
TARX_INLINE void AddImm(Core& c, unsigned) { AddToA(c, c.B1(), 0), c.pc += 2; }
TARX_INLINE void AddDir(Core& c, unsigned) { AddToA(c, c.Dir(c.B1()), 0), c.pc += 2; }
TARX_INLINE void AddAtRi(Core& c, unsigned op) { AddToA(c, c.AtRi(op), 0), c.pc += 1; }
TARX_INLINE void AddRn(Core& c, unsigned op) { AddToA(c, c.r[op & 7], 0), c.pc += 1; }
// 34 / 35 / 36-37 / 38-3F, 2 / 2 / 1 / 1, ADDC A,#d / dir / @Ri / Rn
TARX_INLINE void AddcImm(Core& c, unsigned) { AddToA(c, c.B1(), c.Cy()), c.pc += 2; }
TARX_INLINE void AddcDir(Core& c, unsigned) { AddToA(c, c.Dir(c.B1()), c.Cy()), c.pc += 2; }
TARX_INLINE void AddcAtRi(Core& c, unsigned op) { AddToA(c, c.AtRi(op), c.Cy()), c.pc += 1; }
TARX_INLINE void AddcRn(Core& c, unsigned op) { AddToA(c, c.r[op & 7], c.Cy()), c.pc += 1; }
// 94 / 95 / 96-97 / 98-9F, 2 / 2 / 1 / 1, SUBB A,#d / dir / @Ri / Rn
TARX_INLINE void SubbImm(Core& c, unsigned) { SubbFromA(c, c.B1()), c.pc += 2; }
TARX_INLINE void SubbDir(Core& c, unsigned) { SubbFromA(c, c.Dir(c.B1())), c.pc += 2; }
TARX_INLINE void SubbAtRi(Core& c, unsigned op) { SubbFromA(c, c.AtRi(op)), c.pc += 1; }
TARX_INLINE void SubbRn(Core& c, unsigned op) { SubbFromA(c, c.r[op & 7]), c.pc += 1; }
// 04 / 05 / 06-07 / 08-0F, 1 / 2 / 1 / 1, INC A / dir / @Ri / Rn
TARX_INLINE void IncA(Core& c, unsigned) { ++c.A(), c.pc += 1; }
TARX_INLINE void IncDir(Core& c, unsigned) { ++c.Dir(c.B1()), c.pc += 2; }
TARX_INLINE void IncAtRi(Core& c, unsigned op) { ++c.AtRi(op), c.pc += 1; }
TARX_INLINE void IncRn(Core& c, unsigned op) { ++c.r[op & 7], c.pc += 1; }
// 14 / 15 / 16-17 / 18-1F, 1 / 2 / 1 / 1, DEC A / dir / @Ri / Rn
TARX_INLINE void DecA(Core& c, unsigned) { --c.A(), c.pc += 1; }
TARX_INLINE void DecDir(Core& c, unsigned) { --c.Dir(c.B1()), c.pc += 2; }
TARX_INLINE void DecAtRi(Core& c, unsigned op) { --c.AtRi(op), c.pc += 1; }
TARX_INLINE void DecRn(Core& c, unsigned op) { --c.r[op & 7], c.pc += 1; }
// A3, 1, INC DPTR
TARX_INLINE void IncDptr(Core& c, unsigned) {
  if (++c.ram[sfr::DPL] == 0) ++c.ram[sfr::DPH];
  c.pc += 1;
}
// A4, 1, MUL AB
TARX_INLINE void MulAB(Core& c, unsigned) {
  const unsigned product = c.A() * unsigned(c.ram[sfr::B]);
  c.A() = uint8_t(product);
  c.ram[sfr::B] = uint8_t(product >> 8);
  c.Psw() = uint8_t((c.Psw() & ~(psw::CY | psw::OV)) | (product > 0xFF ? psw::OV : 0));
  c.pc += 1;
}
// 84, 1, DIV AB (B = 0: OV set, A and B kept)
TARX_INLINE void DivAB(Core& c, unsigned) {
  const uint8_t divisor = c.ram[sfr::B];
  uint8_t flags = 0;
  if (divisor == 0) {
    flags = psw::OV;
  } else {
    const uint8_t x = c.A();
    c.A() = uint8_t(x / divisor);
    c.ram[sfr::B] = uint8_t(x % divisor);
  }
  c.Psw() = uint8_t((c.Psw() & ~(psw::CY | psw::OV)) | flags);
  c.pc += 1;
}
// D4, 1, DA A (CY is only ever set; AC is left as it was, as on the chip)
TARX_INLINE void DaA(Core& c, unsigned) {
  unsigned lo = c.A() & 0x0F, hi = c.A() >> 4;
  bool k = c.Psw() & psw::AC, cy = c.Cy();
  if (lo > 9 || k) {
    lo += 6;
    k = lo > 15;
    lo &= 0x0F;
  }
  if (k && ++hi > 15) hi &= 0x0F, cy = true;
  if (hi > 9 || cy) {
    hi += 6;
    if (hi > 15) hi &= 0x0F, cy = true;
  }
  c.A() = uint8_t(hi * 16 + lo);
  if (cy) c.SetCy(true);
  c.pc += 1;
}

// ORL / ANL / XRL: the operation as a type, the operand form as a handler.
struct Or {
  static uint8_t Do(uint8_t a, uint8_t b) { return a | b; }
};
struct And {
  static uint8_t Do(uint8_t a, uint8_t b) { return a & b; }
};
struct Xor {
  static uint8_t Do(uint8_t a, uint8_t b) { return a ^ b; }
};
// 42 / 52 / 62, 2, ORL / ANL / XRL dir,A
template <class L>
TARX_INLINE void LogicDirA(Core& c, unsigned) {
  uint8_t& d = c.Dir(c.B1());
  d = L::Do(d, c.A());
  c.pc += 2;
}
// 43 / 53 / 63, 3, ORL / ANL / XRL dir,#d (the immediate is b2)
template <class L>
TARX_INLINE void LogicDirImm(Core& c, unsigned) {
  uint8_t& d = c.Dir(c.B1());
  d = L::Do(d, c.B2());
  c.pc += 3;
}
// 44 / 54 / 64, 2, ORL / ANL / XRL A,#d
template <class L>
TARX_INLINE void LogicAImm(Core& c, unsigned) { c.A() = L::Do(c.A(), c.B1()), c.pc += 2; }
// 45 / 55 / 65, 2, ORL / ANL / XRL A,dir
template <class L>
TARX_INLINE void LogicADir(Core& c, unsigned) { c.A() = L::Do(c.A(), c.Dir(c.B1())), c.pc += 2; }
// 46-47 / 56-57 / 66-67, 1, ORL / ANL / XRL A,@Ri
template <class L>
TARX_INLINE void LogicAAtRi(Core& c, unsigned op) { c.A() = L::Do(c.A(), c.AtRi(op)), c.pc += 1; }
// 48-4F / 58-5F / 68-6F, 1, ORL / ANL / XRL A,Rn
template <class L>
TARX_INLINE void LogicARn(Core& c, unsigned op) { c.A() = L::Do(c.A(), c.r[op & 7]), c.pc += 1; }

// E4, 1, CLR A
TARX_INLINE void ClrA(Core& c, unsigned) { c.A() = 0, c.pc += 1; }
// F4, 1, CPL A
TARX_INLINE void CplA(Core& c, unsigned) { c.A() = uint8_t(~c.A()), c.pc += 1; }
// 23, 1, RL A
TARX_INLINE void RlA(Core& c, unsigned) { c.A() = uint8_t((c.A() << 1) | (c.A() >> 7)), c.pc += 1; }
// 03, 1, RR A
TARX_INLINE void RrA(Core& c, unsigned) { c.A() = uint8_t((c.A() >> 1) | (c.A() << 7)), c.pc += 1; }
// 33, 1, RLC A
TARX_INLINE void RlcA(Core& c, unsigned) {
  const uint8_t a = c.A();
  c.A() = uint8_t((a << 1) | (c.Cy() ? 1 : 0));
  c.SetCy(a & 0x80);
  c.pc += 1;
}
// 13, 1, RRC A
TARX_INLINE void RrcA(Core& c, unsigned) {
  const uint8_t a = c.A();
  c.A() = uint8_t((a >> 1) | (c.Cy() ? 0x80 : 0));
  c.SetCy(a & 1);
  c.pc += 1;
}
// C3 / D3 / B3, 1, CLR C / SETB C / CPL C
TARX_INLINE void ClrC(Core& c, unsigned) { c.SetCy(false), c.pc += 1; }
TARX_INLINE void SetbC(Core& c, unsigned) { c.SetCy(true), c.pc += 1; }
TARX_INLINE void CplC(Core& c, unsigned) { c.SetCy(!c.Cy()), c.pc += 1; }
// C2 / D2 / B2, 2, CLR bit / SETB bit / CPL bit
TARX_INLINE void ClrBit(Core& c, unsigned) { c.PutBit(c.B1(), false), c.pc += 2; }
TARX_INLINE void SetbBit(Core& c, unsigned) { c.PutBit(c.B1(), true), c.pc += 2; }
TARX_INLINE void CplBit(Core& c, unsigned) {
  const uint8_t bit = c.B1();
  c.PutBit(bit, !c.GetBit(bit));
  c.pc += 2;
}
// A2 / 92, 2, MOV C,bit / MOV bit,C
TARX_INLINE void MovCBit(Core& c, unsigned) { c.SetCy(c.GetBit(c.B1())), c.pc += 2; }
TARX_INLINE void MovBitC(Core& c, unsigned) { c.PutBit(c.B1(), c.Cy()), c.pc += 2; }
// 72 / A0, 2, ORL C,bit / ORL C,/bit
TARX_INLINE void OrlCBit(Core& c, unsigned) { c.SetCy(c.Cy() || c.GetBit(c.B1())), c.pc += 2; }
TARX_INLINE void OrlCNotBit(Core& c, unsigned) { c.SetCy(c.Cy() || !c.GetBit(c.B1())), c.pc += 2; }
// 82 / B0, 2, ANL C,bit / ANL C,/bit
TARX_INLINE void AnlCBit(Core& c, unsigned) { c.SetCy(c.Cy() && c.GetBit(c.B1())), c.pc += 2; }
TARX_INLINE void AnlCNotBit(Core& c, unsigned) { c.SetCy(c.Cy() && !c.GetBit(c.B1())), c.pc += 2; }

using Handler = void (*)(Core&, unsigned);

// The opcode map, row by row (high nibble), eight registers to a row's right half.
#define RN8(f) f, f, f, f, f, f, f, f
constexpr Handler kHandlers[256] = {
    // 0x
    Nop, Ajmp, Ljmp, RrA, IncA, IncDir, IncAtRi, IncAtRi, RN8(IncRn),
    // 1x
    Jbc, Acall, Lcall, RrcA, DecA, DecDir, DecAtRi, DecAtRi, RN8(DecRn),
    // 2x
    Jb, Ajmp, Ret, RlA, AddImm, AddDir, AddAtRi, AddAtRi, RN8(AddRn),
    // 3x
    Jnb, Acall, Ret, RlcA, AddcImm, AddcDir, AddcAtRi, AddcAtRi, RN8(AddcRn),
    // 4x
    Jc, Ajmp, LogicDirA<Or>, LogicDirImm<Or>, LogicAImm<Or>, LogicADir<Or>, LogicAAtRi<Or>,
    LogicAAtRi<Or>, RN8(LogicARn<Or>),
    // 5x
    Jnc, Acall, LogicDirA<And>, LogicDirImm<And>, LogicAImm<And>, LogicADir<And>,
    LogicAAtRi<And>, LogicAAtRi<And>, RN8(LogicARn<And>),
    // 6x
    Jz, Ajmp, LogicDirA<Xor>, LogicDirImm<Xor>, LogicAImm<Xor>, LogicADir<Xor>,
    LogicAAtRi<Xor>, LogicAAtRi<Xor>, RN8(LogicARn<Xor>),
    // 7x
    Jnz, Acall, OrlCBit, JmpAtADptr, MovAImm, MovDirImm, MovAtRiImm, MovAtRiImm, RN8(MovRnImm),
    // 8x
    Sjmp, Ajmp, AnlCBit, MovcAPc, DivAB, MovDirDir, MovDirAtRi, MovDirAtRi, RN8(MovDirRn),
    // 9x
    MovDptrImm, Acall, MovBitC, MovcADptr, SubbImm, SubbDir, SubbAtRi, SubbAtRi, RN8(SubbRn),
    // Ax
    OrlCNotBit, Ajmp, MovCBit, IncDptr, MulAB, Nop, MovAtRiDir, MovAtRiDir, RN8(MovRnDir),
    // Bx
    AnlCNotBit, Acall, CplBit, CplC, CjneAImm, CjneADir, CjneAtRiImm, CjneAtRiImm,
    RN8(CjneRnImm),
    // Cx
    Push, Ajmp, ClrBit, ClrC, SwapA, XchADir, XchAAtRi, XchAAtRi, RN8(XchARn),
    // Dx
    Pop, Acall, SetbBit, SetbC, DaA, DjnzDir, XchdAAtRi, XchdAAtRi, RN8(DjnzRn),
    // Ex
    MovxADptr, Ajmp, MovxAAtRi, MovxAAtRi, ClrA, MovADir, MovAAtRi, MovAAtRi, RN8(MovARn),
    // Fx
    MovxDptrA, Acall, MovxAtRiA, MovxAtRiA, CplA, MovDirA, MovAtRiA, MovAtRiA, RN8(MovRnA),
};
#undef RN8

TARX_INLINE uint8_t EvenParity(uint8_t value) { return uint8_t(__builtin_parity(value)); }

// On the chip P is always the even parity of ACC, whatever wrote ACC or PSW.
TARX_INLINE void UpdateParity(Core& c) {
  c.Psw() = uint8_t((c.Psw() & ~psw::P) | EvenParity(c.A()));
}

// Opcodes that change neither ACC nor PSW: they write only Rn, @Ri (never an SFR), XDATA, the
// stack, DPTR or the carry, or only move the PC. After all others P is refreshed.
constexpr bool KeepsParity(int op) {
  const int low = op & 0x0F, high = op >> 4;
  if (low == 0x01) return true;  // AJMP, ACALL
  if (low >= 8 && (high == 0x0 || high == 0x1 || high == 0x7 || high == 0xA || high == 0xB ||
                   high == 0xD || high == 0xF))
    return true;  // INC/DEC Rn, MOV Rn,#d, MOV Rn,dir, CJNE Rn, DJNZ Rn, MOV Rn,A
  if ((low == 6 || low == 7) && (high == 0x0 || high == 0x1 || high == 0x7 || high == 0xA ||
                                 high == 0xB || high == 0xF))
    return true;  // INC/DEC @Ri, MOV @Ri,#d, MOV @Ri,dir, CJNE @Ri, MOV @Ri,A
  switch (op) {
    case 0x00: case 0x02: case 0x12: case 0x22: case 0x32: case 0x20: case 0x30: case 0x40:
    case 0x50: case 0x60: case 0x70: case 0x80: case 0x73: case 0xB4: case 0xB5: case 0x90:
    case 0xA3: case 0xC3: case 0xD3: case 0xB3: case 0xA2: case 0x72: case 0x82: case 0xA0:
    case 0xB0: case 0xC0: case 0xF0: case 0xF2: case 0xF3: case 0xA5:
      return true;
    default:
      return false;
  }
}

// Machine cycles by opcode, for the peripherals.
constexpr auto kOpcodeCycles = [] {
  std::array<uint8_t, 256> cycles{};
  for (int op = 0; op < 256; ++op) cycles[op] = kOpcodeTable[op].cycles;
  return cycles;
}();

// The direct address an instruction writes, if any, by where its operand sits: the byte after
// the opcode, the one after that (MOV dir,dir), or the byte holding the bit addressed by b1.
enum class WrittenOperand { kNone, kDirect1, kDirect2, kBitByte1 };
constexpr WrittenOperand WrittenOf(int op) {
  switch (op) {
    case 0x05: case 0x15: case 0x42: case 0x43: case 0x52: case 0x53: case 0x62: case 0x63:
    case 0x75: case 0x86: case 0x87: case 0xC5: case 0xD0: case 0xD5: case 0xF5:
      return WrittenOperand::kDirect1;
    case 0x85:
      return WrittenOperand::kDirect2;
    case 0x10: case 0x92: case 0xB2: case 0xC2: case 0xD2:
      return WrittenOperand::kBitByte1;
    default:
      return (op & 0xF8) == 0x88 ? WrittenOperand::kDirect1 : WrittenOperand::kNone;
  }
}

// The direct address (0x80 and above: an SFR) that opcode `op`, which started at `start`, wrote;
// 0 when it wrote none.
template <int op>
TARX_INLINE unsigned WrittenSfr(const Core& c, uint32_t start) {
  constexpr WrittenOperand kWritten = WrittenOf(op);
  unsigned address = 0;
  if constexpr (kWritten == WrittenOperand::kDirect1)
    address = c.code[(start + 1) & 0xFFFF];
  else if constexpr (kWritten == WrittenOperand::kBitByte1)
    address = Core::BitByte(c.code[(start + 1) & 0xFFFF]);
  else if constexpr (kWritten == WrittenOperand::kDirect2)
    address = c.code[(start + 2) & 0xFFFF];
  return address >= 0x80 ? address : 0;
}

// The vectoring to an interrupt routine: an LCALL of two cycles to `vector` after the
// instruction. Recording, it first notes in `interrupt` what it overwrites (SP, the two stack
// bytes) and the return address.
template <bool kRecord>
TARX_INLINE void EnterInterrupt(Core& c, unsigned vector, [[maybe_unused]] uint8_t* interrupt) {
  const uint32_t ret = c.pc & 0xFFFF;
  if constexpr (kRecord) {
    const unsigned sp = c.ram[sfr::SP];
    interrupt[0] = uint8_t(sp);
    interrupt[1] = c.Ind((sp + 1) & 0xFF);
    interrupt[2] = c.Ind((sp + 2) & 0xFF);
    interrupt[3] = uint8_t(ret);
    interrupt[4] = uint8_t(ret >> 8);
  }
  c.Push(uint8_t(ret));
  c.Push(uint8_t(ret >> 8));
  c.pc = vector;
  c.cycles += 2;
}

// With the peripheral model on, after opcode `op`: the side effects of the SFR it wrote (0 none),
// RETI's end of level, the pins, and the poll, which may vector to an interrupt routine (a
// two-cycle LCALL). The instruction's cycles reach the timers and the serial port when the next
// instruction starts. Returns whether it vectored; recording, it first notes in `interrupt` what
// the vectoring overwrites (SP, the two stack bytes) and the return address.
template <bool kRecord>
TARX_INLINE bool AfterInstruction(Core& c, unsigned op, unsigned written_sfr,
                                  [[maybe_unused]] uint8_t* interrupt) {
  if (written_sfr) [[unlikely]]
    peripherals::DirectWritten(c.ram, *c.per, written_sfr);
  if (op == 0x32) [[unlikely]]
    peripherals::EndInterruptLevel(*c.per);
  peripherals::SeePins(c.ram, *c.per);
  const unsigned vector = peripherals::PollInterrupts(c.ram, *c.per);
  if (vector) [[unlikely]] {
    EnterInterrupt<kRecord>(c, vector, interrupt);
    c.per->cycles_due = uint8_t(c.per->cycles_due + 2);
    return true;
  }
  return false;
}

// Only a direct or bit write can change RS0/RS1 (indirect addresses never reach PSW), so a
// loop can look the register bank up again after those opcodes alone.
template <int op>
TARX_INLINE void FollowBank(Core& c) {
  if constexpr (WrittenOf(op) != WrittenOperand::kNone) {
    c.r_found = c.r;
    c.r = c.ram + (c.Psw() & 0x18);
  }
}

// A switch with one case per opcode calling its table entry: each call has a constant target,
// so the handler is inlined (measured about 30% faster than an indirect call through the table).
// While the history records, the opcode's undo record is written first, at `log`, and finished
// once it ran. Every case adds the opcode's cycles from the opcode table as a constant; with the
// peripheral model it notes the SFR the opcode wrote.
#define CASE1(n)                                                                        \
  case (n):                                                                             \
    if constexpr (kRecord) log = undo::Record<(n)>(log, c.code, c.ram, c.xram, c.r, c.pc); \
    kHandlers[(n)](c, (n));                                                             \
    FollowBank<(n)>(c);                                                                 \
    if constexpr (!KeepsParity(n)) UpdateParity(c);                                     \
    if constexpr (kRecord)                                                              \
      log = undo::Finish<(n)>(log, start, c.pc, kOpcodeTable[(n)].length);              \
    c.cycles += kOpcodeTable[(n)].cycles;                                               \
    if constexpr (kModel) written = WrittenSfr<(n)>(c, start);                          \
    break;
#define CASE4(n) CASE1(n) CASE1((n) + 1) CASE1((n) + 2) CASE1((n) + 3)
#define CASE16(n) CASE4(n) CASE4((n) + 4) CASE4((n) + 8) CASE4((n) + 12)
#define CASE64(n) CASE16(n) CASE16((n) + 16) CASE16((n) + 32) CASE16((n) + 48)

// One instruction, with P right afterwards provided it was right before; with kRecord its undo
// record goes first, with kModel the peripherals follow it. Recording with the model, the
// watched bytes are taken before the timers advance and the model record follows (see
// undo_record.h); the cycle counter is kept current for the serial journal. (The Go loop runs
// the model by events instead; this is the single step's form.)
template <bool kRecord, bool kModel>
TARX_INLINE void Step(Core& c, unsigned op, [[maybe_unused]] uint8_t*& log) {
  [[maybe_unused]] const uint32_t start = c.pc;
  [[maybe_unused]] unsigned written = 0;
  [[maybe_unused]] undo::ModelBefore before;
  if constexpr (kRecord && kModel) {
    c.per->cycles = c.cycles;
    undo::TakeModelBefore(before, c.ram, *c.per);
  }
  if constexpr (kModel) {
    peripherals::Advance(c.ram, *c.per, c.link, c.per->cycles_due);
    if (c.per->counted_to != c.cycles) c.per->counted_to = c.cycles;
    if (c.per->lazy) c.per->lazy = 0;
  }
  switch (op) {
    CASE64(0x00)
    CASE64(0x40)
    CASE64(0x80)
    CASE64(0xC0)
  }
  if constexpr (kModel) {
    if (c.per->cycles_due != kOpcodeCycles[op]) c.per->cycles_due = kOpcodeCycles[op];
    [[maybe_unused]] uint8_t interrupt[undo::kModelInterruptBytes];
    [[maybe_unused]] const bool vectored = AfterInstruction<kRecord>(c, op, written, interrupt);
    if constexpr (kRecord) {
      undo::ModelBefore now;
      log = undo::FinishModel(log, before, c.ram, *c.per, written, vectored, interrupt, now);
    }
  }
}

// --- The Go loop's peripherals by events ---

// Brings the timers and the serial port to the start of the instruction at `start` cycles: one
// Advance for all the cycles since the last one.
TARX_OUT_OF_LINE void HandOverCycles(uint8_t* ram, PeripheralState& p, SerialLink* link,
                                     PeripheralClock& clock, uint64_t start) {
  if (clock.seen == start) return;  // done for this instruction already
  const bool waiting = peripherals::ReceiverWaiting(ram, p, link);
  uint64_t n = start - clock.seen;
  for (; n > 0xFFFF; n -= 0xFFFF) peripherals::Advance(ram, p, link, 0xFFFF);
  peripherals::Advance(ram, p, link, unsigned(n));
  clock.seen = start;
  clock.link_asked = waiting && !p.rx_busy;
  p.counted_to = start;
}

// A hand-over where no instruction is looked after: before an instruction that touches a
// peripheral SFR (recording, with its hand-over record at `log`). The serial journal of a
// recording run reads the cycle counter, which is set to the instruction start meanwhile.
template <bool kRecord>
TARX_OUT_OF_LINE uint8_t* HandOverAt(uint8_t* ram, PeripheralState& p, SerialLink* link,
                                     PeripheralClock& clock, uint64_t start, uint8_t* log) {
  if constexpr (kRecord) {
    if (clock.seen == start) return log;
    undo::ModelBefore before;
    undo::TakeModelBefore(before, ram, p);
    const uint64_t cycles = p.cycles;
    p.cycles = start;
    HandOverCycles(ram, p, link, clock, start);
    p.cycles = cycles;
    return undo::PutModelChanges(log, before, ram, p, undo::kHandOverHead, false, nullptr);
  } else {
    HandOverCycles(ram, p, link, clock, start);
    return log;
  }
}

// Where a run starts: the cycles a single step would hand over first (recording, the stretch
// that follows is lazy).
template <bool kRecord>
TARX_OUT_OF_LINE uint8_t* StartCounts(uint8_t* ram, PeripheralState& p, SerialLink* link,
                                      PeripheralClock& clock, uint64_t cycles, uint8_t* log) {
  [[maybe_unused]] undo::ModelBefore before;
  if constexpr (kRecord) undo::TakeModelBefore(before, ram, p);
  peripherals::Advance(ram, p, link, p.cycles_due);
  clock.seen = cycles;
  clock.link_asked = false;
  p.counted_to = cycles;
  if constexpr (kRecord) {
    p.lazy = 1;
    log = undo::PutModelChanges(log, before, ram, p, undo::kHandOverHead, false, nullptr);
  }
  return log;
}

// Leaves the counts as a single step would after the instruction that started at `start`, the
// machine at `cycles`: where a run stops (`stop`) and, recording, where a block of the history
// ends, so that its checkpoints are exact too.
template <bool kRecord>
TARX_OUT_OF_LINE uint8_t* SettleCounts(uint8_t* ram, PeripheralState& p, SerialLink* link,
                                       PeripheralClock& clock, uint64_t start, uint64_t cycles,
                                       uint8_t* log, bool stop) {
  [[maybe_unused]] undo::ModelBefore before;
  if constexpr (kRecord) {
    undo::TakeModelBefore(before, ram, p);
    p.cycles = start;
  }
  HandOverCycles(ram, p, link, clock, start);
  p.cycles = cycles;
  p.cycles_due = uint8_t(cycles - start);
  if (stop) p.lazy = 0;
  if constexpr (kRecord)
    log = undo::PutModelChanges(log, before, ram, p, undo::kHandOverHead, false, nullptr);
  return log;
}

// What the model's look after an instruction leaves: the PC and cycle count (changed when it
// vectored), the cycle count from which the next instruction start is looked at again, and
// where the log goes on.
struct Look {
  uint32_t pc;
  uint64_t cycles;
  uint64_t next;
  bool vectored;
  uint8_t* log;  // recording: the end of the look record
};

// The direct address (0x80 and above: an SFR) that the instruction at `start` wrote, 0 for none.
unsigned WrittenSfrAt(const uint8_t* code, uint32_t start) {
  const unsigned op = code[start & 0xFFFF];
  const uint8_t b1 = code[(start + 1) & 0xFFFF], b2 = code[(start + 2) & 0xFFFF];
  unsigned address = 0;
  switch (WrittenOf(int(op))) {
    case WrittenOperand::kDirect1: address = b1; break;
    case WrittenOperand::kDirect2: address = b2; break;
    case WrittenOperand::kBitByte1: address = Core::BitByte(b1); break;
    case WrittenOperand::kNone: break;
  }
  return address >= 0x80 ? address : 0;
}

// After the instruction that started at `start_pc` and `start` cycles, where a single step would
// look: the cycles before it are handed over, then what AfterInstruction does. Recording, the
// look record goes to `*log`, and the serial link is asked at every look while the receiver
// waits, as single steps ask it (the journal then gives back each byte in its cycle).
template <bool kRecord>
TARX_OUT_OF_LINE Look LookAfter(Core c, uint32_t start_pc, uint64_t start,
                                [[maybe_unused]] uint8_t* log) {
  PeripheralState& p = *c.per;
  [[maybe_unused]] undo::ModelBefore before;
  [[maybe_unused]] uint8_t interrupt[undo::kModelInterruptBytes];
  if constexpr (kRecord) {
    undo::TakeModelBefore(before, c.ram, p);
    p.cycles = start;
  }
  HandOverCycles(c.ram, p, c.link, *c.clock, start);
  const unsigned written = WrittenSfrAt(c.code, start_pc);
  if (written) peripherals::DirectWritten(c.ram, p, written);
  if (c.code[start_pc & 0xFFFF] == 0x32) peripherals::EndInterruptLevel(p);
  peripherals::SeePins(c.ram, p);
  const unsigned vector = peripherals::PollInterrupts(c.ram, p);
  if (vector) {
    EnterInterrupt<kRecord>(c, vector, interrupt);
  }
  if constexpr (kRecord) {
    p.cycles = c.cycles;
    log = undo::PutModelChanges(log, before, c.ram, p, undo::kLookHead, vector != 0, interrupt);
  }
  const uint64_t wait =
      peripherals::CyclesToNextLook(c.ram, p, c.link, !kRecord && c.clock->link_asked);
  return {c.pc, c.cycles, c.clock->seen + wait, vector != 0, log};
}

// How opcode `op` uses a direct address: read or written, by a direct operand in b1 (or b2) or a
// bit address in b1. MOV dir,dir reads b1 and writes b2.
enum class DirectUse { kNone, kRead1, kWrite1, kReadBit1, kWriteBit1, kMove };
constexpr DirectUse DirectUseOf(int op) {
  if (op == 0x85) return DirectUse::kMove;
  switch (WrittenOf(op)) {
    case WrittenOperand::kDirect1: return DirectUse::kWrite1;
    case WrittenOperand::kBitByte1: return DirectUse::kWriteBit1;
    default: break;
  }
  for (Operand operand : kOpcodeTable[op].operands) {
    if (operand == Operand::kDirect1) return DirectUse::kRead1;
    if (operand == Operand::kBit1 || operand == Operand::kNotBit1) return DirectUse::kReadBit1;
  }
  return DirectUse::kNone;
}

// Before opcode `op` with the model on: an SFR the model changes is read only after the cycles
// before the instruction are handed over; one the model reads or changes is written only then,
// and the model looks after the instruction (`next` 0).
template <int op, bool kRecord>
TARX_INLINE void BeforeDirect(Core& c, uint64_t start, uint64_t& next, uint8_t*& log) {
  using peripherals::kModelChanges;
  using peripherals::kModelReads;
  constexpr DirectUse kUse = DirectUseOf(op);
  if constexpr (kUse != DirectUse::kNone) {
    constexpr bool kBit = kUse == DirectUse::kReadBit1 || kUse == DirectUse::kWriteBit1;
    constexpr bool kWrites = kUse == DirectUse::kWrite1 || kUse == DirectUse::kWriteBit1;
    const uint8_t use = (kBit ? peripherals::kBitUse : peripherals::kDirectUse)[c.B1()];
    bool hand_over = use & (kWrites ? kModelChanges | kModelReads : kModelChanges);
    bool look = kWrites && use;
    if constexpr (kUse == DirectUse::kMove) {
      const bool written = peripherals::kDirectUse[c.B2()] != 0;
      hand_over = hand_over || written;
      look = written;
    }
    if (hand_over) [[unlikely]] {
      log = HandOverAt<kRecord>(c.ram, *c.per, c.link, *c.clock, start, log);
      if (look) next = 0;
    }
  }
}

// The Go loop's step with the model on: the instruction alone, unless it touches a peripheral SFR
// or is RETI; the caller looks after it when its start reaches `next`. Recording, a hand-over
// before it goes into the log ahead of its undo record.
#undef CASE1
#define CASE1(n)                                                                             \
  case (n):                                                                                  \
    BeforeDirect<(n), kRecord>(c, start, next, log);                                         \
    if constexpr (kRecord) log = undo::Record<(n)>(log, c.code, c.ram, c.xram, c.r, at);      \
    kHandlers[(n)](c, (n));                                                                  \
    if constexpr (!KeepsParity(n)) UpdateParity(c);                                          \
    if constexpr (kRecord) log = undo::Finish<(n)>(log, at, c.pc, kOpcodeTable[(n)].length); \
    c.cycles += kOpcodeTable[(n)].cycles;                                                    \
    if constexpr ((n) == 0x32) next = 0;                                                     \
    break;

template <bool kRecord>
TARX_INLINE void StepScheduled(Core& c, unsigned op, uint64_t start, uint64_t& next,
                               [[maybe_unused]] uint8_t*& log) {
  [[maybe_unused]] const uint32_t at = c.pc;
  switch (op) {
    CASE64(0x00)
    CASE64(0x40)
    CASE64(0x80)
    CASE64(0xC0)
  }
}

#undef CASE64
#undef CASE16
#undef CASE4
#undef CASE1

}  // namespace

void Simulator::ExecuteInstruction() {
  if (run_.OnlineMode.load(std::memory_order_relaxed)) {
    PredictFlow();
    return;
  }
  const bool model = m_.SimulatePeripherals;
  if (Recording())
    model ? ExecuteOne<true, true>() : ExecuteOne<true, false>();
  else
    model ? ExecuteOne<false, true>() : ExecuteOne<false, false>();
}

template <bool kRecord>
SerialLink* Simulator::SerialFor(MachineState* m) {
  if constexpr (kRecord) return history_->serial_journal().Attach(m->serial, &m->Peripherals);
  return m->serial;
}

template <bool kRecord, bool kModel>
void Simulator::ExecuteOne() {
  // Locals, not members: byte stores may alias any object, so members would be reloaded.
  MachineState* const m = &m_;
  uint8_t* const ram = m->InternalMemory.data();
  const int bank = ram[sfr::PSW] & 0x18;
  m->RegisterBankBase = bank;
  const uint32_t pc = uint32_t(m->TargetPC) & 0xFFFF;
  // The bytes only; the handler works its target out.
  DecodedInstruction decoded;
  decoded.op = m->CodeMemory[pc];
  decoded.b1 = m->CodeMemory[(pc + 1) & 0xFFFF];
  decoded.b2 = m->CodeMemory[(pc + 2) & 0xFFFF];
  Core c{&decoded, false, m->CodeMemory.data(), ram, m->XdataMemory.data(), ram + bank,
         ram + bank, pc, &run_,
         m->Peripherals.cycles, &m->Peripherals, SerialFor<kRecord>(m), nullptr};
  UpdateParity(c);  // a PSW written from outside (a window) is put right as on the chip
  uint8_t* log = nullptr;
  if constexpr (kRecord) log = history_->Room(*m, int32_t(c.pc));
  Step<kRecord, kModel>(c, decoded.op, log);
  if constexpr (kRecord) history_->Commit(log, 1);
  m->TargetPC = int32_t(c.pc & 0xFFFF);
  m->Peripherals.cycles = c.cycles;
}

namespace {
// The breakpoint map of a run that has none.
const BreakpointMap kNoBreakpoints{};
}  // namespace

Simulator::RunResult Simulator::Run(const RunLimits& limits) {
  if (run_.OnlineMode.load(std::memory_order_relaxed)) {
    PredictFlow();
    return {};
  }
  const bool model = m_.SimulatePeripherals;
  const bool range = limits.stop_high >= limits.stop_low;
  if (Recording()) {
    if (model)
      return range ? RunLoop<true, true, true>(limits) : RunLoop<true, true, false>(limits);
    return range ? RunLoop<true, false, true>(limits) : RunLoop<true, false, false>(limits);
  }
  if (model)
    return range ? RunLoop<false, true, true>(limits) : RunLoop<false, true, false>(limits);
  return range ? RunLoop<false, false, true>(limits) : RunLoop<false, false, false>(limits);
}

void Simulator::Go(const BreakpointMap& breakpoints) {
  RunLimits limits;
  limits.breakpoints = &breakpoints;
  Run(limits);
}

void Simulator::Execute(uint64_t count) {
  RunLimits limits;
  limits.max_instructions = count;
  limits.obey_stop_flags = false;
  Run(limits);
}

template <bool kRecord, bool kModel, bool kRange>
Simulator::RunResult Simulator::RunLoop(const RunLimits& limits) {
  MachineState* const m = &m_;
  RunVariables* const run = &run_;
  uint8_t* const ram = m->InternalMemory.data();
  const uint8_t* const flags =
      (limits.breakpoints ? limits.breakpoints : &kNoBreakpoints)->bytes.data();
  // The stop range (kRange) as one unsigned comparison.
  const uint32_t stop_low = uint32_t(limits.stop_low);
  const uint32_t stop_span = uint32_t(limits.stop_high - limits.stop_low);
  auto stopped = [run, &limits] {
    return limits.obey_stop_flags && (run->TargetStarted.load(std::memory_order_relaxed) == 0 ||
                                      run->HaltRequested.load(std::memory_order_relaxed) != 0);
  };
  RunResult result;
  if (stopped() || limits.max_instructions == 0) {
    result.end = limits.max_instructions == 0 ? RunEnd::kLimit : RunEnd::kStopped;
    return result;
  }
  PeripheralClock clock;
  const DecodedInstruction* const records = decoded_.Sync(m->CodeMemory.data());
  uint8_t* const bank = ram + (ram[sfr::PSW] & 0x18);
  // d and pc are set per step.
  Core c{records, true, m->CodeMemory.data(), ram, m->XdataMemory.data(), bank, bank, 0, run,
         m->Peripherals.cycles, &m->Peripherals, SerialFor<kRecord>(m), &clock};
  UpdateParity(c);
  uint32_t pc = uint32_t(m->TargetPC) & 0xFFFF;
  // The history's write cursor, kept in a register; committed when a block fills and at the end.
  uint8_t* log = nullptr;
  [[maybe_unused]] uint8_t* log_limit = nullptr;
  [[maybe_unused]] uint64_t recorded = 0;
  if constexpr (kRecord) {
    log = history_->Room(*m, int32_t(pc));
    log_limit = history_->block_end() - ExecutionHistory::kMaxInstructionRecord;
  }
  // With the model on the peripherals go by events: the first instruction starts as a single
  // step would, with the cycles before it handed over, and is always looked after (the user may
  // have changed anything since the last run). Recording, the log gets model records only where
  // the cycles are handed over (see undo_record.h).
  constexpr bool kScheduled = kModel;
  [[maybe_unused]] uint64_t next_look = 0;
  [[maybe_unused]] uint64_t start = c.cycles;
  if constexpr (kScheduled)
    log = StartCounts<kRecord>(ram, m->Peripherals, c.link, clock, c.cycles, log);
  const bool stop_on_interrupt = limits.stop_on_interrupt;
  uint64_t executed = 0;
  for (;;) {
    const uint64_t chunk = std::min(limits.max_instructions - executed, kStopPollInstructions);
    uint64_t left = chunk;
    bool end = false;
    do {
      // The scheduled model's loop looks the bank up every instruction (measured faster there
      // than following it); the others follow it after direct writes (FollowBank).
      if constexpr (kScheduled) c.r = ram + (ram[sfr::PSW] & 0x18);
      c.pc = pc;
      if constexpr (kRecord) {
        if (log > log_limit) {
          m->Peripherals.cycles = c.cycles;  // the block's checkpoint sees the machine as it is
          if constexpr (kModel)
            log = SettleCounts<kRecord>(ram, m->Peripherals, c.link, clock, start, c.cycles, log,
                                        false);
          history_->Commit(log, recorded);
          recorded = 0;
          log = history_->Room(*m, int32_t(pc));
          log_limit = history_->block_end() - ExecutionHistory::kMaxInstructionRecord;
        }
        ++recorded;
      }
      if constexpr (kScheduled) {
        start = c.cycles;
        c.d = records + pc;
        StepScheduled<kRecord>(c, c.d->op, start, next_look, log);
        if (start >= next_look) [[unlikely]] {
          const Look look = LookAfter<kRecord>(c, pc, start, log);
          if constexpr (kRecord) log = look.log;
          c.cycles = look.cycles;
          next_look = look.next;
          if (look.vectored && stop_on_interrupt) {
            pc = look.pc;
            result.end = RunEnd::kInterrupt;
            end = true;
            break;
          }
          c.pc = look.pc;
        }
      } else {
        c.d = records + pc;
        Step<kRecord, kModel>(c, c.d->op, log);
      }
      // Only an instruction at the very top of code memory runs past FFFFh: without the model a
      // branch the predictor learns, where a mask would lengthen the chain from one PC to the
      // next, is measured a little faster; with the model the mask is.
      if constexpr (kModel) {
        pc = c.pc & 0xFFFF;
      } else {
        pc = c.pc;
        if (pc > 0xFFFF) [[unlikely]] pc &= 0xFFFF;
      }
      if (flags[pc] & BreakpointMap::kProgramBreak) [[unlikely]] {
        result.end = RunEnd::kBreakpoint;
        end = true;
        break;
      }
      if constexpr (kRange) {
        if (pc - stop_low <= stop_span) [[unlikely]] {
          result.end = RunEnd::kStopAddress;
          end = true;
          break;
        }
      }
    } while (--left != 0);
    // Instructions run in this chunk: all of it, or up to the one that ended the run.
    const uint64_t n = chunk - left + (end ? 1 : 0);
    executed += n;
    if (end) break;
    if (executed == limits.max_instructions) {
      result.end = RunEnd::kLimit;
      break;
    }
    // Between chunks, where the stop flags are polled: a front end shows a long run's count.
    run->RunningCycles.store(c.cycles, std::memory_order_relaxed);
    if (stopped()) {
      result.end = RunEnd::kStopped;
      break;
    }
  }
  // As a single step leaves it: the last instruction's cycles are yet to be counted.
  if constexpr (kScheduled)
    log = SettleCounts<kRecord>(ram, m->Peripherals, c.link, clock, start, c.cycles, log, true);
  if constexpr (kRecord) history_->Commit(log, recorded);
  // The bank as the last instruction found it.
  const bool followed = !kScheduled && WrittenOf(c.d->op) != WrittenOperand::kNone;
  m->RegisterBankBase = int((followed ? c.r_found : c.r) - ram);
  m->TargetPC = int32_t(pc);
  m->Peripherals.cycles = c.cycles;
  result.executed = executed;
  return result;
}

void Simulator::PredictFlow() {
  // Reads only: memory and PC stay exactly as they are.
  const uint8_t* code = m_.CodeMemory.data();
  const uint8_t* ram = m_.InternalMemory.data();
  const uint32_t pc = uint32_t(m_.TargetPC) & 0xFFFF;
  const unsigned op = code[pc];
  const uint8_t b1 = code[(pc + 1) & 0xFFFF], b2 = code[(pc + 2) & 0xFFFF];
  int32_t step = int32_t((pc + 1) & 0xFFFF);
  int32_t call = -1;
  if ((op & 0x1F) == 0x01) {  // AJMP
    step = int32_t((((pc + 2) & 0xF800) | ((op >> 5) << 8) | b1) & 0xFFFF);
  } else if ((op & 0x1F) == 0x11) {  // ACALL
    call = int32_t((((pc + 2) & 0xF800) | ((op >> 5) << 8) | b1) & 0xFFFF);
    step = int32_t((pc + 2) & 0xFFFF);
  } else if (op == 0x02) {  // LJMP
    step = b1 * 256 + b2;
  } else if (op == 0x12) {  // LCALL
    call = b1 * 256 + b2;
    step = int32_t((pc + 3) & 0xFFFF);
  } else if (op == 0x80) {  // SJMP
    step = int32_t((pc + 2 + uint32_t(int32_t(int8_t(b1)))) & 0xFFFF);
  } else if (op == 0x73) {  // JMP @A+DPTR
    step = int32_t((ram[sfr::ACC] + ram[sfr::DPH] * 256u + ram[sfr::DPL]) & 0xFFFF);
  } else if (op == 0x22 || op == 0x32) {  // RET, RETI
    const unsigned sp = ram[sfr::SP], below = (sp - 1) & 0xFF;
    step = ram[sp + (sp & 0x80)] * 256 + ram[below + (below & 0x80)];
  }
  if (run_.FreshReset) {
    step = 0;
    call = -1;
  }
  run_.StepTarget = step;
  run_.CallTarget = call;
}

}  // namespace tarx
