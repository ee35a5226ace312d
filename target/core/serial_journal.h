// The serial streams of the recorded history. While the execution history records a run with the
// peripheral model, the model talks to this journal, which stands between it and the user's
// serial link: every byte received from the link is kept with the machine cycle it arrived in,
// every byte sent is kept too. Going back in the history takes the byte counters of the
// peripheral state back; executing forward again then receives the kept bytes at the same cycles
// (the link is asked only past the end of what it gave), and sends on to the link only the bytes
// it has not seen yet, so the other end sees each byte once. Once execution takes a different
// course (after an edit), a byte that differs from the one kept replaces the rest of the kept
// output and goes to the link.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "target/core/peripheral_state.h"
#include "target/core/serial_link.h"

namespace tarx {

class SerialJournal : public SerialLink {
 public:
  // The journal for one run: `outside` is the user's link (may be null), `state` the machine's
  // peripheral state, whose counters say where the run stands in both streams. Returns this.
  SerialLink* Attach(SerialLink* outside, const PeripheralState* state) {
    outside_ = outside;
    state_ = state;
    return this;
  }

  void Transmit(uint8_t byte) override;
  bool Receive(uint8_t& byte) override;

  // Forgets both streams (a new history).
  void Clear();
  // Drops what lies before the counters `received` and `sent` (history that can no longer be
  // reached).
  void Trim(uint32_t received, uint32_t sent);

  size_t bytes_held() const { return in_.size() * sizeof(Arrival) + out_.size(); }

 private:
  struct Arrival {
    uint64_t cycle;  // the machine cycle counter when the model took the byte
    uint8_t byte;
  };
  SerialLink* outside_ = nullptr;
  const PeripheralState* state_ = nullptr;
  std::vector<Arrival> in_;
  uint32_t in_first_ = 0;  // the received-byte counter of in_[0]
  std::vector<uint8_t> out_;
  uint32_t out_first_ = 0;  // the sent-byte counter of out_[0]
};

}  // namespace tarx
