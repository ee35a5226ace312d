// The serial port's other end for an interactive front end: what the program transmits is queued
// by the run worker and taken in batches by the interface thread; what the user types is queued
// by the interface thread and received by the program. The simulator asks Receive after every
// instruction while the receiver is on, so an empty input queue is seen without taking the lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "target/core/serial_link.h"

namespace tarx {

class QueuedSerialLink : public SerialLink {
 public:
  // Transmitted bytes kept while nobody takes them; older ones are dropped beyond this.
  static constexpr size_t kSentLimit = size_t(1) << 20;

  // Called on the run worker when a byte arrives in an empty transmit queue: the interface
  // thread has a batch to take. It must only queue (post an event), never touch a window.
  void set_on_sent(std::function<void()> on_sent);

  // --- run worker ---
  void Transmit(uint8_t byte) override;
  bool Receive(uint8_t& byte) override;

  // --- interface thread ---
  // Everything transmitted since the last call, oldest first.
  std::string TakeSent();
  // Queues bytes for the program to receive.
  void Send(const std::string& bytes);
  // Bytes typed but not yet received.
  size_t PendingInput() const { return pending_input_.load(std::memory_order_relaxed); }
  // Drops the typed bytes the program has not taken.
  void DiscardInput();

 private:
  mutable std::mutex mutex_;
  std::string sent_;
  std::deque<uint8_t> input_;
  std::atomic<size_t> pending_input_{0};
  std::function<void()> on_sent_;
};

}  // namespace tarx
