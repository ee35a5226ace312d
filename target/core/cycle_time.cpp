/*
 * Formats cycle counts as time through CycleSeconds, and clock rates in MHz.
 */
#include "target/core/cycle_time.h"

#include <cstdio>

namespace tarx {

std::string FormatCycleTime(uint64_t cycles, double clock_mhz) {
  const double seconds = CycleSeconds(cycles, clock_mhz);
  char text[64];
  // At 12 MHz a cycle is 1 us: 1000000 cycles give "1.000000 s" and 5000 give "5.000 ms".
  if (seconds >= 1.0)
    std::snprintf(text, sizeof text, "%.6f s", seconds);
  else if (seconds >= 1e-3)
    std::snprintf(text, sizeof text, "%.3f ms", seconds * 1e3);
  else
    std::snprintf(text, sizeof text, "%.3f us", seconds * 1e6);
  return text;
}

std::string FormatClock(double clock_mhz) {
  char text[32];
  // %g drops trailing zeros, so 12.0 gives "12 MHz".
  std::snprintf(text, sizeof text, "%g MHz", clock_mhz);
  return text;
}

}  // namespace tarx
