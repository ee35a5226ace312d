// The CPU parameter record: the memory bounds of the selected 8051-family device. The device
// table fills it; the pod protocol and the views read it.
#pragma once

#include <cstdint>

namespace tarx {

// Five signed 32-bit integers in this order; crosses the library interface as it is.
struct CpuParams {
  int32_t family = 0;           // 0 8xC52 class, 1 8xC51 class, 2 no external bus, 3 89C1051
  int32_t internalRamLast = 0;  // 3FH, 7FH or FFH
  int32_t xdataLast = 0;        // FFFFH, or 0 without external bus
  int32_t programLast = 0;      // highest executable program address
  int32_t onChipRomLast = 0;    // highest on-chip program address, 0 when none
};

}  // namespace tarx
