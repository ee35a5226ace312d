/*
 * Turns a fetched descriptor into its display text by type code, in decimal or hex. Floats go
 * through FloatText, which uses std::to_chars, so the text does not depend on the locale. Integer
 * types go through Printf, and byte-sized types below 0x80 add an escaped character.
 */
#include "image/value_format.h"

#include <bit>
#include <charconv>
#include <cstdio>

namespace tarx {

namespace {

// Every number reaches snprintf as long long, hence the ll in each format.
std::string Printf(const char* format, long long value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// printf's %e and %f, independent of the process's locale.
std::string FloatText(float value) {
  char buffer[128];
  // The scientific part is held to 60 characters, which leaves room for the fixed part and both
  // parentheses. Example: 1.5f gives "1.500000e+00(1.500000)".
  char* end = std::to_chars(buffer, buffer + 60, double(value), std::chars_format::scientific,
                            6).ptr;
  *end++ = '(';
  end = std::to_chars(end, buffer + sizeof buffer - 2, double(value), std::chars_format::fixed,
                      6).ptr;
  *end++ = ')';
  return std::string(buffer, end);
}

// Two blanks and the character in quotes, as C writes it: control bytes and 7FH as escapes, so
// that no raw control byte reaches a window or a terminal.
void AppendCharacter(std::string& text, uint8_t byte) {
  text += "  '";
  switch (byte) {
    case 0: text += "\\0"; break;
    case '\a': text += "\\a"; break;
    case '\b': text += "\\b"; break;
    case '\t': text += "\\t"; break;
    case '\n': text += "\\n"; break;
    case '\v': text += "\\v"; break;
    case '\f': text += "\\f"; break;
    case '\r': text += "\\r"; break;
    case '\'': text += "\\'"; break;
    case '\\': text += "\\\\"; break;
    default:
      // Example: byte 1 appends '\x01', with lower-case hex digits.
      if (byte < 0x20 || byte == 0x7F) text += Printf("\\x%02llx", byte);
      else text += char(byte);
  }
  text += '\'';
}

}  // namespace

std::string FormatValue(const ValueDescriptor& value, int32_t hex_display) {
  const bool hex = hex_display != 0;
  const int32_t v = value.intValue;
  if (IsFloatType(value.type)) {
    if (!hex) return FloatText(value.floatValue);
    // The four bytes in target memory order.
    const uint32_t bits = std::bit_cast<uint32_t>(value.floatValue);
    const bool high_first = value.layout == ValueLayout::kHighFirst;
    std::string text = "0x";
    // Example: 1.0f shows as 0x3F800000 high-first and 0x0000803F low-first.
    for (int i = 0; i < 4; ++i) text += Printf("%02llX", (bits >> (high_first ? 24 - 8 * i : 8 * i)) & 0xFF);
    return text;
  }
  if (value.bitWidth > 0) {  // a bit-field: a number, never a character
    const uint32_t mask = (1u << value.bitWidth) - 1;
    // Decimal shows intValue as fetched, sign-extended for signed fields. Hex masks it to the
    // field's width, so -1 in a 3-bit field shows as 0x7.
    return hex ? Printf("0x%llX", uint32_t(v) & mask) : Printf("%lli", v);
  }
  switch (value.type) {
    case basictype::kBit:
      return Printf("%lli", v & 1);
    case basictype::kUnsignedChar: {
      const uint8_t byte = uint8_t(v);
      std::string text = hex ? Printf("0x%02llX", byte) : Printf("%lli", byte);
      if (byte < 0x80) AppendCharacter(text, byte);
      return text;
    }
    case basictype::kSignedInt:
      return hex ? Printf("0x%04llX", uint16_t(v)) : Printf("%lli", int16_t(v));
    case basictype::kUnsignedInt:
      return hex ? Printf("0x%04llX", uint16_t(v)) : Printf("%lli", uint16_t(v));
    case basictype::kSignedLong:
      return hex ? Printf("0x%08llX", uint32_t(v)) : Printf("%lli", v);
    case basictype::kUnsignedLong:
      return hex ? Printf("0x%08llX", uint32_t(v)) : Printf("%lli", uint32_t(v));
    default: {
      const uint8_t byte = uint8_t(v);
      // Untyped, signed char and any other code show as a signed byte: 0xFF is -1 with no
      // character, and 0x41 is 65 followed by 'A'.
      std::string text = hex ? Printf("0x%02llX", byte) : Printf("%lli", int8_t(byte));
      if (byte < 0x80) AppendCharacter(text, byte);
      return text;
    }
  }
}

}  // namespace tarx
