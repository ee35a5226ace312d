// The exit scan: for an address range (one source line, or a whole procedure) it flags in the
// breakpoint map every place where control can leave the range, so that run control can set
// temporary breakpoints there when the pod executes the program.
#pragma once

#include <cstdint>

namespace tarx {

// Flag bits of a breakpoint-map byte the scan reads or sets.
inline constexpr uint8_t kMapUserBreakpoint = 0x01;  // read only
inline constexpr uint8_t kMapStopPoint = 0x80;       // a temporary stop point
inline constexpr uint8_t kMapReturnMark = 0x40;      // with 0x80: a return inside the range

// `map` is the 65536-byte breakpoint map, `code` the code memory (readable two bytes past the
// last instruction examined). lo..hi (inclusive) is the enclosing range, start..end (inclusive)
// the scanned one. Jump and branch targets inside lo..hi but outside start..end get bit 7
// unless a user breakpoint is there; a return gets bits 7 and 6 when it has no user breakpoint,
// and bit 6 when it has one and bit 7 is already set. Never clears a bit. The
// first instruction is always examined, and the last one may reach past end. Returns 1 when
// the range holds a call or JMP @A+DPTR, else 0.
int32_t ScanExits(uint8_t* map, const uint8_t* code, int32_t lo, int32_t hi, int32_t start,
                  int32_t end);

}  // namespace tarx
