// The device table: the fifteen 8051-family devices the workbench supports and their memory
// sizes, and the CPU parameter record filled from it.
#pragma once

#include <array>
#include <cstdint>

#include "target/core/cpu_params.h"

namespace tarx {


struct CpuTableEntry {
  const char* name;
  CpuParams params;
};

inline constexpr int kCpuCount = 15;
// The device shown when the settings hold none (the 80C31).
inline constexpr int kDefaultCpuIndex = 4;

// In index order; an index always means the same device here and in the settings.
extern const std::array<CpuTableEntry, kCpuCount> kCpuTable;

// The list texts closed by the sentinel "$", as the selection dialog reads them (at most 20).
extern const std::array<const char*, kCpuCount + 1> kCpuNames;

// Fills `params` from row `index`; 0..14 gives true. Any other index gives false and leaves
// `params` unchanged.
bool GetCpuParams(CpuParams& params, int32_t index);

}  // namespace tarx
