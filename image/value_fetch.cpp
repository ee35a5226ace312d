/*
 * Reads variable values out of the machine state's memory images. FetchValue is the main path: it
 * reads the type's byte count through ReadVariableBytes (from registers, or through ReadBytes by
 * class) and assembles the bytes in the descriptor's byte order. It then reinterprets floats,
 * extracts bit-fields and marks the descriptor valid, so later calls do not reread.
 * PointerDestination decodes a pointer's held bytes into an address and a space by the pointer's
 * form and layout. ParseAbsoluteAddress builds and fetches an untyped byte descriptor from text
 * such as "X:1234".
 */
#include "image/value_fetch.h"

#include <bit>
#include <cstdint>

namespace tarx {

namespace {

// Internal index of the byte `offset` past `address` in the class's area. DATA reaches the
// SFRs above 0x7F, IDATA the upper RAM; -1 beyond 0xFF.
int InternalIndex(uint8_t memory_class, int64_t address) {
  if (address < 0 || address > 0xFF) return -1;
  // IDATA addresses go through MachineState::IndirectIndex; DATA addresses serve as the index
  // directly.
  return memory_class == memclass::kIdata ? MachineState::IndirectIndex(int(address))
                                          : int(address);
}

// Reads `count` bytes starting at `address` into `bytes`; false when any lies outside.
bool ReadBytes(MachineState& machine, uint8_t memory_class, int64_t address, int count,
               uint8_t* bytes) {
  // When false is returned, the bytes before the failing one are already stored in `bytes`.
  for (int i = 0; i < count; ++i) {
    const int64_t at = address + i;
    if (memory_class == memclass::kXdata) {
      if (at < 0 || at > 0xFFFF) return false;
      bytes[i] = machine.ReadXdata(int(at));
    } else if (memory_class == memclass::kCode) {
      if (at < 0 || at > 0xFFFF) return false;
      bytes[i] = machine.CodeMemory[size_t(at)];
    } else if (memory_class == memclass::kData || memory_class == memclass::kIdata) {
      const int index = InternalIndex(memory_class, at);
      if (index < 0) return false;
      bytes[i] = machine.InternalMemory[size_t(index)];
    } else {
      // BIT, numbers and any other class have no byte reading here.
      return false;
    }
  }
  return true;
}

// The unsigned value of `count` bytes in memory order, by the layout's byte order.
uint32_t Assemble(const uint8_t* bytes, int count, ValueLayout layout) {
  uint32_t v = 0;
  for (int i = 0; i < count; ++i) {
    // Example: bytes 12 34 give 0x1234 high-first and 0x3412 low-first.
    const int at = layout == ValueLayout::kHighFirst ? i : count - 1 - i;
    v = v << 8 | bytes[at];
  }
  return v;
}

bool ReadBitValue(MachineState& machine, const ValueDescriptor& value, int32_t& bit) {
  // Only bit addresses 0..247 are read; MachineState::LocateBit maps each one to its internal byte
  // and bit.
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

bool ReadVariableBytes(MachineState& machine, const ValueDescriptor& value, int count,
                       uint8_t* bytes) {
  // A value in registers ignores its address and class, and each register index must lie inside
  // InternalMemory.
  if (value.registerCount == 0) return ReadBytes(machine, value.memoryClass, value.address, count,
                                                 bytes);
  if (count > value.registerCount) return false;
  for (int i = 0; i < count; ++i) {
    const int index = value.registers[i];
    if (index < 0 || index >= int(machine.InternalMemory.size())) return false;
    bytes[i] = machine.InternalMemory[size_t(index)];
  }
  return true;
}

bool FetchValue(MachineState& machine, ValueDescriptor& value) {
  // A typeless number is refreshed from its address on every call, even when it is already valid.
  if (value.memoryClass == memclass::kNumber) {
    value.intValue = value.address;
    value.valid = 1;
    return true;
  }
  // Because of this early return, a caller must clear valid to force a reread, as WriteVariable
  // does.
  if (value.valid) return true;
  if (value.address < 0) return false;

  uint8_t bytes[4] = {};
  auto read = [&](int count) {
    if (!ReadVariableBytes(machine, value, count, bytes)) return false;
    value.intValue = int32_t(Assemble(bytes, count, value.layout));
    return true;
  };
  switch (value.type) {
    case basictype::kUntyped:
    case basictype::kSignedChar:
    case basictype::kUnsignedChar:
      // Untyped and char values in class BIT are single bits.
      if (value.memoryClass == memclass::kBit) {
        if (!ReadBitValue(machine, value, value.intValue)) return false;
      } else if (!read(1)) {
        return false;
      }
      break;
    case basictype::kBit:
      if (!ReadBitValue(machine, value, value.intValue)) return false;
      break;
    case basictype::kSignedInt:
    case basictype::kUnsignedInt:
      if (!read(2)) return false;
      break;
    case basictype::kSignedLong:
    case basictype::kUnsignedLong:
      if (!read(4)) return false;
      break;
    case basictype::kFloat:
    case basictype::kDouble:
    case basictype::kFloat2:
      if (!read(4)) return false;
      // The four assembled bytes are the float's bit pattern, so 0x3F800000 gives 1.0f; intValue
      // is then cleared.
      value.floatValue = std::bit_cast<float>(uint32_t(value.intValue));
      value.intValue = 0;
      break;
    default:
      return false;
  }
  if (value.bitWidth > 0) {
    // A bit-field: its bits of the integer, sign-extended in a signed one.
    const uint32_t mask = (1u << value.bitWidth) - 1;
    uint32_t field = (uint32_t(value.intValue) >> value.bitStart) & mask;
    // Only signed char and signed int fields are sign-extended. Example: bitStart 2, bitWidth 3
    // and intValue 0x1C give field 7, whose top bit is set, so it becomes -1.
    const bool is_signed =
        value.type == basictype::kSignedChar || value.type == basictype::kSignedInt;
    if (is_signed && (field >> (value.bitWidth - 1)) & 1) field |= ~mask;
    value.intValue = int32_t(field);
  }
  value.valid = 1;
  return true;
}

PointerPlace PointerDestination(MachineState& machine, const ValueDescriptor& pointer) {
  if (pointer.address < 0 && pointer.registerCount == 0) return {};
  uint8_t bytes[3] = {};
  // P2 is read up front because it supplies the high byte of paged XDATA addresses.
  const uint8_t page = machine.InternalMemory[sfr::P2];
  if (pointer.pointerSpace != memclass::kNone) {
    const int size = pointer.pointerSize == 1 ? 1 : 2;
    if (!ReadVariableBytes(machine, pointer, size, bytes)) return {};
    const int32_t held = int32_t(Assemble(bytes, size, pointer.layout));
    // Example: P2 0x12 and held 0x34 give XDATA 0x1234.
    if (size == 1 && pointer.pointerSpace == memclass::kXdata) return {page << 8 | held, memclass::kXdata};
    return {held, pointer.pointerSpace};
  }
  if (!ReadVariableBytes(machine, pointer, 3, bytes)) return {};
  const bool high_first = pointer.layout == ValueLayout::kHighFirst;
  const uint8_t tag = high_first ? bytes[0] : bytes[2];
  // held is the two address bytes; in both layouts the high byte is the middle one.
  const int32_t held = high_first ? bytes[1] << 8 | bytes[2] : bytes[1] << 8 | bytes[0];
  const int32_t paged = page << 8 | (held & 0xFF);
  if (high_first) {
    switch (tag) {
      case 0x00: return {held, memclass::kIdata};
      case 0x01: return {held, memclass::kXdata};
      case 0xFE: return {paged, memclass::kXdata};
      case 0xFF: return {held, memclass::kCode};
      default: return {};
    }
  }
  // Low-first tags are tested by bits: bit 7 means CODE; bit 6 means paged XDATA with bit 5 and
  // IDATA without it; any other tag means XDATA. Example: bytes 34 12 60 give P2 << 8 | 0x34 in
  // XDATA.
  if (tag & 0x80) return {held, memclass::kCode};
  if (tag & 0x40) return (tag & 0x20) ? PointerPlace{paged, memclass::kXdata}
                                      : PointerPlace{held, memclass::kIdata};
  return {held, memclass::kXdata};
}

int32_t PointerTarget(MachineState& machine, const ValueDescriptor& pointer) {
  return PointerDestination(machine, pointer).address;
}

bool ParseAbsoluteAddress(MachineState& machine, std::string_view text, ValueDescriptor& out) {
  // The text must be exactly a class letter, a colon and four hex digits, and the letter is upper
  // case only. Example: "I:00A0" is IDATA 0xA0, while "D:0080" is rejected.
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
  // out is changed only on success.
  out = result;
  return true;
}

}  // namespace tarx
