#include "target/core/decoded_code.h"

#include <cstring>

namespace tarx {

const DecodedInstruction* DecodedCode::Sync(const uint8_t* code) {
  if (!records_) {
    bytes_ = std::make_unique<std::array<uint8_t, 0x10000>>();
    records_ = std::make_unique<DecodedInstruction[]>(0x10000);
    std::memcpy(bytes_->data(), code, 0x10000);
    for (uint32_t pc = 0; pc < 0x10000; ++pc) records_[pc] = Decode(code, pc);
    return records_.get();
  }
  uint8_t* const bytes = bytes_->data();
  if (std::memcmp(bytes, code, 0x10000) == 0) return records_.get();
  // Word by word; a changed byte is part of the instructions that start up to two bytes before.
  for (uint32_t word = 0; word < 0x10000; word += 8) {
    if (std::memcmp(bytes + word, code + word, 8) == 0) continue;
    for (uint32_t a = word; a < word + 8; ++a) {
      if (bytes[a] == code[a]) continue;
      bytes[a] = code[a];
      for (uint32_t back = 0; back < 3; ++back) {
        const uint32_t pc = (a - back) & 0xFFFF;
        records_[pc] = Decode(code, pc);
      }
    }
  }
  return records_.get();
}

}  // namespace tarx
