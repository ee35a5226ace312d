// A minimal HEX/binary reader for the command line until the image loaders take over.
#include "tools/cli/load_program.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "tools/cli/cli_session.h"

namespace tarx::cli {

namespace {

int HexByte(const std::string& line, size_t pos) {
  if (pos + 2 > line.size()) return -1;
  int value = 0;
  for (size_t i = pos; i < pos + 2; ++i) {
    const char c = line[i];
    int digit = (c >= '0' && c <= '9') ? c - '0'
                : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                                         : -1;
    if (digit < 0) return -1;
    value = value * 16 + digit;
  }
  return value;
}

bool LoadHex(CliSession& session, const std::vector<char>& bytes, long start, std::string& error) {
  const std::string text(bytes.begin(), bytes.end());
  size_t pos = 0;
  long highest = -1, base = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty()) continue;
    if (line[0] != ':') {
      error = "Invalid type file";
      return false;
    }
    const int count = HexByte(line, 1), hi = HexByte(line, 3), lo = HexByte(line, 5),
              type = HexByte(line, 7);
    if (count < 0 || hi < 0 || lo < 0 || type < 0) {
      error = "Invalid type file";
      return false;
    }
    if (type == 1) break;
    if (type == 2 || type == 4) {
      const int a = HexByte(line, 9), b = HexByte(line, 11);
      if (a >= 0 && b >= 0) base = type == 2 ? (a * 256 + b) * 16 : (a * 256 + b) << 16;
      continue;
    }
    if (type != 0) continue;
    for (int i = 0; i < count; ++i) {
      const int value = HexByte(line, 9 + 2 * i);
      if (value < 0) break;
      const long address = base + hi * 256 + lo + i + start;
      if (address > 0xFFFF) continue;
      session.machine->CodeMemory[address] = uint8_t(value);
      highest = std::max(highest, address);
    }
  }
  session.image.CodeSize = int32_t(highest + 1);
  return true;
}

}  // namespace

bool LoadProgram(CliSession& session, const std::string& path, const std::string& format,
                 long start, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "File open error. (" + path + ")";
    return false;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const bool hex = format == "hex" || (format == "auto" && !bytes.empty() && bytes[0] == ':');
  if (hex) return LoadHex(session, bytes, start, error);
  if (format == "omf") {
    error = "OMF-51 modules are not supported by this reader";
    return false;
  }
  long address = start;
  for (char c : bytes) {
    if (address > 0xFFFF) break;
    session.machine->CodeMemory[address++] = uint8_t(c);
  }
  session.image.CodeSize = int32_t(address);
  return true;
}

}  // namespace tarx::cli
