#include "target/pod/pod_transactions.h"

namespace tarx {

namespace {
constexpr uint8_t kStrobeUp = 0x05;    // strobe raised, initialise line high
constexpr uint8_t kStrobeDown = 0x04;  // strobe dropped
}  // namespace

void PodTransactions::PodRegisterWrite(int reg, uint8_t value) {
  const int base = PrinterPortBase;
  port_.PortWrite(base, uint8_t(reg & 0x7F));
  port_.PortWrite(base + 2, kStrobeUp);
  port_.PortWrite(base, value);
  port_.PortWrite(base + 2, kStrobeDown);
  port_.LinkDelay(port_.WriteSettleDelay());
}

uint8_t PodTransactions::PodRegisterRead(int reg) {
  const int base = PrinterPortBase;
  // Bit 7 marks a read. The low nibble arrives while the strobe is up and the high nibble after it
  // drops; for example, 0x3? then 0xC? give 0xC3.
  port_.PortWrite(base, uint8_t((reg & 0x7F) | 0x80));
  port_.PortWrite(base + 2, kStrobeUp);
  const uint8_t low = port_.PortRead(base + 1);
  port_.PortWrite(base + 2, kStrobeDown);
  const uint8_t high = port_.PortRead(base + 1);
  return uint8_t(((low >> 4) & 0x0F) | (high & 0xF0));
}

int PodTransactions::PodReadFlag(int reg) {
  const int base = PrinterPortBase;
  port_.PortWrite(base, uint8_t(reg | 0x80));
  port_.PortWrite(base + 2, kStrobeUp);
  // Status is sampled 10 µs after the strobe rises, while it is still up.
  port_.LinkDelay(10);
  const uint8_t status = port_.PortRead(base + 1);
  port_.PortWrite(base + 2, kStrobeDown);
  port_.LinkDelay(1);
  return (status >> 3) & 1;
}

}  // namespace tarx
