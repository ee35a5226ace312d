#include "image/typed_write.h"

#include <bit>
#include <cstdint>

namespace tarx {

namespace {

bool WriteBytes(MachineState& machine, const ValueDescriptor& at, const uint8_t* bytes,
                int count) {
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
      default:
        return false;
    }
  }
  return all;
}

bool WriteBitValue(MachineState& machine, const ValueDescriptor& at, int32_t value) {
  if (at.memoryClass != memclass::kData && at.memoryClass != memclass::kBit) return false;
  if (at.address < 0 || at.address > 0xFF) return false;
  return machine.WriteBit(at.address, value & 1);
}

}  // namespace

bool WriteTypedValue(MachineState& machine, int32_t variable_type, const ValueDescriptor& literal) {
  const bool float_literal = IsFloatType(literal.type);
  if (float_literal && !IsFloatType(variable_type)) return false;
  const float real = float_literal ? literal.floatValue : float(literal.intValue);
  const uint32_t v = uint32_t(literal.intValue);

  uint8_t bytes[4] = {};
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
      bytes[0] = uint8_t(v >> 8);
      bytes[1] = uint8_t(v);
      return WriteBytes(machine, literal, bytes, 2);
    case basictype::kSignedLong:
    case basictype::kUnsignedLong:
      for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(v >> (24 - 8 * i));
      return WriteBytes(machine, literal, bytes, 4);
    case basictype::kFloat:
    case basictype::kDouble:
    case basictype::kFloat2: {
      const uint32_t bits = std::bit_cast<uint32_t>(real);
      for (int i = 0; i < 4; ++i) bytes[i] = uint8_t(bits >> (8 * i));
      return WriteBytes(machine, literal, bytes, 4);
    }
    default:
      return false;
  }
}

}  // namespace tarx
