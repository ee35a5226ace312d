// The other end of the simulated serial port in the core tests: it keeps what the program sends
// and hands it the bytes queued in `input`, one per ask.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "target/core/serial_link.h"

namespace tarx::test {

class ScriptedSerial : public SerialLink {
 public:
  void Transmit(uint8_t byte) override { sent.push_back(char(byte)); }
  bool Receive(uint8_t& byte) override {
    if (input.empty()) return false;
    byte = input.front();
    input.pop_front();
    return true;
  }
  std::string sent;
  std::deque<uint8_t> input;
};

}  // namespace tarx::test
