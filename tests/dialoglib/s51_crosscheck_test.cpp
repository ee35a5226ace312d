// Every opcode against an independent disassembler: s51's "dc" command. Lengths, mnemonics and
// operands must agree once both number formats are reduced to plain values; where both name a
// register, the names must agree too. Skipped when s51 is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dialoglib/disassembler.h"
#include "target/core/opcode_table.h"

namespace tarx {
namespace {

namespace fs = std::filesystem;

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof text, "%x", value);
  return text;
}

// "$" + the value in lower-case hex: the number format both sides are reduced to.
std::string Value(unsigned value) { return "$" + Hex(value); }

struct S51Line {
  int length = 0;
  std::string text;                // mnemonic and operands, numbers reduced
  std::vector<std::string> names;  // register names s51 printed, e.g. "TL1", "PSW.1"
};

// "0x1014  ? 05 8b    INC    0x8b <TL1>" -> length 2, "INC $8b", names {"TL1"}.
std::map<int, S51Line> ParseS51(const std::string& output) {
  static const std::regex escape("\x1b\\[[0-9;]*[A-Za-z]");
  static const std::regex line_re("^0x([0-9a-f]{4}) +\\?? *((?:[0-9a-f]{2} )+) *(.*?)\\s*$");
  static const std::regex label_re(" ?<\\.[^>]*>");
  static const std::regex bit_re("0x([0-9a-f]+)0x[0-9a-f]+ <(\\w+)>\\.([0-7])");
  static const std::regex named_re("0x([0-9a-f]+) <(\\w+)>");
  static const std::regex number_re("0x([0-9a-f]+)");
  std::map<int, S51Line> lines;
  std::istringstream in(std::regex_replace(output, escape, ""));
  std::string raw;
  while (std::getline(in, raw)) {
    std::smatch m;
    if (!std::regex_match(raw, m, line_re)) continue;
    S51Line line;
    line.length = int(m[2].str().size() / 3);
    std::string text = std::regex_replace(m[3].str(), label_re, "");
    std::smatch n;
    std::string rest;
    while (std::regex_search(text, n, bit_re)) {
      line.names.push_back(n[2].str() + "." + n[3].str());
      rest += n.prefix().str() + Value(std::stoul(n[1].str(), nullptr, 16));
      text = n.suffix().str();
    }
    text = rest + text;
    rest.clear();
    while (std::regex_search(text, n, named_re)) {
      line.names.push_back(n[2].str());
      rest += n.prefix().str() + Value(std::stoul(n[1].str(), nullptr, 16));
      text = n.suffix().str();
    }
    text = rest + text;
    rest.clear();
    while (std::regex_search(text, n, number_re)) {
      rest += n.prefix().str() + Value(std::stoul(n[1].str(), nullptr, 16));
      text = n.suffix().str();
    }
    text = rest + text;
    // One blank between mnemonic and operands.
    const size_t blank = text.find(' ');
    if (blank != std::string::npos) {
      const size_t operands = text.find_first_not_of(' ', blank);
      text = text.substr(0, blank) +
             (operands == std::string::npos ? "" : " " + text.substr(operands));
    }
    line.text = text;
    lines[std::stoi(m[1].str(), nullptr, 16)] = line;
  }
  return lines;
}

int DirectValue(const std::string& name) {
  for (int v = 0; v < 256; ++v)
    if (DirectAddressName(v) != nullptr && name == DirectAddressName(v)) return v;
  return -1;
}

int BitValue(const std::string& name) {
  for (int v = 0; v < 256; ++v)
    if (BitAddressName(v) != nullptr && name == BitAddressName(v)) return v;
  return -1;
}

// Our text reduced the same way: "0%02XH" numbers and register/bit names become values.
std::string Reduce(const std::string& text, std::vector<std::string>& names) {
  static const std::regex number_re("^([#/]?)0([0-9A-F]+)H$");
  static const std::map<std::string, int> by_name = [] {
    std::map<std::string, int> table;
    for (int v = 0; v < 256; ++v) {
      if (const char* name = DirectAddressName(v)) table[name] = v;
      if (const char* name = BitAddressName(v)) table[name] = v;
    }
    return table;
  }();
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return text;
  std::string out = text.substr(0, blank) + " ";
  std::string operands = text.substr(text.find_first_not_of(' ', blank) == std::string::npos
                                         ? text.size()
                                         : text.find_first_not_of(' ', blank));
  if (operands.empty()) return text.substr(0, blank);
  std::stringstream parts(operands);
  std::string token;
  bool first = true;
  while (std::getline(parts, token, ',')) {
    if (!first) out += ",";
    first = false;
    std::smatch m;
    const std::string prefix =
        !token.empty() && (token[0] == '/' || token[0] == '#') ? token.substr(0, 1) : "";
    const std::string bare = token.substr(prefix.size());
    if (std::regex_match(token, m, number_re)) {
      out += m[1].str() + Value(std::stoul(m[2].str(), nullptr, 16));
    } else if (auto it = by_name.find(bare); it != by_name.end()) {
      names.push_back(bare);
      out += prefix + Value(unsigned(it->second));
    } else {
      out += token;
    }
  }
  return out;
}

struct Placed {
  int address;
  uint8_t bytes[3];
};

