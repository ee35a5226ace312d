/*
 * Serves the simulated serial port from kept streams indexed by the peripheral state's byte
 * counters, where index = counter minus in_first_ or out_first_. Receive replays kept arrivals,
 * each not before its cycle, and asks the outside link only past the kept range. Transmit skips
 * bytes that match what is kept and cuts the kept output where a byte differs. Trim and Clear
 * shrink or forget both streams.
 */
#include "target/core/serial_journal.h"

#include <algorithm>

namespace tarx {

bool SerialJournal::Receive(uint8_t& byte) {
  const uint32_t n = state_->bytes_received;
  // Checking n >= in_first_ first keeps the unsigned subtraction from wrapping.
  if (n >= in_first_ && n - in_first_ < in_.size()) {
    // A byte this run received before: it arrives again in the same cycle.
    const Arrival& kept = in_[n - in_first_];
    // Asked at cycle 990 for a byte kept at 1000, the receiver keeps waiting.
    if (state_->cycles < kept.cycle) return false;
    byte = kept.byte;
    return true;
  }
  if (outside_ == nullptr || !outside_->Receive(byte)) return false;
  // With in_first_ 5 and three kept, n 8 appends; n 12 starts a new stream at 12.
  if (in_.empty() || n != in_first_ + in_.size()) {
    in_.clear();
    in_first_ = n;
  }
  in_.push_back(Arrival{state_->cycles, byte});
  return true;
}

void SerialJournal::Transmit(uint8_t byte) {
  const uint32_t n = state_->bytes_sent;
  if (n >= out_first_ && n - out_first_ < out_.size()) {
    const size_t index = n - out_first_;
    if (out_[index] == byte) return;  // the link has it already
    out_.resize(index);               // a different course from here on
  } else if (out_.empty() || n != out_first_ + out_.size()) {
    out_.clear();
    out_first_ = n;
  }
  out_.push_back(byte);
  // Only new or diverging bytes reach the link.
  if (outside_) outside_->Transmit(byte);
}

void SerialJournal::Clear() {
  in_.clear();
  out_.clear();
  in_first_ = 0;
  out_first_ = 0;
}

void SerialJournal::Trim(uint32_t received, uint32_t sent) {
  if (received > in_first_) {
    // With in_first_ 10, four kept and received 20, all four go and in_first_ becomes 14.
    const size_t drop = std::min<size_t>(received - in_first_, in_.size());
    in_.erase(in_.begin(), in_.begin() + long(drop));
    in_first_ += uint32_t(drop);
  }
  if (sent > out_first_) {
    const size_t drop = std::min<size_t>(sent - out_first_, out_.size());
    out_.erase(out_.begin(), out_.begin() + long(drop));
    out_first_ += uint32_t(drop);
  }
}

}  // namespace tarx
