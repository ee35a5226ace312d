/*
 * Converts between register names, the packed nibble offsets of register-held variables, and
 * internal-RAM indices.
 */
#include "image/register_symbol.h"

#include <cctype>

namespace tarx {

namespace {

constexpr int kDpl = 8, kDph = 9, kB = 10, kAcc = 11;
constexpr int16_t kSfrOf[] = {0x82, 0x83, 0xF0, 0xE0};  // DPL, DPH, B, ACC

}  // namespace

int RegisterCode(const std::string& name) {
  std::string lower;
  for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
  if (lower.size() == 2 && lower[0] == 'r' && lower[1] >= '0' && lower[1] <= '7')
    return lower[1] - '0';
  if (lower == "dpl") return kDpl;
  if (lower == "dph") return kDph;
  if (lower == "b") return kB;
  if (lower == "a" || lower == "acc") return kAcc;
  return -1;
}

int32_t EncodeRegisterList(const std::vector<int>& codes) {
  if (codes.empty() || codes.size() > 4) return -1;
  int32_t offset = 0xFFFF;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] < 0 || codes[i] > kAcc) return -1;
    // Each nibble of 0xFFFF is cleared and then set, so unused nibbles stay 15 and decoding stops
    // there; codes {2, 11} give 0xFFB2.
    offset &= ~(0xF << (4 * i));
    offset |= codes[i] << (4 * i);
  }
  return offset;
}

int DecodeRegisterList(int32_t offset, int bank_base, int16_t* indices) {
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    const int code = (offset >> (4 * i)) & 0xF;
    if (code == kNoRegister) break;
    // R codes are offset by the bank base (bank_base 8, code 2 gives index 10), and codes 8 to 11
    // map to SFR addresses; codes 12 to 14 also end the list.
    if (code < kDpl) indices[count++] = int16_t(bank_base + code);
    else if (code <= kAcc) indices[count++] = kSfrOf[code - kDpl];
    else break;
  }
  return count;
}

}  // namespace tarx
