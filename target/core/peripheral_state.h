// What the on-chip peripherals hold beyond their SFR bytes: the cycle counter, the interrupt
// levels in service, the pin levels last seen and the serial port's shift registers. A plain,
// copyable record kept in the machine state, so that a snapshot of the machine (registers, memory
// and this) is the whole simulated chip. The SFRs themselves (TCON, TMOD, TLx/THx, T2CON, RCAP2x,
// SCON, IE, IP, PCON, P1, P3) stay bytes of InternalMemory.
#pragma once

#include <cstdint>

namespace tarx {

// Interrupt vectors in polling order.
namespace interrupt_vector {
inline constexpr int kExternal0 = 0x0003, kTimer0 = 0x000B, kExternal1 = 0x0013,
                     kTimer1 = 0x001B, kSerial = 0x0023, kTimer2 = 0x002B;
}

struct PeripheralState {
  // Machine cycles (12 oscillator periods each) since the last reset; counted whether or not the
  // peripherals are simulated.
  uint64_t cycles = 0;
  // Machine cycles of the last instruction (and of a vectoring LCALL after it) that the timers
  // and the serial port have yet to see: they see them when the next instruction starts.
  uint8_t cycles_due = 0;
  // Interrupt routines in service: bit 0 one of low priority, bit 1 one of high priority.
  uint8_t in_service = 0;
  // Set by RETI and by a write of IE or IP: no interrupt is taken after this instruction.
  uint8_t hold_interrupts = 0;
  // Port pins as the peripherals last saw them (the latch is the pin: nothing drives it from
  // outside); a change between two looks is an edge, whether the program or the user made it.
  uint8_t p1_seen = 0xFF;
  uint8_t p3_seen = 0xFF;
  // Falling edges on the counter inputs T0, T1, T2 and on T2EX seen after an instruction, for
  // the timers to take in the next one's cycles (bits 0-3 in that order).
  uint8_t pending_edges = 0;
  // Serial port. SBUF in InternalMemory always holds the receive buffer, as a read sees it; a
  // write of SBUF starts a transmission of the written byte.
  uint8_t tx_busy = 0;
  uint8_t tx_byte = 0;
  uint8_t tx_bits = 0;   // bit times sent so far
  uint8_t rx_busy = 0;
  uint8_t rx_byte = 0;
  uint8_t rx_bits = 0;   // bit times received so far
  uint8_t rx_buffer = 0; // the last byte received, what SBUF reads
  // Set while a recording run lets the cycles pile up for the timers and the serial port (see
  // peripheral_events.h): they then stand at `counted_to`, not at the last instruction's start.
  // Going back in the history into such a stretch brings them up to date.
  uint8_t lazy = 0;
  // Towards the next bit time: oscillator periods (modes 0 and 2) or baud-timer overflows
  // (modes 1 and 3).
  uint32_t tx_ticks = 0;
  uint32_t rx_ticks = 0;
  // Interrupts taken since the last reset.
  uint32_t interrupts_taken = 0;
  // Bytes the serial port has received and sent since the last reset: where the run stands in
  // its serial streams, so that going back in the execution history also goes back in them.
  uint32_t bytes_received = 0;
  uint32_t bytes_sent = 0;
  // The cycle counter up to which the timers and the serial port have counted (an instruction
  // start); outside a lazy stretch it is `cycles - cycles_due`.
  uint64_t counted_to = 0;
};

}  // namespace tarx
