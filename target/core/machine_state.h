// The one model of the target 8051: code space, internal RAM with the SFRs, XDATA, the PC and
// the register-bank rule. Offline it is the simulator's memory; online it caches the pod's.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "target/core/peripheral_state.h"
#include "target/core/reporter.h"
#include "target/core/serial_link.h"

namespace tarx {

// SFR addresses the workbench names and uses.
namespace sfr {
inline constexpr int P0 = 0x80, SP = 0x81, DPL = 0x82, DPH = 0x83, PCON = 0x87, TCON = 0x88,
                     TMOD = 0x89, TL0 = 0x8A, TL1 = 0x8B, TH0 = 0x8C, TH1 = 0x8D, P1 = 0x90,
                     SCON = 0x98, SBUF = 0x99, P2 = 0xA0, IE = 0xA8, P3 = 0xB0, IP = 0xB8,
                     T2CON = 0xC8, RCAP2L = 0xCA, RCAP2H = 0xCB, TL2 = 0xCC, TH2 = 0xCD,
                     PSW = 0xD0, ACC = 0xE0, B = 0xF0;
}

// PSW bit masks.
namespace psw {
inline constexpr uint8_t CY = 0x80, AC = 0x40, F0 = 0x20, RS1 = 0x10, RS0 = 0x08, OV = 0x04,
                         P = 0x01;
inline constexpr const char* kBitNames = "P,-,OV,RS0,RS1,F0,AC,CY";  // bit 0 first
}

inline constexpr int kCodeSpaceSize = 0x10000;
inline constexpr int kInternalSize = 0x180;
inline constexpr int kXdataSize = 0x10000;
inline constexpr int kXdataPageSize = 1024;
inline constexpr int kXdataPages = 64;

// What the pod layer supplies while a pod is in use. The machine state calls it only on the
// window paths (peek and poke), never from the simulator's instruction path.
class PodMemoryLink {
 public:
  virtual ~PodMemoryLink() = default;
  // An internal byte a window changed (index into InternalMemory). The pod writes it only while
  // it reports the target stopped.
  virtual void WriteInternalThrough(int index, uint8_t value) = 0;
  // An XDATA byte a window changed.
  virtual void WriteXdataThrough(int address, uint8_t value) = 0;
  // Fill one 1 KB page of XDATA from the pod (does nothing unless online and stopped).
  virtual void ReadXdataPage(int page, uint8_t* page_bytes) = 0;
};

struct BitLocation {
  int byte_index;  // InternalMemory index (= direct address)
  int bit;         // 0..7
};

class MachineState {
 public:
  MachineState();

  // The start-up allocation: on failure tells the user "Not enough memory" and returns null,
  // and the program does not start.
  static std::unique_ptr<MachineState> Allocate(Reporter& reporter);

  std::array<uint8_t, kCodeSpaceSize> CodeMemory;
  std::array<uint8_t, kInternalSize> InternalMemory;
  std::array<uint8_t, kXdataSize> XdataMemory;
  std::array<uint8_t, kXdataPages> XdataPageValid;
  int32_t TargetPC = 0;
  int RegisterBankBase = 0;

  // Set while a pod is in use; null offline.
  PodMemoryLink* pod = nullptr;

  // The simulator's peripheral model ("Simulate Peripherals"): off, the SFRs are plain bytes and
  // no interrupt is ever taken; on, timers, the serial port and interrupts run. Changed only
  // while no run is going on.
  bool SimulatePeripherals = false;
  // The peripherals' own state and the cycle counter (counted with the model off as well).
  PeripheralState Peripherals;
  // The cycle count at which the user last reset the stopwatch.
  uint64_t StopwatchBase = 0;
  // The serial port's other end; null when nothing is connected (sent bytes are dropped).
  SerialLink* serial = nullptr;

  // Index of an 8-bit indirect address: upper RAM sits above the SFRs.
  static constexpr int IndirectIndex(int address) {
    return address < 0x80 ? address : address + 0x80;
  }
  static constexpr BitLocation LocateBit(int bit_address) {
    bit_address &= 0xFF;
    return bit_address < 0x80 ? BitLocation{0x20 + bit_address / 8, bit_address % 8}
                              : BitLocation{bit_address & 0xF8, bit_address % 8};
  }

  // --- Window paths (peek and poke); the simulator works on the arrays directly. ---
  // Address 0x00..0xFF; with `indirect` set, 0x80..0xFF reaches upper RAM. Larger addresses
  // are ignored (false) / read 0.
  bool WriteInternal(int address, bool indirect, uint8_t value);
  uint8_t ReadInternal(int address, bool indirect) const;
  bool ReadBit(int bit_address) const;
  bool WriteBit(int bit_address, bool value);
  // XDATA, 0..0xFFFF; online the page is loaded from the pod on first read.
  bool WriteXdata(int address, uint8_t value);
  uint8_t ReadXdata(int address);
  void InvalidateXdataPages();

  void RefreshRegisterBank() { RegisterBankBase = InternalMemory[sfr::PSW] & 0x18; }
  uint8_t& Reg(int n) { return InternalMemory[RegisterBankBase + n]; }
  int Dptr() const { return InternalMemory[sfr::DPH] * 256 + InternalMemory[sfr::DPL]; }

  // The reset the target gets when a program is started: internal 0x00-0xFF cleared, SP = 07,
  // ports FF, PC 0, the peripherals' state and the cycle counter (with the stopwatch) cleared.
  // Upper RAM, code and XDATA are untouched.
  void ResetForStart();
};

}  // namespace tarx
