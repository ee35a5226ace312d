// When the peripheral model next has to look at the machine. Between two looks the timers and the
// serial port only count, so the simulator lets their cycles pile up and hands them over in one
// Advance when something can happen: a timer overflow that could be answered by an interrupt, the
// end of a serial frame, the next time to ask the serial link for a byte, an instruction that
// reads or writes a peripheral SFR, RETI, or a request that can be taken now. Counting n cycles
// in one Advance leaves the SFRs exactly as n single cycles would, so the results stay those of
// advancing after every instruction.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "target/core/machine_state.h"
#include "target/core/peripheral_model.h"
#include "target/core/peripheral_state.h"
#include "target/core/serial_link.h"

namespace tarx::peripherals {

inline constexpr uint64_t kNever = ~uint64_t(0);
// The longest the counted cycles are left unseen: bounds the wait for a byte the serial link
// receives from outside (about a millisecond of a 12 MHz chip, less than one byte at the fastest
// usual baud rate) and keeps every Advance within 32-bit arithmetic.
inline constexpr uint64_t kLongestWait = 4096;

// Direct addresses by what the model does with them: kModelChanges, the model changes the byte
// (an instruction that reads it first has the piled-up cycles handed over); kModelReads, the model
// reads it or reacts to its write (an instruction that writes it has the cycles handed over before
// and the model's look after).
inline constexpr uint8_t kModelChanges = 0x01, kModelReads = 0x02;
inline constexpr std::array<uint8_t, 256> kDirectUse = [] {
  std::array<uint8_t, 256> use{};
  for (int a : {sfr::TCON, sfr::TL0, sfr::TL1, sfr::TH0, sfr::TH1, sfr::SCON, sfr::SBUF,
                sfr::T2CON, sfr::RCAP2L, sfr::RCAP2H, sfr::TL2, sfr::TH2})
    use[size_t(a)] = kModelChanges | kModelReads;
  for (int a : {sfr::PCON, sfr::TMOD, sfr::P1, sfr::IE, sfr::P3, sfr::IP})
    use[size_t(a)] = kModelReads;
  return use;
}();
// The same by bit address (0x80 and above: bits of the SFRs at multiples of eight).
inline constexpr std::array<uint8_t, 256> kBitUse = [] {
  std::array<uint8_t, 256> use{};
  for (int bit = 0x80; bit < 0x100; ++bit) use[size_t(bit)] = kDirectUse[size_t(bit & 0xF8)];
  return use;
}();

// Counts until the first overflow of a counter and between later ones.
struct Overflows {
  uint64_t first;
  uint64_t period;
};

// Timer 0 or 1 in mode 0, 1 or 2.
inline Overflows TimerOverflows(unsigned mode, uint8_t tl, uint8_t th) {
  switch (mode) {
    case 0: return {(32u - (tl & 0x1Fu)) + (0xFFu - th) * 32u, 0x2000};
    case 1: return {0x10000u - (th * 256u + tl), 0x10000};
    default: return {0x100u - tl, 0x100u - th};
  }
}

// Cycles until the k-th overflow (k >= 1) at `per_cycle` counts a cycle.
inline uint64_t CyclesToOverflow(Overflows o, uint64_t k, uint64_t per_cycle) {
  const uint64_t counts = o.first + (k - 1) * o.period;
  return (counts + per_cycle - 1) / per_cycle;
}

// Whether timer 0 / timer 1 counts machine cycles now (running, not gated off, not a counter).
inline bool Timer0Counts(const uint8_t* ram) {
  using namespace bits;
  const uint8_t tmod = ram[sfr::TMOD], tcon = ram[sfr::TCON];
  return (tcon & TR0) && !(tmod & CT) && (!(tmod & GATE) || (ram[sfr::P3] & kInt0Pin));
}
inline bool Timer1Counts(const uint8_t* ram) {
  using namespace bits;
  const uint8_t tmod = ram[sfr::TMOD], tcon = ram[sfr::TCON];
  return ((tmod >> 4) & 3) != 3 && (tcon & TR1) && !(tmod & (CT << 4)) &&
         (!(tmod & (GATE << 4)) || (ram[sfr::P3] & kInt1Pin));
}
// Timer 2 counting cycles: its overflows and counts per cycle (6 in the baud-rate modes).
inline bool Timer2Counts(const uint8_t* ram, Overflows& o, uint64_t& per_cycle) {
  using namespace bits;
  const uint8_t t2con = ram[sfr::T2CON];
  if (!(t2con & TR2) || (t2con & CT2)) return false;
  const bool baud = t2con & (RCLK | TCLK);
  const unsigned value = ram[sfr::TH2] * 256u + ram[sfr::TL2];
  const unsigned reload = ram[sfr::RCAP2H] * 256u + ram[sfr::RCAP2L];
  o = {0x10000u - value, (!baud && (t2con & CP_RL2)) ? 0x10000u : 0x10000u - reload};
  per_cycle = baud ? 6 : 1;
  return true;
}

// Cycles until a frame of the serial port that has `bits` of `frame` bit times done and `ticks`
// towards the next one ends, or kNever when its clock does not run.
inline uint64_t CyclesToFrameEnd(const uint8_t* ram, unsigned bits_done, uint32_t ticks,
                                 bool timer2) {
  using namespace bits;
  const uint8_t scon = ram[sfr::SCON];
  const unsigned mode = scon >> 6;
  const bool smod = ram[sfr::PCON] & SMOD;
  const unsigned frame = mode == 0 ? 8 : mode == 1 ? 10 : 11;
  if (bits_done >= frame) return 0;
  if (mode == 0 || mode == 2) {
    const uint64_t per = mode == 0 ? 12 : smod ? 32 : 64;
    const uint64_t needed = (frame - bits_done) * per - std::min<uint64_t>(ticks, per);
    return (needed + 11) / 12;
  }
  const uint64_t per = timer2 ? 16 : smod ? 16 : 32;
  const uint64_t needed = (frame - bits_done) * per - std::min<uint64_t>(ticks, per);
  if (needed == 0) return 0;
  if (timer2) {
    Overflows o{};
    uint64_t per_cycle = 1;
    return Timer2Counts(ram, o, per_cycle) ? CyclesToOverflow(o, needed, per_cycle) : kNever;
  }
  if (!Timer1Counts(ram)) return kNever;
  const uint8_t tmod = ram[sfr::TMOD];
  return CyclesToOverflow(TimerOverflows((tmod >> 4) & 3, ram[sfr::TL1], ram[sfr::TH1]), needed, 1);
}

// Whether PollInterrupts would vector now (ignoring the one-instruction hold).
inline bool InterruptReady(const uint8_t* ram, const PeripheralState& p) {
  using namespace bits;
  const uint8_t ie = ram[sfr::IE];
  if (!(ie & EA) || (p.in_service & 2)) return false;
  const uint8_t tcon = ram[sfr::TCON];
  unsigned requests = ((tcon & IE0) ? 0x01u : 0) | ((tcon & TF0) ? 0x02u : 0) |
                      ((tcon & IE1) ? 0x04u : 0) | ((tcon & TF1) ? 0x08u : 0) |
                      ((ram[sfr::SCON] & (RI | TI)) ? 0x10u : 0) |
                      ((ram[sfr::T2CON] & (TF2 | EXF2)) ? 0x20u : 0);
  requests &= ie & 0x3F;
  return requests && ((requests & ram[sfr::IP]) || p.in_service == 0);
}

// Whether the serial port would ask the link for a byte as the next instruction starts.
inline bool ReceiverWaiting(const uint8_t* ram, const PeripheralState& p, const SerialLink* link) {
  using namespace bits;
  const uint8_t scon = ram[sfr::SCON];
  return link && !p.rx_busy && (scon & REN) && ((scon >> 6) != 0 || !(scon & RI));
}

// Cycles after the instruction start the peripherals have seen until the model next has to look:
// 0 for the next instruction. `link_asked` says that the last Advance asked the link and got no
// byte: the link then has none until the program sends one (a frame end, which is looked at) or
// one comes from outside, whose moment is not the program's to know, and the next question waits
// for the longest wait.
inline uint64_t CyclesToNextLook(const uint8_t* ram, const PeripheralState& p,
                                 const SerialLink* link, bool link_asked) {
  using namespace bits;
  if (p.pending_edges || InterruptReady(ram, p)) return 0;
  if (!link_asked && ReceiverWaiting(ram, p, link)) return 0;
  uint64_t wait = kLongestWait;
  const uint8_t ie = ram[sfr::IE], tmod = ram[sfr::TMOD], tcon = ram[sfr::TCON];
  if (ie & EA) {
    // Overflows that could be answered by an interrupt.
    const unsigned mode0 = tmod & 3;
    if ((ie & 0x02) && Timer0Counts(ram)) {
      const Overflows o = mode0 == 3 ? Overflows{0x100u - ram[sfr::TL0], 0x100}
                                     : TimerOverflows(mode0, ram[sfr::TL0], ram[sfr::TH0]);
      wait = std::min(wait, o.first);
    }
    if (ie & 0x08) {
      if (mode0 == 3) {
        if (tcon & TR1) wait = std::min<uint64_t>(wait, 0x100u - ram[sfr::TH0]);
      } else if (Timer1Counts(ram)) {
        wait = std::min(wait, TimerOverflows((tmod >> 4) & 3, ram[sfr::TL1], ram[sfr::TH1]).first);
      }
    }
    Overflows o{};
    uint64_t per_cycle = 1;
    if ((ie & 0x20) && !(ram[sfr::T2CON] & (RCLK | TCLK)) && Timer2Counts(ram, o, per_cycle))
      wait = std::min(wait, CyclesToOverflow(o, 1, per_cycle));
  }
  // The serial port: the end of a frame.
  const uint8_t t2con = ram[sfr::T2CON];
  if (p.tx_busy) wait = std::min(wait, CyclesToFrameEnd(ram, p.tx_bits, p.tx_ticks, t2con & TCLK));
  if (p.rx_busy) wait = std::min(wait, CyclesToFrameEnd(ram, p.rx_bits, p.rx_ticks, t2con & RCLK));
  return wait;
}

}  // namespace tarx::peripherals
