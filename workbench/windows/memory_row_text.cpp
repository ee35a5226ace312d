/*
 * Formats one 75-character row of the memory view and searches a memory for a byte pattern, with
 * no widget involved.
 */
#include "workbench/windows/memory_row_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace tarx {

std::string MemoryRowText(int address, const uint8_t* bytes) {
  // Spare bytes hold the terminator snprintf writes. Columns: 0-9 address, 10-57 hex, 58 blank,
  // 59-74 characters.
  char text[kMemoryRowTextLength + 8];
  std::snprintf(text, sizeof text, "%08X  ", unsigned(address));
  char* hex = text + 10;
  for (int b = 0; b < 16; ++b) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    hex[3 * b] = kDigits[bytes[b] >> 4];
    hex[3 * b + 1] = kDigits[bytes[b] & 0x0F];
    hex[3 * b + 2] = b == 7 ? '-' : ' ';
  }
  text[58] = ' ';
  for (int b = 0; b < 16; ++b) {
    // A control character would move or break the row when drawn: shown as "." like 80H-FFH.
    const uint8_t c = bytes[b];
    text[59 + b] = c >= 0x20 && c < 0x7F ? char(c) : '.';
  }
  return std::string(text, kMemoryRowTextLength);
}

int FindMemoryPattern(const uint8_t* memory, int size, const std::string& pattern, int from) {
  const int n = int(pattern.size());
  if (n == 0 || from < 0) return -1;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(pattern.data());
  for (int a = from; a <= size - n; ++a) {
    // memchr jumps to the next first byte, searching only where the whole pattern still fits;
    // after a mismatch the search resumes at the next address.
    const void* hit = std::memchr(memory + a, p[0], size_t(size - n - a + 1));
    if (!hit) return -1;
    a = int(static_cast<const uint8_t*>(hit) - memory);
    if (std::memcmp(memory + a, p, size_t(n)) == 0) return a;
  }
  return -1;
}

}  // namespace tarx
