/*
 * Implements MachineState's construction, start-up allocation, window-path peek and poke, and
 * program-start reset. Each write first goes through to the pod link when one is set, then to the
 * local arrays. An XDATA read loads its whole 1 KB page from the pod the first time the page is
 * touched; bit 0 of XdataPageValid records that, and InvalidateXdataPages clears it so the next
 * read fetches the page again.
 */
#include "target/core/machine_state.h"

#include <algorithm>
#include <new>

namespace tarx {

MachineState::MachineState() {
  CodeMemory.fill(0x00);
  InternalMemory.fill(0x00);
  // XDATA starts as 0xFF, while code and internal RAM start as zero, and no XDATA page is marked
  // loaded.
  XdataMemory.fill(0xFF);
  XdataPageValid.fill(0x00);
}

std::unique_ptr<MachineState> MachineState::Allocate(Reporter& reporter) {
  // With nothrow new a failed allocation yields null instead of throwing, so the caller gets null
  // after the message.
  std::unique_ptr<MachineState> machine(new (std::nothrow) MachineState);
  if (!machine) reporter.Message("Not enough memory");
  return machine;
}

bool MachineState::WriteInternal(int address, bool indirect, uint8_t value) {
  if (address < 0 || address > 0xFF) return false;
  // Example: indirect 0x90 maps to index 0x110 in upper RAM, while direct 0x90 stays the SFR P1.
  const int index = indirect ? IndirectIndex(address) : address;
  if (pod) pod->WriteInternalThrough(index, value);
  InternalMemory[index] = value;
  // SBUF as the user sets it is the receive buffer that the program reads.
  if (index == sfr::SBUF) Peripherals.rx_buffer = value;
  return true;
}

uint8_t MachineState::ReadInternal(int address, bool indirect) const {
  if (address < 0 || address > 0xFF) return 0;
  return InternalMemory[indirect ? IndirectIndex(address) : address];
}

bool MachineState::ReadBit(int bit_address) const {
  if (bit_address < 0 || bit_address > 0xFF) return false;
  const BitLocation loc = LocateBit(bit_address);
  return (InternalMemory[loc.byte_index] >> loc.bit) & 1;
}

bool MachineState::WriteBit(int bit_address, bool value) {
  if (bit_address < 0 || bit_address > 0xFF) return false;
  const BitLocation loc = LocateBit(bit_address);
  uint8_t byte = InternalMemory[loc.byte_index];
  byte = value ? uint8_t(byte | (1u << loc.bit)) : uint8_t(byte & ~(1u << loc.bit));
  // Going through WriteInternal keeps the pod write and the SBUF handling. Example: bit 0x99 gives
  // byte 0x98, bit 1.
  return WriteInternal(loc.byte_index, false, byte);
}

bool MachineState::WriteXdata(int address, uint8_t value) {
  if (address < 0 || address > 0xFFFF) return false;
  if (pod) pod->WriteXdataThrough(address, value);
  XdataMemory[address] = value;
  return true;
}

uint8_t MachineState::ReadXdata(int address) {
  if (address < 0 || address > 0xFFFF) return 0;
  // Example: address 0x1234 (4660) lies in page 4.
  const int page = address / kXdataPageSize;
  if (!(XdataPageValid[page] & 1)) {
    // The flag is set before the pod fill, so later reads of this page use the cached bytes.
    XdataPageValid[page] |= 1;
    if (pod) pod->ReadXdataPage(page, &XdataMemory[page * kXdataPageSize]);
  }
  return XdataMemory[address];
}

void MachineState::InvalidateXdataPages() {
  for (auto& flag : XdataPageValid) flag &= uint8_t(~1u);
}

void MachineState::ResetForStart() {
  // Only the first 0x100 bytes are cleared; upper RAM at 0x100..0x17F is kept.
  std::fill(InternalMemory.begin(), InternalMemory.begin() + 0x100, 0x00);
  InternalMemory[sfr::SP] = 0x07;
  InternalMemory[sfr::P0] = InternalMemory[sfr::P1] = InternalMemory[sfr::P2] =
      InternalMemory[sfr::P3] = 0xFF;
  TargetPC = 0;
  Peripherals = PeripheralState{};
  StopwatchBase = 0;
}

}  // namespace tarx
