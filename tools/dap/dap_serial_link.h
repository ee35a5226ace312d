// The simulated serial port's other end for the adapter. What the program transmits waits here
// until the session's thread takes it for an output event; what the client sends (the debug
// console's `>` lines, the `serialInput` file of launch) waits to be received.
//
// Threads: Transmit and Receive run on the run worker, everything else on the session's thread.
#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

#include "target/core/serial_link.h"

namespace tarx::dap {

class DapSerialLink : public SerialLink {
 public:
  void Transmit(uint8_t byte) override;
  bool Receive(uint8_t& byte) override;

  // Bytes for the program to receive, after those still waiting.
  void Queue(const std::string& bytes);
  // What was transmitted since the last call, in order.
  std::string TakeTransmitted();
  size_t TransmittedWaiting() const { return transmitted_waiting_.load(std::memory_order_relaxed); }
  size_t InputWaiting() const { return input_waiting_.load(std::memory_order_relaxed); }

 private:
  mutable std::mutex mutex_;
  std::string transmitted_;
  std::deque<uint8_t> input_;
  // The receiver asks for a byte at every instruction while it is idle: these counts let it
  // (and the session's flush test) look without taking the lock.
  std::atomic<size_t> transmitted_waiting_{0};
  std::atomic<size_t> input_waiting_{0};
};

// The bytes a debug console line stands for: its text with the escapes \r \n \t \\ \0 and \xHH
// replaced. Returns false with a message in `error` for a bad escape.
bool DecodeSerialText(const std::string& text, std::string& bytes, std::string& error);

}  // namespace tarx::dap
