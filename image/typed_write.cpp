/*
 * Writes a new value into a variable's place in the target. WriteVariable points a parsed literal
 * at the variable's address, class, layout and registers, and first merges a bit-field into its
 * integer. It then passes on to WriteTypedValue, which lays the value out in bytes by the
 * variable's type and byte order and hands them to WriteBytes or WriteBitValue. WritePointer
 * writes a pointer's held address the same way; for a generic pointer it reads the pointer first
 * so the tag can be kept.
 */
#include "image/typed_write.h"

#include <bit>
#include <cstdint>

#include "image/value_fetch.h"

namespace tarx {

namespace {

bool WriteBytes(MachineState& machine, const ValueDescriptor& at, const uint8_t* bytes,
                int count) {
  // Registers take precedence over the address, and each register index must lie in 0..0xFF. The
  // `&=` lets the loop try every byte, and the result is false if any write failed.
  if (at.registerCount > 0) {
    if (count > at.registerCount) return false;
    bool all = true;
    for (int i = 0; i < count; ++i)
      all &= at.registers[i] >= 0 && at.registers[i] <= 0xFF &&
             machine.WriteInternal(at.registers[i], false, bytes[i]);
    return all;
  }
  if (at.address < 0) return false;
  bool all = true;
  for (int i = 0; i < count; ++i) {
    const int64_t address = int64_t(at.address) + i;
    switch (at.memoryClass) {
      case memclass::kData:
      case memclass::kIdata:
        all &= address <= 0xFF &&
               machine.WriteInternal(int(address), at.memoryClass == memclass::kIdata, bytes[i]);
        break;
      case memclass::kXdata:
        all &= address <= 0xFFFF && machine.WriteXdata(int(address), bytes[i]);
        break;
      // Any other class, CODE and BIT among them, fails at its first byte; a count of 0 writes
      // nothing and returns true.
      default:
        return false;
    }
  }
  return all;
}

bool WriteBitValue(MachineState& machine, const ValueDescriptor& at, int32_t value) {
  // A bit address is accepted in class DATA or BIT and only in 0..0xFF; only bit 0 of value is
  // written.
  if (at.memoryClass != memclass::kData && at.memoryClass != memclass::kBit) return false;
  if (at.address < 0 || at.address > 0xFF) return false;
  return machine.WriteBit(at.address, value & 1);
}

}  // namespace

bool WriteTypedValue(MachineState& machine, int32_t variable_type, const ValueDescriptor& literal) {
  const bool float_literal = IsFloatType(literal.type);
  if (float_literal && !IsFloatType(variable_type)) return false;
  // An integer literal written into a float type is converted first: 3 becomes 3.0f, whose bits
  // 0x40400000 are then placed.
  const float real = float_literal ? literal.floatValue : float(literal.intValue);
  const uint32_t v = uint32_t(literal.intValue);

  uint8_t bytes[4] = {};
  // `count` bytes of `bits` in the variable's memory order.
  auto place = [&](uint32_t bits, int count) {
    for (int i = 0; i < count; ++i) {
      // High-first puts the most significant byte at address: 0x1234 over two bytes becomes 12 34,
      // and low-first becomes 34 12.
      const int shift = literal.layout == ValueLayout::kHighFirst ? 8 * (count - 1 - i) : 8 * i;
      bytes[i] = uint8_t(bits >> shift);
    }
    return WriteBytes(machine, literal, bytes, count);
  };
  switch (variable_type) {
    case basictype::kUntyped:
      if (literal.memoryClass == memclass::kBit) return WriteBitValue(machine, literal, v);
      bytes[0] = uint8_t(v);
      return WriteBytes(machine, literal, bytes, 1);
    case basictype::kBit:
      return WriteBitValue(machine, literal, v);
    case basictype::kSignedChar:
    case basictype::kUnsignedChar:
      bytes[0] = uint8_t(v);
      return WriteBytes(machine, literal, bytes, 1);
    case basictype::kSignedInt:
    case basictype::kUnsignedInt:
      return place(v, 2);
    case basictype::kSignedLong:
    case basictype::kUnsignedLong:
      return place(v, 4);
    case basictype::kFloat:
    case basictype::kDouble:
    case basictype::kFloat2:
      return place(std::bit_cast<uint32_t>(real), 4);
    default:
      return false;
  }
}

bool WriteVariable(MachineState& machine, const ValueDescriptor& variable,
                   ValueDescriptor literal) {
  // The literal carries the variable's place, so WriteTypedValue and WriteBytes write there and
  // not at the literal's own address -1.
  literal.address = variable.address;
  literal.memoryClass = variable.memoryClass;
  literal.layout = variable.layout;
  literal.registerCount = variable.registerCount;
  for (int i = 0; i < kMaxRegisterBytes; ++i) literal.registers[i] = variable.registers[i];
  if (variable.bitWidth > 0) {
    // A bit-field: the integer it lies in, with only the field's bits changed.
    if (IsFloatType(literal.type)) return false;
    ValueDescriptor integer = variable;
    // Clearing valid makes FetchValue reread memory, and clearing bitWidth makes it return the
    // whole integer, not the field.
    integer.valid = 0;
    integer.bitWidth = 0;
    if (!FetchValue(machine, integer)) return false;
    // Example: bitStart 3 and bitWidth 2 give mask 0x18; integer 0xFF and literal 1 give (0xFF &
    // ~0x18) | (1 << 3 & 0x18) = 0xEF. Literal bits beyond the field's width are dropped.
    const uint32_t mask = ((1u << variable.bitWidth) - 1) << variable.bitStart;
    literal.intValue = int32_t((uint32_t(integer.intValue) & ~mask) |
                               ((uint32_t(literal.intValue) << variable.bitStart) & mask));
    // The merged integer is written as the containing integer's type.
    literal.type = variable.type;
  }
  return WriteTypedValue(machine, variable.type, literal);
}

bool WritePointer(MachineState& machine, const ValueDescriptor& pointer, uint32_t value,
                  bool with_tag) {
  ValueDescriptor at = pointer;
  const bool high_first = pointer.layout == ValueLayout::kHighFirst;
  uint8_t bytes[3] = {};
  if (pointer.pointerSpace != memclass::kNone) {
    // Any pointerSize other than 1 is written as two bytes.
    const int size = pointer.pointerSize == 1 ? 1 : 2;
    if (size == 1) {
      bytes[0] = uint8_t(value);
    } else {
      bytes[high_first ? 0 : 1] = uint8_t(value >> 8);
      bytes[high_first ? 1 : 0] = uint8_t(value);
    }
    return WriteBytes(machine, at, bytes, size);
  }
  // A generic pointer keeps its tag unless a new one is given.
  if (!ReadVariableBytes(machine, pointer, 3, bytes)) return false;
  // Example: high-first with with_tag and value 0x011234 writes 01 12 34; low-first writes 34 12
  // 01.
  const uint8_t tag = with_tag ? uint8_t(value >> 16) : bytes[high_first ? 0 : 2];
  if (high_first) {
    bytes[0] = tag, bytes[1] = uint8_t(value >> 8), bytes[2] = uint8_t(value);
  } else {
    bytes[0] = uint8_t(value), bytes[1] = uint8_t(value >> 8), bytes[2] = tag;
  }
  return WriteBytes(machine, at, bytes, 3);
}

}  // namespace tarx
