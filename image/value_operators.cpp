/*
 * Evaluates one operator on two value descriptors. ApplyOperator picks the result type as the
 * larger of the two type codes and converts both operands with AsFloat or AsInteger. It then hands
 * them to the float, bit or integer helper for that type; the integer helper cuts the operands to
 * the result width with ToWidth and cuts the result again. The outcome overwrites the left
 * descriptor as a computed value with no address or memory class.
 */
#include "image/value_operators.h"

#include <algorithm>
#include <cstdint>

namespace tarx {

namespace {

// An operand as the float result types see it.
float AsFloat(const ValueDescriptor& v) {
  if (IsFloatType(v.type)) return v.floatValue;
  switch (v.type) {
    // Narrower signed types are read from the low bits of intValue with their sign restored;
    // unsigned types fall to the default and are read as 32-bit unsigned.
    case basictype::kSignedChar: return float(int8_t(v.intValue));
    case basictype::kSignedInt: return float(int16_t(v.intValue));
    case basictype::kSignedLong: return float(v.intValue);
    default: return float(uint32_t(v.intValue));
  }
}

// An operand as the integer result types see it (before it is cut to the result's width).
int64_t AsInteger(const ValueDescriptor& v) {
  switch (v.type) {
    case basictype::kSignedChar: return int8_t(v.intValue);
    case basictype::kSignedInt: return int16_t(v.intValue);
    default: return v.intValue;
  }
}

// Cuts a value to the type's width and extends it by the type's sign.
int64_t ToWidth(int32_t type, int64_t value) {
  switch (type) {
    case basictype::kSignedChar: return int8_t(value);
    case basictype::kUnsignedChar: return uint8_t(value);
    case basictype::kSignedInt: return int16_t(value);
    case basictype::kUnsignedInt: return uint16_t(value);
    case basictype::kSignedLong: return int32_t(value);
    default: return uint32_t(value);
  }
}

bool ApplyBit(char op, int64_t l, int64_t r, int64_t& result) {
  switch (op) {
    case '&': result = (l & r) & 0xFF; return true;
    case '^': result = (l ^ r) & 0xFF; return true;
    case '|': result = (l | r) & 0xFF; return true;
    // For the bit type, "~" inverts only the lowest bit of the right operand; the left operand is
    // ignored.
    case '~': result = ~r & 1; return true;
    default: return false;
  }
}

bool ApplyInteger(char op, int32_t type, int64_t l, int64_t r, int64_t& result) {
  l = ToWidth(type, l);
  r = ToWidth(type, r);
  switch (op) {
    case '+': result = l + r; break;
    case '-': result = l - r; break;
    case '*': result = int64_t(uint64_t(l) * uint64_t(r)); break;  // wraps; low bits kept
    case '/':
      if (r == 0) return false;
      result = l / r;
      break;
    case '%':
      if (r == 0) return false;
      result = l % r;
      break;
    case '&': result = l & r; break;
    case '^': result = l ^ r; break;
    case '|': result = l | r; break;
    case '~': result = ~r; break;
    default: return false;
  }
  // Cutting again makes overflow wrap within the type: for a signed char, 100 + 100 gives 200,
  // which becomes -56.
  result = ToWidth(type, result);
  return true;
}

bool ApplyFloat(char op, float l, float r, float& result) {
  switch (op) {
    case '+': result = l + r; return true;
    case '-': result = l - r; return true;
    case '*': result = l * r; return true;
    case '/':
      if (r == 0.0f) return false;
      result = l / r;
      return true;
    default: return false;
  }
}

}  // namespace

bool ApplyOperator(char op, ValueDescriptor& left, const ValueDescriptor& right) {
  // An empty left operand is accepted only for "~"; with -1 on the left, std::max then yields the
  // right operand's type.
  if (left.type == -1 && op != '~') return false;
  // Example with the literal codes 4 (signed int) and 8 (float): max gives 8, so both operands are
  // converted to float and the float path runs.
  const int32_t type = std::max(left.type, right.type);
  int32_t int_result = 0;
  float float_result = 0.0f;
  if (IsFloatType(type)) {
    if (!ApplyFloat(op, AsFloat(left), AsFloat(right), float_result)) return false;
  } else if (type == basictype::kBit) {
    int64_t result = 0;
    if (!ApplyBit(op, AsInteger(left), AsInteger(right), result)) return false;
    int_result = int32_t(result);
  } else if (type >= basictype::kSignedChar && type <= basictype::kUnsignedLong) {
    int64_t result = 0;
    if (!ApplyInteger(op, type, AsInteger(left), AsInteger(right), result)) return false;
    // The width-cut value is stored as its 32-bit pattern, so an unsigned long keeps all 32 bits
    // in the signed intValue field.
    int_result = int32_t(uint32_t(result));
  } else {
    return false;
  }
  left.valid = 1;
  left.type = type;
  left.intValue = int_result;
  left.floatValue = float_result;
  left.address = -1;
  left.memoryClass = memclass::kNone;
  left.isArray = 0;
  left.isPointer = 0;
  return true;
}

}  // namespace tarx