std::vector<Placed> Placements() {
  std::vector<Placed> placed;
  // Every opcode with operand bytes that hit named and unnamed registers and bits, low RAM,
  // and forward and backward relative offsets.
  const uint8_t operand_sets[][2] = {{0x8B, 0xD7}, {0x35, 0x80}, {0xD1, 0xC8}, {0xE0, 0xF0},
                                     {0xAF, 0x7F}, {0x99, 0x00}, {0xF3, 0xD0}, {0x00, 0xFF},
                                     {0xBD, 0xA8}, {0x82, 0x83}};
  int base = 0x1000;
  for (const auto& set : operand_sets) {
    for (int op = 0; op < 256; ++op)
      placed.push_back({base + 4 * op, {uint8_t(op), set[0], set[1]}});
    base += 0x1000;
  }
  // Relative targets across the wrap: backwards from near 0000H, forwards from near FFFFH.
  int low = 0x0000, high = 0xFF7F;
  for (int op = 0; op < 256; ++op) {
    const OpcodeInfo& info = OpcodeOf(uint8_t(op));
    if (info.flow != FlowClass::kConditionalBranch && op != 0x80) continue;
    const bool rel_in_b2 = info.length == 3;
    placed.push_back({low, {uint8_t(op), uint8_t(rel_in_b2 ? 0x20 : 0x80), 0x80}});
    placed.push_back({high, {uint8_t(op), uint8_t(rel_in_b2 ? 0x20 : 0x7F), 0x7F}});
    low += 3;
    high += 3;
  }
  // Not compared: AJMP/ACALL in the last two bytes of a 2 KB page. The chip takes the page of
  // the instruction that follows (our text does, see the disassembler's own test); s51's
  // disassembler takes the page of the AJMP itself.
  return placed;
}

std::string IntelHex(const std::vector<uint8_t>& image) {
  std::string hex;
  for (size_t address = 0; address < image.size(); address += 32) {
    std::vector<uint8_t> record = {32, uint8_t(address >> 8), uint8_t(address), 0};
    record.insert(record.end(), image.begin() + address, image.begin() + address + 32);
    uint8_t sum = 0;
    hex += ":";
    for (uint8_t b : record) {
      sum += b;
      char two[3];
      std::snprintf(two, sizeof two, "%02X", b);
      hex += two;
    }
    char two[3];
    std::snprintf(two, sizeof two, "%02X", uint8_t(-sum));
    hex += std::string(two) + "\n";
  }
  return hex + ":00000001FF\n";
}

TEST(DisassemblerCrossCheck, AgreesWithS51OnEveryOpcode) {
  const std::string s51 = TARX_S51_PATH;
  if (s51.empty() || access(s51.c_str(), X_OK) != 0) GTEST_SKIP() << "s51 is not installed";

  const std::vector<Placed> placed = Placements();
  std::vector<uint8_t> image(0x10000 + 2, 0);
  for (const Placed& p : placed)
    for (int i = 0; i < 3 && p.address + i < 0x10000; ++i) image[p.address + i] = p.bytes[i];

  const fs::path dir = fs::temp_directory_path() / ("tarx-s51-" + std::to_string(getpid()));
  fs::create_directories(dir);
  {
    std::ofstream(dir / "image.hex") << IntelHex({image.begin(), image.begin() + 0x10000});
    std::ofstream commands(dir / "commands.txt");
    commands << "load \"" << (dir / "image.hex").string() << "\"\n";
    for (const Placed& p : placed)
      commands << "dc 0x" << Hex(p.address) << " 0x" << Hex(p.address) << "\n";
    commands << "quit\n";
  }
  const std::string command = "'" + s51 + "' -b -t 8051 -C '" + (dir / "commands.txt").string() +
                              "' < /dev/null > '" + (dir / "out.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::stringstream output;
  output << std::ifstream(dir / "out.txt").rdbuf();
  fs::remove_all(dir);
  const std::map<int, S51Line> theirs = ParseS51(output.str());

  int compared = 0;
  for (const Placed& p : placed) {
    auto it = theirs.find(p.address);
    ASSERT_NE(it, theirs.end()) << "s51 printed nothing for " << Hex(p.address);
    int32_t cursor = p.address;
    const std::string ours = Disassemble51(image.data(), cursor);
    const int length = cursor - p.address;
    const S51Line& line = it->second;
    const std::string where = "at " + Hex(p.address) + " bytes " + Hex(p.bytes[0]) + " " +
                              Hex(p.bytes[1]) + " " + Hex(p.bytes[2]) + ": ours \"" + ours +
                              "\", s51 \"" + line.text + "\"";
    EXPECT_EQ(length, line.length) << where;
    if (p.bytes[0] == 0xA5) {  // not an instruction: we say ";REMAIN", s51 something else
      EXPECT_EQ(ours, ";REMAIN");
      continue;
    }
    std::vector<std::string> our_names;
    EXPECT_EQ(Reduce(ours, our_names), line.text) << where;
    // Every register or bit our text names, s51 names too: a register by its name, a bit as
    // REGISTER.n (which is how it shows P1.3 and ACC.7 as well as TF1 or CY).
    for (const std::string& name : our_names) {
      const int direct = DirectValue(name);
      const int bit = BitValue(name);
      const std::string expected =
          direct >= 0 ? name
                      : std::string(DirectAddressName(bit & 0xF8)) + "." + std::to_string(bit & 7);
      bool found = false;
      for (const std::string& their : line.names) found |= their == expected;
      EXPECT_TRUE(found) << expected << " " << where;
    }
    ++compared;
  }
  EXPECT_GT(compared, 2500);
}

}  // namespace
}  // namespace tarx
