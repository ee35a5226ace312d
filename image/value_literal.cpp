/*
 * Parses command-line value text into a literal descriptor. The text is an optional sign, then a
 * decimal or 0x integer (or, failing that, a float with a point or an exponent), then an optional
 * L suffix. The sign and suffix, together with the integer or float form, choose the literal's
 * type. Integer values are cut to 16 bits unless the suffix asks for 32.
 */
#include "image/value_literal.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

namespace tarx {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool AllDigits(std::string_view text) {
  for (char c : text)
    if (!IsDigit(c)) return false;
  return true;
}

// Digits with a point; either side may be empty.
bool IsPointNumber(std::string_view text) {
  const size_t point = text.find('.');
  if (point == std::string_view::npos) return false;
  // Example: "1.", ".5" and even "." pass.
  return AllDigits(text.substr(0, point)) && AllDigits(text.substr(point + 1));
}

bool IsFloatText(std::string_view text) {
  if (IsPointNumber(text)) return true;
  const size_t e = text.find_first_of("eE");
  if (e == std::string_view::npos) return false;
  const std::string_view mantissa = text.substr(0, e);
  std::string_view exponent = text.substr(e + 1);
  // "1e5", "1.e-3" and ".5E+2" pass; an exponent needs at least one digit after its sign.
  const bool mantissa_ok = (!mantissa.empty() && AllDigits(mantissa)) || IsPointNumber(mantissa);
  if (!exponent.empty() && (exponent[0] == '+' || exponent[0] == '-')) exponent.remove_prefix(1);
  return mantissa_ok && !exponent.empty() && AllDigits(exponent);
}

// Integer forms; the value wraps at 32 bits like the target's widest type.
bool ParseInteger(std::string_view text, uint32_t& value) {
  value = 0;
  // "0x" alone is not taken as hex and then fails the decimal check.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (char c : text.substr(2)) {
      const int digit = HexDigit(c);
      if (digit < 0) return false;
      value = value * 16u + uint32_t(digit);
    }
    return true;
  }
  if (text.empty() || !AllDigits(text)) return false;
  // Example: "4294967296" wraps to 0.
  for (char c : text) value = value * 10u + uint32_t(c - '0');
  return true;
}

bool ParseFloat(std::string_view text, float& value) {
  // from_chars wants a mantissa digit; a bare point reads as zero.
  std::string buffer;
  buffer.reserve(text.size() + 2);
  if (text.empty() || text[0] == '.') buffer += '0';
  for (size_t i = 0; i < text.size(); ++i) {
    // Example: ".e5" becomes "0.0e5".
    if ((text[i] == 'e' || text[i] == 'E') && i > 0 && text[i - 1] == '.') buffer += '0';
    buffer += text[i];
  }
  double parsed = 0.0;
  const auto result = std::from_chars(buffer.data(), buffer.data() + buffer.size(), parsed);
  if (result.ptr != buffer.data() + buffer.size()) return false;
  // from_chars leaves parsed unchanged when the result is out of range, so the value is set here.
  if (result.ec == std::errc::result_out_of_range) {
    // Beyond a double: a negative exponent underflows to zero, a positive one overflows.
    parsed = buffer.find("e-") != std::string::npos || buffer.find("E-") != std::string::npos
                 ? 0.0
                 : std::numeric_limits<double>::infinity();
  }
  // A finite double above the float range becomes float infinity instead of being converted.
  if (parsed > std::numeric_limits<float>::max()) {
    value = std::numeric_limits<float>::infinity();
  } else {
    value = float(parsed);
  }
  return true;
}

}  // namespace

bool ParseLiteral(std::string_view text, ValueDescriptor& out) {
  // The length limit applies to the whole text, sign and suffix included.
  if (text.size() > kMaxValueText) return false;
  bool negative = false;
  if (!text.empty() && text[0] == '-') {
    negative = true;
    text.remove_prefix(1);
  } else if (!text.empty() && text[0] == '+') {
    text.remove_prefix(1);
  }
  bool long_suffix = false;
  if (!text.empty() && (text.back() == 'l' || text.back() == 'L')) {
    long_suffix = true;
    text.remove_suffix(1);
  }

  uint32_t integer = 0;
  float real = 0.0f;
  bool is_float = false;
  // Integers are tried first, so "0x1E5" is hex and never an exponent.
  if (!ParseInteger(text, integer)) {
    if (!IsFloatText(text) || !ParseFloat(text, real)) return false;
    is_float = true;
  }

  // Starting from out keeps the caller's other fields; address -1 marks a literal.
  ValueDescriptor result = out;
  result.valid = 1;
  result.address = -1;
  if (is_float) {
    if (negative) {
      real = -real;
    } else if (long_suffix) {
      // A positive float with the L suffix is rejected.
      return false;
    }
    result.type = basictype::kFloat;
    result.floatValue = real;
  } else if (negative && long_suffix) {
    result.type = basictype::kSignedLong;
    result.intValue = int32_t(0u - integer);
  } else if (negative) {
    result.type = basictype::kSignedInt;
    // Example: "-1" gives 0xFFFF, which is int16 -1; "-40000" wraps to 25536.
    result.intValue = int16_t(uint16_t(0u - (integer & 0xFFFFu)));
  } else if (long_suffix) {
    result.type = basictype::kSignedLong;
    result.intValue = int32_t(integer);
  } else {
    result.type = basictype::kSignedInt;
    // A positive value without the suffix keeps its low 16 bits unsigned: "70000" gives 4464, and
    // "0xFFFF" gives 65535.
    result.intValue = int32_t(integer & 0xFFFFu);
  }
  out = result;
  return true;
}

}  // namespace tarx
