// The record checksums of an Intel HEX text. The reader loads a file whatever its checksums say
// (some tools write none); this check finds the first record whose checksum is present and
// wrong, so that a damaged download file is not debugged unnoticed.
#include "image/code_image.h"

namespace tarx {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

int FirstBadHexChecksumLine(const std::string& text) {
  int line = 1;
  for (size_t at = 0; at < text.size(); ++at) {
    if (text[at] == '\n') {
      ++line;
      continue;
    }
    if (text[at] != ':') continue;
    // The record's bytes: pairs of hex digits up to the first other character.
    unsigned sum = 0;
    int count = 0, length = -1;
    size_t p = at + 1;
    while (p + 1 < text.size() && HexValue(text[p]) >= 0 && HexValue(text[p + 1]) >= 0) {
      const int byte = HexValue(text[p]) * 16 + HexValue(text[p + 1]);
      if (count == 0) length = byte;
      sum += unsigned(byte);
      ++count;
      p += 2;
    }
    // Length, address (2), type, data and the checksum; a record without its checksum byte
    // (count == length + 4) has nothing to verify.
    if (length >= 0 && count == length + 5 && (sum & 0xFF) != 0) return line;
    at = p - 1;
  }
  return 0;
}

std::string BadHexChecksumText(int line) {
  return "Checksum error in the HEX record at line " + std::to_string(line) +
         "; the file was loaded as it is.";
}

}  // namespace tarx
