// Little-endian 32-bit integers in byte buffers, as the project and settings files store them.
#pragma once

#include <cstdint>

namespace tarx {

inline void PutInt32(uint8_t* out, int32_t value) {
  const uint32_t v = static_cast<uint32_t>(value);
  out[0] = uint8_t(v);
  out[1] = uint8_t(v >> 8);
  out[2] = uint8_t(v >> 16);
  out[3] = uint8_t(v >> 24);
}

inline int32_t GetInt32(const uint8_t* in) {
  return static_cast<int32_t>(uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 |
                              uint32_t(in[3]) << 24);
}

}  // namespace tarx
