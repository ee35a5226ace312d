#include "image/value_fetch.h"

#include <bit>
#include <cstdint>

namespace tarx {

namespace {

// Internal index of the byte `offset` past `address` in the class's area. DATA reaches the
// SFRs above 0x7F, IDATA the upper RAM; -1 beyond 0xFF.
int InternalIndex(uint8_t memory_class, int64_t address) {
  if (address < 0 || address > 0xFF) return -1;
  return memory_class == memclass::kIdata ? MachineState::IndirectIndex(int(address))
                                          : int(address);
}

// Reads `count` bytes starting at `address` into `bytes`; false when any lies outside.
bool ReadBytes(MachineState& machine, uint8_t memory_class, int64_t address, int count,
               uint8_t* bytes) {
  for (int i = 0; i < count; ++i) {
    const int64_t at = address + i;
    if (memory_class == memclass::kXdata) {
      if (at < 0 || at > 0xFFFF) return false;
      bytes[i] = machine.ReadXdata(int(at));
    } else if (memory_class == memclass::kData || memory_class == memclass::kIdata) {
      const int index = InternalIndex(memory_class, at);
      if (index < 0) return false;
      bytes[i] = machine.InternalMemory[index];
    } else {
      return false;
    }
  }
  return true;
}

bool ReadBitValue(MachineState& machine, const ValueDescriptor& value, int32_t& bit) {
  if (value.memoryClass != memclass::kBit || value.address < 0 || value.address > 247)
    return false;
  const BitLocation location = MachineState::LocateBit(value.address);
  bit = (machine.InternalMemory[location.byte_index] >> location.bit) & 1;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool FetchValue(MachineState& machine, ValueDescriptor& value) {
  if (value.memoryClass == memclass::kNumber) {
    value.intValue = value.address;
    value.valid = 1;
    return true;
  }
  if (value.valid) return true;
  if (value.address < 0) return false;

  uint8_t bytes[4] = {};
  switch (value.type) {
    case basictype::kUntyped:
    case basictype::kSignedChar:
    case basictype::kUnsignedChar:
      if (value.memoryClass == memclass::kBit) {
        if (!ReadBitValue(machine, value, value.intValue)) return false;
      } else {
        if (!ReadBytes(machine, value.memoryClass, value.address, 1, bytes)) return false;
        value.intValue = bytes[0];
      }
      break;
    case basictype::kBit:
      if (!ReadBitValue(machine, value, value.intValue)) return false;
      break;
    case basictype::kSignedInt:
    case basictype::kUnsignedInt:
      if (!ReadBytes(machine, value.memoryClass, value.address, 2, bytes)) return false;
      value.intValue = bytes[0] << 8 | bytes[1];
      break;
    case basictype::kSignedLong:
    case basictype::kUnsignedLong:
      if (!ReadBytes(machine, value.memoryClass, value.address, 4, bytes)) return false;
      value.intValue = int32_t(uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 |
                               uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]));
      break;
    case basictype::kFloat:
    case basictype::kDouble:
    case basictype::kFloat2:
      if (!ReadBytes(machine, value.memoryClass, value.address, 4, bytes)) return false;
      value.floatValue = std::bit_cast<float>(uint32_t(bytes[3]) << 24 | uint32_t(bytes[2]) << 16 |
                                              uint32_t(bytes[1]) << 8 | uint32_t(bytes[0]));
      break;
    default:
      return false;
  }
  value.valid = 1;
  return true;
}

int32_t PointerTarget(MachineState& machine, const ValueDescriptor& pointer) {
  const int64_t high_at = int64_t(pointer.address) + 1, low_at = int64_t(pointer.address) + 2;
  if (pointer.address < 0) return -1;
  if (pointer.memoryClass == memclass::kXdata) {
    if (low_at > 0xFFFF) return -1;
    return machine.ReadXdata(int(high_at)) << 8 | machine.ReadXdata(int(low_at));
  }
  const int high = InternalIndex(pointer.memoryClass, high_at);
  const int low = InternalIndex(pointer.memoryClass, low_at);
  if (high < 0 || low < 0) return -1;
  return machine.InternalMemory[high] << 8 | machine.InternalMemory[low];
}

bool ParseAbsoluteAddress(MachineState& machine, std::string_view text, ValueDescriptor& out) {
  if (text.size() != 6 || text[1] != ':') return false;
  int32_t address = 0;
  for (char c : text.substr(2)) {
    const int digit = HexDigit(c);
    if (digit < 0) return false;
    address = address * 16 + digit;
  }
  uint8_t memory_class = memclass::kNone;
  switch (text[0]) {
    case 'D':
      if (address >= 0x80) return false;
      memory_class = memclass::kData;
      break;
    case 'I':
      if (address >= 0x100) return false;
      memory_class = memclass::kIdata;
      break;
    case 'X':
      memory_class = memclass::kXdata;
      break;
    default:
      return false;
  }
  ValueDescriptor result;
  result.type = basictype::kUntyped;
  result.address = address;
  result.memoryClass = memory_class;
  result.scope = 0;
  if (!FetchValue(machine, result)) return false;
  out = result;
  return true;
}

}  // namespace tarx
