/*
 * Simulates the pod on the far side of the printer port. Port writes drive a register file through
 * strobe edges, and a background thread runs the emulated chip while run control allows. A single
 * mutex guards all state, shared by port calls, the chip thread and the test hooks. The chip runs
 * from a composed code image, with emulation code below and target ROM above the on-chip range.
 * Its external data memory swaps between emulation RAM and target RAM, and a stop latches a
 * readback PC.
 */
#include "target/pod/soft_pod.h"

#include <algorithm>

namespace tarx {

namespace {
// The chip thread drops the lock after each slice, so port transactions get in at most 64
// instructions apart.
constexpr int kInstructionsPerSlice = 64;  // the chip lets the port in between slices
}

SoftPod::SoftPod(int base) : base_(base) {
  emu_code_.fill(0x00);
  target_rom_.fill(0xFF);
  // Emulation data RAM starts in chip_.XdataMemory and target RAM in other_ram_;
  // SelectDataRamLocked swaps them.
  other_ram_.fill(0xFF);  // the target's RAM; the chip starts on the emulation RAM
  chip_.CodeMemory.fill(0x00);
  chip_.XdataMemory.fill(0xFF);
  chip_.ResetForStart();
  // The thread starts last, after every memory it touches is set up.
  thread_ = std::thread([this] { ChipThread(); });
}

SoftPod::~SoftPod() {
  {
    std::lock_guard lock(mu_);
    // quit_ is set under the lock so the chip thread cannot miss the wake-up between its predicate
    // check and its wait.
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

// ---------------------------------------------------------------------------------------------
// Port lines

void SoftPod::PortWrite(int port, uint8_t value) {
  std::lock_guard lock(mu_);
  if (cable_pulled_) return;
  if (port == base_) {
    data_ = value;
  } else if (port == base_ + 2) {
    // Only control bit 0 acts as the strobe, and only its edges act, so rewriting the same level
    // does nothing.
    const bool was_up = control_ & 0x01;
    const bool up = value & 0x01;
    control_ = value;
    if (up && !was_up) StrobeRisingLocked();
    if (!up && was_up) StrobeFallingLocked();
  }
}

uint8_t SoftPod::PortRead(int port) {
  std::lock_guard lock(mu_);
  if (cable_pulled_) return 0;
  if (port == base_) return data_;
  if (port == base_ + 2) return control_;
  if (port != base_ + 1) return 0;
  // Status lines 4-7 carry the reply's low nibble while the strobe is up and its high nibble
  // after it is down; line 3 carries the flag of the register read.
  if (control_ & 0x01) return uint8_t((reply_ & 0x0F) << 4 | (reply_flag_ ? 0x08 : 0));
  return uint8_t(reply_ & 0xF0);
}

void SoftPod::StrobeRisingLocked() {
  ++transactions_;
  // The data lines at the rising edge select the register. A read (bit 7 set) is answered at once,
  // so the reply is on the status lines before the strobe drops.
  selected_ = data_;
  reply_ = 0;
  reply_flag_ = 0;
  if (selected_ & 0x80) reply_ = ReadRegisterLocked(selected_ & 0x7F, reply_flag_);
}

void SoftPod::StrobeFallingLocked() {
  // A write latches the data byte present when the strobe drops, so it must be placed between the
  // two edges.
  if (!(selected_ & 0x80)) WriteRegisterLocked(selected_ & 0x7F, data_);
}

// ---------------------------------------------------------------------------------------------
// Registers

int SoftPod::InternalIndexLocked() const {
  // Register 0 bit 0 picks RAM space, where addresses from 0x80 shift up by 0x80. For example,
  // 0x90 maps to index 0x110 while SFR 0x90 stays at 0x90.
  const int address = reg_[0x01];
  if (reg_[0x00] & 0x01) return address < 0x80 ? address : address + 0x80;  // RAM space
  return address;                                                           // SFR space
}

uint8_t SoftPod::ReadRegisterLocked(int reg, int& flag) {
  switch (reg) {
    case 0x00:
      // Bit 7 is set only while the chip is halted, unless the never-stopped fault is on.
      return (!executing_ && !never_stopped_) ? 0x80 : 0x00;
    case 0x02:
      flag = external_break_seen_ ? 1 : 0;
      return 0;
    case 0x05:
      return BusBorrowedLocked() ? TargetRamLocked(TargetAddressLocked()) : 0xFF;
    case 0x44:
      // The flag carries the break bit at the current memory address in the selected space's
      // bitmap; the byte is 0.
      flag = (SpaceLocked() == PodSpace::kData ? data_break_ : code_break_)[MemoryAddressLocked()];
      return 0;
    case 0x45: {
      if (!(reg_[0x00] & 0x01)) {
        // In SFR space, 0xA3-0xA5 are intercepted by the PC readback bytes and the bus
        // pseudo-register.
        if (reg_[0x01] == 0xA3) return pc_readback_low_;
        if (reg_[0x01] == 0xA4) return pc_readback_high_;
        if (reg_[0x01] == 0xA5) return bus_pseudo_sfr_;
      }
      return chip_.InternalMemory[InternalIndexLocked()];
    }
    case 0x47:
      return BusBorrowedLocked() ? target_rom_[TargetAddressLocked()] : 0xFF;
    case 0x55:
      return ReadEmulationLocked(SpaceLocked(), MemoryAddressLocked());
    default:
      return 0;
  }
}

void SoftPod::WriteRegisterLocked(int reg, uint8_t value) {
  // The new value is stored first, so the handlers below see it, and old serves for change
  // detection.
  const uint8_t old = reg_[reg];
  reg_[reg] = value;
  switch (reg) {
    case 0x03:
      // Only a change in the on-chip ROM size bits (mask 0x83) rebuilds the code image.
      if ((old ^ value) & 0x83) ComposeCodeLocked();
      break;
    case 0x05:
      if (BusBorrowedLocked()) TargetRamLocked(TargetAddressLocked()) = value;
      break;
    case 0x40:
      WriteResetControlLocked(value);
      break;
    case 0x41:
      WriteRunControlLocked(value);
      break;
    case 0x43:
      if ((old ^ value) & 0x01) ComposeCodeLocked();
      if ((old ^ value) & 0x02) SelectDataRamLocked();
      break;
    case 0x45: {
      if (!(reg_[0x00] & 0x01)) {
        const int pc = chip_.TargetPC;
        if (reg_[0x01] == 0xA3) {
          pc_readback_low_ = value;
          // Writing a readback byte also replaces that byte of the chip's PC. For example, PC
          // 0x1234 with 0x56 written at 0xA4 becomes 0x5634.
          chip_.TargetPC = (pc & 0xFF00) | value;
          break;
        }
        if (reg_[0x01] == 0xA4) {
          pc_readback_high_ = value;
          chip_.TargetPC = (pc & 0x00FF) | value << 8;
          break;
        }
        if (reg_[0x01] == 0xA5) {
          bus_pseudo_sfr_ = value;
          break;
        }
      }
      chip_.InternalMemory[InternalIndexLocked()] = value;
      break;
    }
    case 0x46:
      (SpaceLocked() == PodSpace::kData ? data_break_ : code_break_)[MemoryAddressLocked()] =
          value & 0x01;
      break;
    case 0x55:
      WriteEmulationLocked(SpaceLocked(), MemoryAddressLocked(), value);
      break;
    default:
      break;  // address latches and control registers are kept in reg_
  }
}

// Register 0x41: bit 0 run, bit 1 stop, bit 2 single step. A write with the run bit lets a
// stopped chip run (one instruction in single-step mode); a write without it, or with the stop
// bit, stops a running chip.
void SoftPod::WriteRunControlLocked(uint8_t value) {
  // A halted chip ignores this case.
  if ((value & 0x02) || !(value & 0x01)) {
    if (executing_) StopChipLocked();
    return;
  }
  if (!executing_ && !reset_held_) StartChipLocked();
}

// Register 0x40 bit 0 holds the chip in reset. Released with the run bit set, the chip runs from
// address 0; in single-step mode the release is the step, and the chip waits at address 0.
void SoftPod::WriteResetControlLocked(uint8_t value) {
  const bool hold = value & 0x01;
  if (hold && !reset_held_) {
    reset_held_ = true;
    executing_ = false;
    ResetChipLocked();
  } else if (!hold && reset_held_) {
    reset_held_ = false;
    // This tests the last value written to 0x41, so run control must be written before reset is
    // released.
    if ((reg_[0x41] & 0x01) && !(reg_[0x41] & 0x02) && !(reg_[0x41] & 0x04)) StartChipLocked();
  }
}

void SoftPod::ResetChipLocked() {
  chip_.ResetForStart();
  // This is the PC + 1 form StopChipLocked latches, here for address 0.
  pc_readback_low_ = 1;
  pc_readback_high_ = 0;
}

void SoftPod::StartChipLocked() {
  executing_ = true;
  external_break_seen_ = false;
  wake_.notify_all();
}

void SoftPod::StopChipLocked() {
  executing_ = false;
  // Wraps at 64K: a stop at 0xFFFF reads back 0x0000.
  const int next = (chip_.TargetPC + 1) & 0xFFFF;
  pc_readback_low_ = uint8_t(next);
  pc_readback_high_ = uint8_t(next >> 8);
}

// ---------------------------------------------------------------------------------------------
// Memories

int SoftPod::OnChipRomLastLocked() const {
  // For example, 0x03 keeps 0x0000-0x1FFF on chip. -1 puts every address above the on-chip range.
  switch (reg_[0x03] & 0x83) {
    case 0x01: return 0x0FFF;
    case 0x03: return 0x1FFF;
    case 0x81: return 0x3FFF;
    case 0x83: return 0x7FFF;
    default: return -1;  // no on-chip program memory
  }
}

bool SoftPod::CodeFromTargetLocked(int address) const {
  // With bit 0 of 0x43 clear, all code comes from emulation memory.
  return (reg_[0x43] & 0x01) && address > OnChipRomLastLocked();
}

void SoftPod::ComposeCodeLocked() {
  // Rebuilds all 64K bytes, so callers run it only when a source or boundary changes.
  for (int a = 0; a < 0x10000; ++a)
    chip_.CodeMemory[a] = CodeFromTargetLocked(a) ? target_rom_[a] : emu_code_[a];
}

void SoftPod::SelectDataRamLocked() {
  const bool on_target = reg_[0x43] & 0x02;
  // The flag makes a repeated selection a no-op, so a second call never swaps the memories back.
  if (on_target == chip_on_target_ram_) return;
  std::swap(chip_.XdataMemory, other_ram_);
  chip_on_target_ram_ = on_target;
}

uint8_t& SoftPod::EmulationDataLocked(int address) {
  return chip_on_target_ram_ ? other_ram_[address] : chip_.XdataMemory[address];
}

uint8_t& SoftPod::TargetRamLocked(int address) {
  return chip_on_target_ram_ ? chip_.XdataMemory[address] : other_ram_[address];
}

const uint8_t& SoftPod::TargetRamLocked(int address) const {
  return chip_on_target_ram_ ? chip_.XdataMemory[address] : other_ram_[address];
}

uint8_t SoftPod::ReadEmulationLocked(PodSpace space, int address) {
  return space == PodSpace::kCode ? emu_code_[address] : EmulationDataLocked(address);
}

void SoftPod::WriteEmulationLocked(PodSpace space, int address, uint8_t value) {
  // The stuck-cell fault replaces any value written to that one cell.
  if (address == bad_address_ && space == bad_space_) value = bad_value_;
  if (space == PodSpace::kData) {
    EmulationDataLocked(address) = value;
    return;
  }
  emu_code_[address] = value;
  // Where the chip reads target ROM, the composed image stays as it is; the emulation byte is kept
  // for a later composition.
  if (!CodeFromTargetLocked(address)) chip_.CodeMemory[address] = value;
}

// ---------------------------------------------------------------------------------------------
// The chip

void SoftPod::StepChipLocked() {
  const int pc = chip_.TargetPC & 0xFFFF;
  const uint8_t opcode = chip_.CodeMemory[pc];
  // Captures the MOVX external address before the instruction runs. It is DPTR for 0xE0/0xF0, or
  // P2 high with R0 or R1 low for 0xE2/E3/F2/F3; -1 means none.
  int xdata = -1;
  bool write = false;
  switch (opcode) {
    case 0xF0: write = true; [[fallthrough]];
    case 0xE0: xdata = chip_.Dptr(); break;
    case 0xF2: case 0xF3: write = true; [[fallthrough]];
    case 0xE2: case 0xE3:
      chip_.RefreshRegisterBank();
      xdata = chip_.InternalMemory[sfr::P2] << 8 | chip_.Reg(opcode & 1);
      break;
    default: break;
  }
  sim_.ExecuteInstruction();
  chip_.TargetPC &= 0xFFFF;
  ++instructions_;
  // Single step halts after every instruction, before any breakpoint test.
  if (reg_[0x41] & 0x04) {  // single step
    StopChipLocked();
    return;
  }
  if (!(reg_[0x02] & 0x01)) return;  // breakpoints not armed
  const uint8_t kinds = reg_[0x04];
  // A data break needs the address bit and its access kind in register 4 (0x80 read, 0x40 write).
  // A code break (0x20) tests the next PC, so the chip halts before running the marked address.
  if (xdata >= 0 && data_break_[xdata] && (kinds & (write ? 0x40 : 0x80))) {
    StopChipLocked();
    return;
  }
  if ((kinds & 0x20) && code_break_[chip_.TargetPC]) StopChipLocked();
}

void SoftPod::ChipThread() {
  std::unique_lock lock(mu_);
  while (!quit_) {
    // The predicate guards against spurious wake-ups and a start that came before the wait.
    wake_.wait(lock, [this] { return quit_ || executing_; });
    for (int n = 0; n < kInstructionsPerSlice && executing_ && !quit_; ++n) StepChipLocked();
    lock.unlock();
    // Unlocking and yielding between slices lets port calls take the mutex while the chip runs.
    std::this_thread::yield();
    lock.lock();
  }
}

// ---------------------------------------------------------------------------------------------
// Faults, target board, inspection

void SoftPod::SetCablePulled(bool pulled) {
  std::lock_guard lock(mu_);
  cable_pulled_ = pulled;
}

void SoftPod::SetNeverReportsStopped(bool never) {
  std::lock_guard lock(mu_);
  never_stopped_ = never;
}

void SoftPod::SetBadCell(PodSpace space, int address, uint8_t stuck) {
  std::lock_guard lock(mu_);
  bad_space_ = space;
  bad_address_ = address;
  bad_value_ = stuck;
  // The stuck value is written at once; an out-of-range address sets the fault without touching
  // memory.
  if (address >= 0 && address <= 0xFFFF) WriteEmulationLocked(space, address, stuck);
}

void SoftPod::LoadTargetRom(int address, const uint8_t* bytes, int count) {
  std::lock_guard lock(mu_);
  // Bytes past 0xFFFF are dropped. The image is rebuilt so ROM already mapped into code takes
  // effect.
  for (int i = 0; i < count && address + i <= 0xFFFF; ++i) target_rom_[address + i] = bytes[i];
  ComposeCodeLocked();
}

uint8_t SoftPod::TargetRam(int address) const {
  std::lock_guard lock(mu_);
  return TargetRamLocked(address & 0xFFFF);
}

void SoftPod::SetTargetRam(int address, uint8_t value) {
  std::lock_guard lock(mu_);
  TargetRamLocked(address & 0xFFFF) = value;
}

void SoftPod::TriggerExternalBreak() {
  std::lock_guard lock(mu_);
  // Acts only on a running chip with a nonzero upper nibble in register 7. The flag is then read
  // back through register 2.
  if (!executing_ || !(reg_[0x07] & 0xF0)) return;
  StopChipLocked();
  external_break_seen_ = true;
}

bool SoftPod::Executing() const {
  std::lock_guard lock(mu_);
  return executing_;
}

bool SoftPod::BreakBit(PodSpace space, int address) const {
  std::lock_guard lock(mu_);
  return (space == PodSpace::kData ? data_break_ : code_break_)[address & 0xFFFF];
}

int SoftPod::BreakBitCount(PodSpace space) const {
  std::lock_guard lock(mu_);
  return int((space == PodSpace::kData ? data_break_ : code_break_).count());
}

uint8_t SoftPod::EmulationByte(PodSpace space, int address) const {
  std::lock_guard lock(mu_);
  address &= 0xFFFF;
  if (space == PodSpace::kCode) return emu_code_[address];
  return chip_on_target_ram_ ? other_ram_[address] : chip_.XdataMemory[address];
}

uint8_t SoftPod::ChipInternal(int index) const {
  std::lock_guard lock(mu_);
  return chip_.InternalMemory[index];
}

int SoftPod::ChipPC() const {
  std::lock_guard lock(mu_);
  return chip_.TargetPC;
}

uint8_t SoftPod::Register(int reg) const {
  std::lock_guard lock(mu_);
  return reg_[reg & 0x7F];
}

long SoftPod::Transactions() const {
  std::lock_guard lock(mu_);
  return transactions_;
}

long SoftPod::Instructions() const {
  std::lock_guard lock(mu_);
  return instructions_;
}

}  // namespace tarx
