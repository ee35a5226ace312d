// One flag byte per 16-bit address: the single record of program and XDATA breakpoints and of
// the transient marks that run control, the exit scan and the breakpoint dialog put there.
// A code address and an XDATA address with the same number share a byte, using different bits.
#pragma once

#include <array>
#include <cstdint>

namespace tarx {

class BreakpointMap {
 public:
  static constexpr uint8_t kProgramBreak = 0x01;  // stop before the instruction at this address
  static constexpr uint8_t kXdataBreak = 0x02;    // the pod stops on this XDATA address
  static constexpr uint8_t kTraceMark = 0x40;     // exit scan / breakpoint dialog, transient
  static constexpr uint8_t kTemporaryMark = 0x80; // run control's one-run mark, or pod not told
  static constexpr int kSize = 0x10000;

  uint8_t& operator[](int address) { return bytes[address & 0xFFFF]; }
  uint8_t operator[](int address) const { return bytes[address & 0xFFFF]; }

  bool ProgramBreakAt(int address) const { return (*this)[address] & kProgramBreak; }
  bool XdataBreakAt(int address) const { return (*this)[address] & kXdataBreak; }

  // Run control's temporary stop mark: bits 7 and 0, placed only where neither a program
  // breakpoint nor another bit-7 entry is. Returns whether a mark was placed.
  bool PlaceTemporaryMark(int address) {
    uint8_t& b = (*this)[address];
    if (b & (kProgramBreak | kTemporaryMark)) return false;
    b |= kTemporaryMark | kProgramBreak;
    return true;
  }
  // Removes a temporary mark (bits 7 and 0) if one is there; other bits stay.
  void ClearTemporaryMark(int address) {
    uint8_t& b = (*this)[address];
    if (b & kTemporaryMark) b &= uint8_t(~(kTemporaryMark | kProgramBreak));
  }

  void Clear() { bytes.fill(0); }

  // Plain bytes, so that the breakpoint dialog and the exit scan can work on the table itself.
  std::array<uint8_t, kSize> bytes{};
};

}  // namespace tarx
