/*
 * Converts a 64K breakpoint map to and from address lists, and addresses to and from hex text. Bit
 * 0x01 of a map byte marks a program breakpoint and 0x02 an xdata one. Applying lists sets each
 * bit to match its list exactly and marks every byte whose bit flips with kChanged. kScratch
 * serves only as a temporary mark and is cleared before and after.
 */
#include "dialoglib/breakpoint_lists.h"

#include <cstdio>

namespace tarx {

namespace {

constexpr int kMapSize = 0x10000;
constexpr uint8_t kScratch = 0x40;
constexpr uint8_t kChanged = 0x80;

// Sets `bit` for the listed addresses and clears it everywhere else; a byte whose bit changes
// gets the change mark.
void ApplyList(const std::vector<int32_t>& list, uint8_t bit, uint8_t* map) {
  // Addresses are masked to 16 bits, so 0x12345 marks 0x2345. Duplicate addresses are harmless
  // because a repeat finds the bit already set.
  for (int32_t address : list) {
    uint8_t& b = map[address & 0xFFFF];
    if (!(b & bit)) b |= kChanged;
    b |= kScratch | bit;
  }
  // This second pass clears `bit` on every byte not marked in the first pass, then removes the
  // scratch marks.
  for (int a = 0; a < kMapSize; ++a) {
    uint8_t& b = map[a];
    if (b & kScratch) {
      b &= uint8_t(~kScratch);
    } else if (b & bit) {
      b = uint8_t((b | kChanged) & ~bit);
    }
  }
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

BreakpointLists BreakpointListsFromMap(const uint8_t* map) {
  BreakpointLists lists;
  for (int a = 0; a < kMapSize; ++a) {
    if (map[a] & 0x01) lists.program.push_back(a);
    if (map[a] & 0x02) lists.xdata.push_back(a);
  }
  return lists;
}

void ApplyBreakpointLists(const BreakpointLists& lists, uint8_t* map) {
  // This must run first, because ApplyList would treat a leftover scratch bit as a listed address.
  for (int a = 0; a < kMapSize; ++a) map[a] &= uint8_t(~kScratch);
  ApplyList(lists.program, 0x01, map);
  ApplyList(lists.xdata, 0x02, map);
}

int32_t BreakpointAddressOfText(const std::string& text) {
  uint32_t value = 0;
  // Non-hex characters count as digit 0, so "1G" gives 0x10. Only the low 16 bits survive, so
  // "12345" gives 0x2345.
  for (char c : text) value = value * 16 + uint32_t(HexDigitValue(c));
  return int32_t(value & 0xFFFF);
}

std::string BreakpointAddressText(int32_t address) {
  char text[8];
  // For example, 0x1A gives "0x001A", which is seven characters plus the terminator in the 8-byte
  // buffer.
  std::snprintf(text, sizeof text, "0x%04X", unsigned(address) & 0xFFFF);
  return text;
}

}  // namespace tarx
