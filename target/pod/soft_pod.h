// A model of the emulator pod that answers on the printer port's lines: it decodes the strobe
// sequences of the register transactions and keeps emulation memory (code and data space),
// breakpoint memory, the control registers, the target board's own ROM and RAM behind a
// borrowable bus, and an 8051 of its own (our machine state and simulator) that runs on its own
// thread while the pod lets it run, as the real pod's chip does. Tests can pull the cable, make
// the pod never report stopped, or give it a memory cell that does not keep what is written.
#pragma once

#include <array>
#include <bitset>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "target/core/machine_state.h"
#include "target/core/run_variables.h"
#include "target/core/simulator.h"

namespace tarx {

enum class PodSpace { kCode = 0, kData = 1 };

class SoftPod {
 public:
  // The pod answers on the printer port at `base` (0x378, 0x278 or 0x3BC).
  explicit SoftPod(int base = 0x378);
  ~SoftPod();
  SoftPod(const SoftPod&) = delete;
  SoftPod& operator=(const SoftPod&) = delete;

  int base() const { return base_; }

  // --- The printer port's lines. Ports other than base..base + 2 are not the pod's. ---
  void PortWrite(int port, uint8_t value);
  uint8_t PortRead(int port);

  // --- Fault injection ---
  // Pulled: the pod sees nothing the PC writes and every read is 0.
  void SetCablePulled(bool pulled);
  // The status register never shows the stopped bit (the chip itself still stops).
  void SetNeverReportsStopped(bool never);
  // One emulation-memory cell that keeps `stuck` whatever is written; address -1 for none.
  void SetBadCell(PodSpace space, int address, uint8_t stuck = 0xFF);

  // --- The target board and its environment ---
  void LoadTargetRom(int address, const uint8_t* bytes, int count);
  uint8_t TargetRam(int address) const;
  void SetTargetRam(int address, uint8_t value);
  // The external break input: stops a running chip when register 0x07 arms it.
  void TriggerExternalBreak();

  // --- Inspection ---
  bool Executing() const;
  bool BreakBit(PodSpace space, int address) const;
  int BreakBitCount(PodSpace space) const;
  uint8_t EmulationByte(PodSpace space, int address) const;
  uint8_t ChipInternal(int index) const;  // the chip's InternalMemory
  int ChipPC() const;                      // address of the chip's next instruction
  uint8_t Register(int reg) const;         // last value written to a pod register
  long Transactions() const;               // strobes seen
  long Instructions() const;               // instructions the chip has executed

 private:
  void StrobeRisingLocked();
  void StrobeFallingLocked();
  uint8_t ReadRegisterLocked(int reg, int& flag);
  void WriteRegisterLocked(int reg, uint8_t value);
  void WriteRunControlLocked(uint8_t value);
  void WriteResetControlLocked(uint8_t value);
  void ResetChipLocked();
  void StartChipLocked();
  void StopChipLocked();
  void StepChipLocked();
  void ChipThread();

  int InternalIndexLocked() const;
  int MemoryAddressLocked() const { return reg_[0x00] << 8 | reg_[0x01]; }
  int TargetAddressLocked() const { return reg_[0x00] << 8 | reg_[0x06]; }
  PodSpace SpaceLocked() const { return (reg_[0x03] & 0x04) ? PodSpace::kData : PodSpace::kCode; }
  bool BusBorrowedLocked() const { return reg_[0x43] & 0x04; }
  int OnChipRomLastLocked() const;
  bool CodeFromTargetLocked(int address) const;
  void ComposeCodeLocked();
  void SelectDataRamLocked();
  uint8_t& EmulationDataLocked(int address);
  uint8_t& TargetRamLocked(int address);
  const uint8_t& TargetRamLocked(int address) const;
  uint8_t ReadEmulationLocked(PodSpace space, int address);
  void WriteEmulationLocked(PodSpace space, int address, uint8_t value);

  const int base_;
  mutable std::mutex mu_;
  std::condition_variable wake_;
  bool quit_ = false;

  // Port lines.
  uint8_t data_ = 0, control_ = 0;
  uint8_t selected_ = 0;  // register byte latched at the strobe's rise
  uint8_t reply_ = 0;
  int reply_flag_ = 0;
  long transactions_ = 0;

  // Registers as last written (address, control and data registers alike).
  std::array<uint8_t, 0x80> reg_{};
  uint8_t pc_readback_low_ = 1, pc_readback_high_ = 0;
  uint8_t bus_pseudo_sfr_ = 0;  // pseudo-SFR 0xA5

  // Memories. The chip's own CodeMemory is the code it sees (emulation memory, or the target's
  // ROM above the on-chip part when register 0x43 bit 0 says so); its XdataMemory is the RAM it
  // sees (emulation or target, register 0x43 bit 1), the other RAM waits in other_ram_.
  std::array<uint8_t, 0x10000> emu_code_{};
  std::array<uint8_t, 0x10000> target_rom_{};
  std::array<uint8_t, 0x10000> other_ram_{};
  bool chip_on_target_ram_ = false;
  std::bitset<0x10000> code_break_, data_break_;

  // The chip.
  MachineState chip_;
  RunVariables chip_run_;
  Simulator sim_{chip_, chip_run_};
  bool executing_ = false;
  bool reset_held_ = false;
  bool external_break_seen_ = false;
  long instructions_ = 0;

  // Faults.
  bool cable_pulled_ = false;
  bool never_stopped_ = false;
  PodSpace bad_space_ = PodSpace::kCode;
  int bad_address_ = -1;
  uint8_t bad_value_ = 0xFF;

  std::thread thread_;
};

}  // namespace tarx
