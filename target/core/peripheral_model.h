// The on-chip peripherals of the 8051/8052 as the simulator advances them after every
// instruction: timers 0 and 1 (modes 0-3, gate, counter inputs), timer 2 (auto-reload, capture,
// baud-rate generator), the serial port (modes 0-3), the external interrupt inputs and the
// interrupt system with its two priority levels. Everything works on the SFR bytes of
// InternalMemory and on PeripheralState; the functions are inline so that the simulator's loop
// compiles them into its dispatch.
//
// Order: when an instruction starts, the machine cycles of the one before (and of a vectoring
// LCALL after it) pass for the timers and the serial port; then it runs; then the pins it
// changed are seen and the interrupt requests are polled. So a value an instruction writes to a
// timer counts that instruction's own cycles, and a flag that a timer raises in the cycles of
// one instruction is answered after the next, as the chip polls the flags a cycle after it
// latches them. A vectored interrupt is a two-cycle LCALL; the first instruction of the routine
// always runs before the next poll.
#pragma once

#include <cstdint>

#include "target/core/machine_state.h"
#include "target/core/peripheral_state.h"
#include "target/core/serial_link.h"

namespace tarx::peripherals {

// SFR bits the model reads and sets.
namespace bits {
// TCON
inline constexpr uint8_t IT0 = 0x01, IE0 = 0x02, IT1 = 0x04, IE1 = 0x08, TR0 = 0x10, TF0 = 0x20,
                         TR1 = 0x40, TF1 = 0x80;
// TMOD (timer 0 in the low nibble, timer 1 in the high one)
inline constexpr uint8_t GATE = 0x08, CT = 0x04;
// T2CON
inline constexpr uint8_t CP_RL2 = 0x01, CT2 = 0x02, TR2 = 0x04, EXEN2 = 0x08, TCLK = 0x10,
                         RCLK = 0x20, EXF2 = 0x40, TF2 = 0x80;
// SCON
inline constexpr uint8_t RI = 0x01, TI = 0x02, RB8 = 0x04, TB8 = 0x08, REN = 0x10, SM2 = 0x20;
// PCON
inline constexpr uint8_t SMOD = 0x80;
// IE
inline constexpr uint8_t EA = 0x80;
// Port pins: P3.2 INT0, P3.3 INT1, P3.4 T0, P3.5 T1; P1.0 T2, P1.1 T2EX.
inline constexpr uint8_t kInt0Pin = 0x04, kInt1Pin = 0x08, kT0Pin = 0x10, kT1Pin = 0x20,
                         kT2Pin = 0x01, kT2exPin = 0x02;
// PeripheralState::pending_edges
inline constexpr uint8_t kEdgeT0 = 0x01, kEdgeT1 = 0x02, kEdgeT2 = 0x04, kEdgeT2ex = 0x08;
}  // namespace bits

#define TARX_PERIPHERAL_INLINE [[gnu::always_inline]] inline

// --- Counting helpers; each returns the number of overflows. ---

// Mode 0: 13 bits, TH above the low five bits of TL. When the five bits roll over, TL is
// cleared as a whole (its top three bits with it).
TARX_PERIPHERAL_INLINE unsigned Count13(uint8_t& tl, uint8_t& th, unsigned n) {
  const unsigned low = tl & 0x1Fu;
  if (low + n < 32) {
    tl = uint8_t(tl + n);
    return 0;
  }
  n -= 32 - low;
  const unsigned high = th + 1 + n / 32;
  tl = uint8_t(n % 32);
  th = uint8_t(high);
  return high >> 8;
}

// Mode 1 and timer 2's capture mode: 16 bits.
TARX_PERIPHERAL_INLINE unsigned Count16(uint8_t& tl, uint8_t& th, unsigned n) {
  const unsigned v = th * 256u + tl + n;
  tl = uint8_t(v);
  th = uint8_t(v >> 8);
  return v >> 16;
}

// 16 bits reloaded from `reload` at each overflow (timer 2's auto-reload and baud modes).
TARX_PERIPHERAL_INLINE unsigned Count16Reload(uint8_t& tl, uint8_t& th, unsigned reload,
                                              unsigned n) {
  unsigned v = th * 256u + tl + n, overflows = 0;
  if (v > 0xFFFF) {
    const unsigned beyond = v - 0x10000, period = 0x10000 - reload;
    overflows = 1 + beyond / period;
    v = reload + beyond % period;
  }
  tl = uint8_t(v);
  th = uint8_t(v >> 8);
  return overflows;
}

// Mode 2: TL counts, TH is reloaded into it at each overflow.
TARX_PERIPHERAL_INLINE unsigned Count8Reload(uint8_t& tl, uint8_t reload, unsigned n) {
  unsigned v = tl + n, overflows = 0;
  if (v > 0xFF) {
    const unsigned beyond = v - 0x100, period = 0x100u - reload;
    overflows = 1 + beyond / period;
    v = reload + beyond % period;
  }
  tl = uint8_t(v);
  return overflows;
}

// Mode 3's two 8-bit halves.
TARX_PERIPHERAL_INLINE unsigned Count8(uint8_t& t, unsigned n) {
  const unsigned v = t + n;
  t = uint8_t(v);
  return v >> 8;
}

// Timer 0 or 1 in mode 0, 1 or 2 by `count` steps.
TARX_PERIPHERAL_INLINE unsigned CountTimer(unsigned mode, uint8_t& tl, uint8_t& th,
                                           unsigned count) {
  switch (mode) {
    case 0: return Count13(tl, th, count);
    case 1: return Count16(tl, th, count);
    default: return Count8Reload(tl, th, count);
  }
}

// --- One instruction's cycles for all peripherals ---

// After an instruction: the port pins it may have changed (or the user changed before it).
// Falling edges on INT0/INT1 latch IE0/IE1 at once when edge-triggered; a level-triggered
// request follows its pin. Falling edges on the counter inputs T0, T1, T2 and on T2EX wait for
// the next instruction's cycles.
TARX_PERIPHERAL_INLINE void SeePins(uint8_t* ram, PeripheralState& p) {
  using namespace bits;
  const uint8_t p3 = ram[sfr::P3], p1 = ram[sfr::P1];
  const uint8_t fall3 = uint8_t(p.p3_seen & ~p3), fall1 = uint8_t(p.p1_seen & ~p1);
  // Bytes are stored only when they change: a recording run compares them as whole words
  // afterwards, and a wide load over a fresh narrow store stalls.
  if (p.p3_seen != p3) p.p3_seen = p3;
  if (p.p1_seen != p1) p.p1_seen = p1;
  if (fall3 | fall1)
    p.pending_edges |=
        uint8_t(((fall3 & kT0Pin) ? kEdgeT0 : 0) | ((fall3 & kT1Pin) ? kEdgeT1 : 0) |
                ((fall1 & kT2Pin) ? kEdgeT2 : 0) | ((fall1 & kT2exPin) ? kEdgeT2ex : 0));
  uint8_t tcon = ram[sfr::TCON];
  if (tcon & IT0) {
    if (fall3 & kInt0Pin) tcon |= IE0;
  } else {
    tcon = uint8_t((p3 & kInt0Pin) ? tcon & ~IE0 : tcon | IE0);
  }
  if (tcon & IT1) {
    if (fall3 & kInt1Pin) tcon |= IE1;
  } else {
    tcon = uint8_t((p3 & kInt1Pin) ? tcon & ~IE1 : tcon | IE1);
  }
  if (ram[sfr::TCON] != tcon) ram[sfr::TCON] = tcon;
}

// `n` machine cycles for the timers and the serial port: those of the instruction before the
// one about to run.
TARX_PERIPHERAL_INLINE void Advance(uint8_t* ram, PeripheralState& p, SerialLink* link,
                                    unsigned n) {
  using namespace bits;
  const uint8_t p3 = ram[sfr::P3];
  const uint8_t edges = p.pending_edges;
  if (edges) p.pending_edges = 0;
  uint8_t tcon = ram[sfr::TCON];

  // Timers 0 and 1: a timer counts machine cycles, a counter falling edges of its pin; both run
  // while TRx is set and, with GATE, while INTx is high.
  const uint8_t tmod = ram[sfr::TMOD];
  const unsigned mode0 = tmod & 3, mode1 = (tmod >> 4) & 3;
  if ((tcon & TR0) && (!(tmod & GATE) || (p3 & kInt0Pin))) {
    const unsigned count = (tmod & CT) ? ((edges & kEdgeT0) ? 1 : 0) : n;
    if (count) {
      const unsigned over = mode0 == 3 ? Count8(ram[sfr::TL0], count)
                                       : CountTimer(mode0, ram[sfr::TL0], ram[sfr::TH0], count);
      if (over) tcon |= TF0;
    }
  }
  // Timer 0 in mode 3: TH0 is a second 8-bit timer, run by TR1, that owns TF1.
  if (mode0 == 3 && (tcon & TR1) && Count8(ram[sfr::TH0], n)) tcon |= TF1;
  unsigned t1_overflows = 0;
  if (mode1 != 3 && (tcon & TR1) && (!(tmod & (GATE << 4)) || (p3 & kInt1Pin))) {
    const unsigned count = (tmod & (CT << 4)) ? ((edges & kEdgeT1) ? 1 : 0) : n;
    if (count) {
      t1_overflows = CountTimer(mode1, ram[sfr::TL1], ram[sfr::TH1], count);
      // While timer 0 is in mode 3 timer 1 only clocks the serial port.
      if (t1_overflows && mode0 != 3) tcon |= TF1;
    }
  }
  if (ram[sfr::TCON] != tcon) ram[sfr::TCON] = tcon;

  // Timer 2.
  unsigned t2_overflows = 0;
  uint8_t t2con = ram[sfr::T2CON];
  if (t2con & (TR2 | EXEN2)) {
    const bool baud = t2con & (RCLK | TCLK);
    if ((t2con & EXEN2) && (edges & kEdgeT2ex)) {
      t2con |= EXF2;
      if (!baud) {
        if (t2con & CP_RL2) {
          ram[sfr::RCAP2L] = ram[sfr::TL2];
          ram[sfr::RCAP2H] = ram[sfr::TH2];
        } else {
          ram[sfr::TL2] = ram[sfr::RCAP2L];
          ram[sfr::TH2] = ram[sfr::RCAP2H];
        }
      }
    }
    if (t2con & TR2) {
      // In the baud-rate modes the timer counts at half the oscillator frequency.
      const unsigned count = (t2con & CT2) ? ((edges & kEdgeT2) ? 1 : 0) : baud ? 6 * n : n;
      if (count) {
        const unsigned reload = ram[sfr::RCAP2H] * 256u + ram[sfr::RCAP2L];
        if (!baud && (t2con & CP_RL2)) {
          if (Count16(ram[sfr::TL2], ram[sfr::TH2], count)) t2con |= TF2;
        } else {
          t2_overflows = Count16Reload(ram[sfr::TL2], ram[sfr::TH2], reload, count);
          if (t2_overflows && !baud) t2con |= TF2;
        }
      }
    }
    ram[sfr::T2CON] = t2con;
  }

  // Serial port.
  if (p.tx_busy | p.rx_busy | (ram[sfr::SCON] & REN)) {
    uint8_t scon = ram[sfr::SCON];
    const unsigned mode = scon >> 6;
    const bool smod = ram[sfr::PCON] & SMOD;
    const unsigned frame = mode == 0 ? 8 : mode == 1 ? 10 : 11;
    // Bit times: mode 0 one per machine cycle, mode 2 64 (32 with SMOD) oscillator periods,
    // modes 1 and 3 16 overflows of timer 2 (TCLK/RCLK) or 32 (16 with SMOD) of timer 1.
    auto bit_times = [&](uint32_t& ticks, bool timer2) {
      unsigned per;
      if (mode == 0) {
        ticks += 12 * n;
        per = 12;
      } else if (mode == 2) {
        ticks += 12 * n;
        per = smod ? 32 : 64;
      } else {
        ticks += timer2 ? t2_overflows : t1_overflows;
        per = timer2 ? 16 : smod ? 16 : 32;
      }
      unsigned bits_done = 0;
      while (ticks >= per) {
        ticks -= per;
        ++bits_done;
      }
      return bits_done;
    };
    if (p.tx_busy) {
      p.tx_bits = uint8_t(p.tx_bits + bit_times(p.tx_ticks, t2con & TCLK));
      if (p.tx_bits >= frame) {
        p.tx_busy = 0;
        scon |= TI;
        if (link) link->Transmit(p.tx_byte);
        ++p.bytes_sent;
      }
    }
    if (p.rx_busy) {
      p.rx_bits = uint8_t(p.rx_bits + bit_times(p.rx_ticks, t2con & RCLK));
      if (p.rx_bits >= frame) {
        p.rx_busy = 0;
        // The byte is kept only when RI is clear; in modes 2 and 3 with SM2 only when its ninth
        // bit (received as 1) is set, so every byte passes.
        if (!(scon & RI)) {
          p.rx_buffer = p.rx_byte;
          ram[sfr::SBUF] = p.rx_byte;
          scon = uint8_t((scon & ~RB8) | (mode == 0 ? 0 : RB8) | RI);
        }
      }
    } else if ((scon & REN) && (mode != 0 || !(scon & RI)) && link &&
               link->Receive(p.rx_byte)) {
      p.rx_busy = 1;
      p.rx_bits = 0;
      p.rx_ticks = 0;
      ++p.bytes_received;
    }
    ram[sfr::SCON] = scon;
  }
}

// Polls the interrupt requests after an instruction. Returns the vector of the interrupt to
// take (its level is then in service and its flag cleared where the chip clears it), or 0.
TARX_PERIPHERAL_INLINE unsigned PollInterrupts(uint8_t* ram, PeripheralState& p) {
  using namespace bits;
  if (p.hold_interrupts) {
    p.hold_interrupts = 0;
    return 0;
  }
  const uint8_t ie = ram[sfr::IE];
  if (!(ie & EA) || (p.in_service & 2)) return 0;
  const uint8_t tcon = ram[sfr::TCON];
  // Request bits in polling order, which is also the order of the enable bits in IE and of
  // the priority bits in IP.
  unsigned requests = ((tcon & IE0) ? 0x01u : 0) | ((tcon & TF0) ? 0x02u : 0) |
                      ((tcon & IE1) ? 0x04u : 0) | ((tcon & TF1) ? 0x08u : 0) |
                      ((ram[sfr::SCON] & (RI | TI)) ? 0x10u : 0) |
                      ((ram[sfr::T2CON] & (TF2 | EXF2)) ? 0x20u : 0);
  requests &= ie & 0x3F;
  if (!requests) return 0;
  const unsigned high = requests & ram[sfr::IP];
  unsigned source;
  if (high) {
    source = unsigned(__builtin_ctz(high));
    p.in_service |= 2;
  } else if (p.in_service == 0) {
    source = unsigned(__builtin_ctz(requests));
    p.in_service |= 1;
  } else {
    return 0;
  }
  // Vectoring clears TF0 and TF1 and an edge-triggered IE0 or IE1; RI, TI, TF2 and EXF2 stay
  // for the routine to clear.
  switch (source) {
    case 0: if (tcon & IT0) ram[sfr::TCON] = uint8_t(tcon & ~IE0); break;
    case 1: ram[sfr::TCON] = uint8_t(tcon & ~TF0); break;
    case 2: if (tcon & IT1) ram[sfr::TCON] = uint8_t(tcon & ~IE1); break;
    case 3: ram[sfr::TCON] = uint8_t(tcon & ~TF1); break;
    default: break;
  }
  ++p.interrupts_taken;
  return 3 + 8 * source;
}

// RETI ends the routine of the highest level in service.
TARX_PERIPHERAL_INLINE void EndInterruptLevel(PeripheralState& p) {
  p.in_service = uint8_t((p.in_service & 2) ? p.in_service & ~2 : 0);
  p.hold_interrupts = 1;
}

// A write of a direct address with a side effect beyond the byte: SBUF starts a transmission
// (and reads go on seeing the receive buffer), IE and IP hold interrupts off for one instruction.
TARX_PERIPHERAL_INLINE void DirectWritten(uint8_t* ram, PeripheralState& p, unsigned address) {
  if (address == sfr::SBUF) {
    p.tx_byte = ram[sfr::SBUF];
    ram[sfr::SBUF] = p.rx_buffer;
    p.tx_busy = 1;
    p.tx_bits = 0;
    p.tx_ticks = 0;
  } else if (address == sfr::IE || address == sfr::IP) {
    p.hold_interrupts = 1;
  }
}

#undef TARX_PERIPHERAL_INLINE

}  // namespace tarx::peripherals
