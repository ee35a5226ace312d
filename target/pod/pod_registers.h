// The pod's register numbers and the control bits the workbench drives, and the PC-side copies
// of the write-only control registers.
#pragma once

#include <cstdint>

namespace tarx::podreg {

inline constexpr int kAddressHigh = 0x00;   // write: address high byte / space; read: status
inline constexpr int kAddressLow = 0x01;    // low address byte for 0x45, 0x46, 0x55
inline constexpr int kControlB = 0x02;      // bit 0 break enable, bit 1 target bus borrowed
inline constexpr int kControlC = 0x03;      // code-size code, bit 2 memory space
inline constexpr int kControlD = 0x04;      // clock, breakpoint-kind enables
inline constexpr int kTargetXdata = 0x05;   // target XDATA byte
inline constexpr int kTargetAddressLow = 0x06;
inline constexpr int kControlE = 0x07;      // probe edges, external-break enables
inline constexpr int kControlF = 0x40;      // bit 0 reset, bit 1 access
inline constexpr int kControlG = 0x41;      // bit 0 run, bit 1 stop, bit 2 single step
inline constexpr int kControlH = 0x42;
inline constexpr int kControlI = 0x43;      // memory and clock options
inline constexpr int kBreakFlag = 0x44;     // flag: breakpoint bit at the current address
inline constexpr int kInternal = 0x45;      // internal memory byte
inline constexpr int kBreakBit = 0x46;      // breakpoint-memory bit at the current address
inline constexpr int kTargetCode = 0x47;    // target code byte
inline constexpr int kEmulation = 0x55;     // emulation memory byte

inline constexpr uint8_t kStatusStopped = 0x80;  // register 0x00
// Pseudo-SFRs of the internal-memory port (space byte 0).
inline constexpr int kPcLow = 0xA3, kPcHigh = 0xA4, kBusPseudo = 0xA5;

}  // namespace tarx::podreg

namespace tarx {

// One byte per write-only control register: change bits here, then write the whole byte.
struct ControlShadow {
  uint8_t reg02 = 0x00, reg03 = 0x84, reg04 = 0x00, reg07 = 0x00;
  uint8_t reg40 = 0x00, reg41 = 0x00, reg42 = 0x00, reg43 = 0x00;

  // The shadow of a control register (0x02, 0x03, 0x04, 0x07, 0x40-0x43).
  uint8_t& operator[](int reg) {
    switch (reg) {
      case 0x02: return reg02;
      case 0x03: return reg03;
      case 0x04: return reg04;
      case 0x07: return reg07;
      case 0x40: return reg40;
      case 0x41: return reg41;
      case 0x42: return reg42;
      default: return reg43;
    }
  }
};

}  // namespace tarx
