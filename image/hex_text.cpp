#include "image/code_image.h"

namespace tarx {

int HexTextToInt(const std::string& text) {
  unsigned value = 0;  // wraps without an overflow check, as 32-bit arithmetic does
  for (char c : text) {
    if (c == '\0') break;
    unsigned digit = 0;
    if (c >= '0' && c <= '9') digit = unsigned(c - '0');
    else if (c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
    else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
    value = value * 16 + digit;
  }
  return int(value);
}

}  // namespace tarx
