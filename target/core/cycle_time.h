// Machine cycles as time at an oscillator frequency (12 oscillator periods a cycle), written the
// way both front ends show them: "1.000000 s", "83.333 ms", "41.667 us".
#pragma once

#include <cstdint>
#include <string>

namespace tarx {

inline constexpr double kDefaultClockMhz = 12.0;
inline constexpr int kClocksPerCycle = 12;

// Seconds taken by `cycles` machine cycles at `clock_mhz`.
inline double CycleSeconds(uint64_t cycles, double clock_mhz) {
  return double(cycles) * kClocksPerCycle / (clock_mhz * 1e6);
}

// The time with a unit chosen so that it reads well: s, ms or us.
std::string FormatCycleTime(uint64_t cycles, double clock_mhz);
// "12 MHz", "11.0592 MHz".
std::string FormatClock(double clock_mhz);

}  // namespace tarx
