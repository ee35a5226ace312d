// The three register transactions the pod understands, built from port bytes: the register
// number (bit 7 set for a read) on the data lines, a strobe, then either the data byte or the
// reply as two nibbles on status lines 4-7.
#pragma once

#include <cstdint>

#include "target/pod/port_link.h"

namespace tarx {

class PodTransactions {
 public:
  explicit PodTransactions(PortLink& port) : port_(port) {}

  // I/O address of the data register; detection moves it between the three bases.
  int PrinterPortBase = 0x378;

  void PodRegisterWrite(int reg, uint8_t value);
  uint8_t PodRegisterRead(int reg);
  // Bit 3 of the status lines while the strobe is up (0 or 1).
  int PodReadFlag(int reg);

  PortLink& port() { return port_; }

 private:
  PortLink& port_;
};

}  // namespace tarx
