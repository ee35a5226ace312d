/*
 * Runs one hex image on tarx-cli and on s51 through shell commands, parses what each prints into a
 * Machine, and compares the two. Compare runs ours first, because the XDATA bytes it left other
 * than FFh decide which 1 KB pages s51 is asked to dump. RunSetup carries the peripheral switch,
 * the timing choice and the serial files into both runs. The peripheral entry point also gives
 * each simulator its own serial output file, compares their contents and deletes them before and
 * after.
 */
#include "s51_driver.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

namespace tarx::difftest {

namespace {

// Reads the command's whole standard output; if popen fails the text is empty, which callers then
// report as unusable JSON or a missing stop.
std::string Capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  pclose(pipe);
  return output;
}

// Returns -1 for empty text, more than eight characters or any non-hex character, e.g. "1f" gives
// 31 and "1g" gives -1; the dump parser relies on -1 to reject words.
int HexValue(const std::string& text) {
  if (text.empty() || text.size() > 8) return -1;
  int value = 0;
  for (char c : text) {
    int d = (c >= '0' && c <= '9') ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10
            : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// How both simulators are run: bare, or with peripherals and the serial port on files.
struct RunSetup {
  bool peripherals = false;
  bool timed = true;       // compare cycles and timer counts
  std::string serial_in;   // file to receive from, or empty
  std::string serial_out;  // file the run writes its serial output to (one per simulator)
};

struct Machine {
  int pc = -1;
  long long cycles = -1;
  long long interrupts = 0;
  // Upper RAM 80h-FFh sits at index address + 80h, so SFR 80h and upper RAM 80h do not collide.
  std::array<int, 0x180> internal{};  // our layout: 00-FF direct, 100-17F upper RAM
  std::map<int, int> xdata;           // only the bytes that were dumped / are not FFh
};

// Our side: tarx-cli --json.
bool RunOurs(const std::string& hex, int end, long max, const RunSetup& setup, Machine& out,
             std::string& error) {
  char until[8];
  // Four hex digits, e.g. 0xFFF0 gives "FFF0".
  std::snprintf(until, sizeof until, "%04X", end);
  std::string options;
  if (setup.peripherals) options += " --peripherals";
  if (!setup.serial_in.empty()) options += " --serial-in '" + setup.serial_in + "'";
  if (!setup.serial_out.empty()) options += " --serial-out '" + setup.serial_out + "'";
  const std::string json = Capture(std::string("'") + TARX_CLI_PATH + "' --json" + options +
                                   " --until " + until + " --max " + std::to_string(max) + " '" +
                                   hex + "'");
  // Takes the first "name": key in the text; a quoted value ends at the next quote, any other at
  // the next comma or closing brace.
  auto field = [&](const char* name) {
    const std::string key = std::string("\"") + name + "\":";
    const size_t at = json.find(key);
    if (at == std::string::npos) return std::string();
    size_t from = at + key.size(), to;
    if (json[from] == '"') {
      ++from;
      to = json.find('"', from);
    } else {
      to = json.find_first_of(",}", from);
    }
    return to == std::string::npos ? std::string() : json.substr(from, to - from);
  };
  const std::string pc = field("pc"), internal = field("internal"), xdata = field("xdata");
  // Each byte is two hex characters: 180h bytes give 768 characters and 64 KB of XDATA gives
  // 20000h.
  if (pc.empty() || internal.size() != 0x180 * 2 || xdata.size() != 0x20000) {
    error = "tarx-cli gave no usable JSON: " + json.substr(0, 200);
    return false;
  }
  out.pc = std::atoi(pc.c_str());
  out.cycles = std::atoll(field("cycles").c_str());
  out.interrupts = std::atoll(field("interrupts").c_str());
  for (int i = 0; i < 0x180; ++i) out.internal[i] = HexValue(internal.substr(2 * i, 2));
  for (int i = 0; i < 0x10000; ++i) {
    const int v = HexValue(xdata.substr(2 * i, 2));
    // FFh bytes are left out, matching the FFh fill the s51 run is given.
    if (v != 0xFF) out.xdata[i] = v;
  }
  // Any other stop, such as hitting the --max limit, fails the run even though the fields were
  // read.
  if (field("stop") != "until") error = "tarx-cli did not reach the end address";
  return error.empty();
}

// The reference: fill RAM (it starts random), break at the end, run, dump.
bool RunS51(const std::string& hex, int end, const std::vector<int>& xdata_pages,
            const RunSetup& setup, Machine& out, std::string& error) {
  const std::string commands_path = hex + ".s51";
  {
    std::ofstream commands(commands_path);
    // Internal RAM is zeroed and XRAM set to FFh so untouched bytes match; state prints the clock
    // count, di dumps internal RAM and ds the SFRs.
    commands << "fill iram 0 0xff 0\nfill xram 0 0xffff 0xff\nbreak 0x" << std::hex << end
             << "\nrun\nstate\ndi 0 0xff\nds 0x80 0xff\n";
    for (int page : xdata_pages)
      commands << "dx 0x" << page * 1024 << " 0x" << page * 1024 + 1023 << "\n";
    commands << "quit\n";
  }
  std::string options;
  if (setup.peripherals) {
    options = " -t 52";
    std::string serial;
    if (!setup.serial_in.empty()) serial = "in=" + setup.serial_in;
    // Both files go into one comma-joined -S argument, e.g. "in=a,out=b".
    if (!setup.serial_out.empty()) serial += (serial.empty() ? "" : ",") + ("out=" + setup.serial_out);
    if (!serial.empty()) options += " -S '" + serial + "'";
  }
  const std::string text =
      Capture("timeout 20 s51" + options + " -b '" + hex + "' < '" + commands_path + "' 2>&1");
  std::remove(commands_path.c_str());
  const size_t stop = text.find("Stop at 0x");
  if (stop == std::string::npos) {
    error = "s51 did not stop: " + text.substr(text.size() > 600 ? text.size() - 600 : 0);
    return false;
  }
  // The PC lies between the ten-character "Stop at 0x" prefix and the next colon.
  out.pc = HexValue(text.substr(stop + 10, text.find(':', stop) - stop - 10));
  // "Total time since last reset= T sec (N clks)": twelve clocks a machine cycle.
  const size_t total = text.find("Total time since last reset=", stop);
  const size_t open = total == std::string::npos ? total : text.find('(', total);
  // E.g. 24000 clocks give 2000 cycles; without the line cycles stays -1.
  if (open != std::string::npos) out.cycles = std::atoll(text.c_str() + open + 1) / 12;
  // Dump lines: "0xADDR" and eight two-digit bytes. In order: 32 of IRAM, 16 of SFRs, then XDATA.
  std::istringstream lines(text.substr(stop));
  std::string line;
  int dump_line = 0;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word.rfind("0x", 0) != 0) continue;
    const int address = HexValue(word.substr(2));
    std::vector<int> bytes;
    // Reads at most eight two-digit hex words; lines with fewer are skipped and do not advance
    // dump_line.
    while (bytes.size() < 8 && words >> word && word.size() == 2 && HexValue(word) >= 0)
      bytes.push_back(HexValue(word));
    if (address < 0 || bytes.size() != 8) continue;
    for (int i = 0; i < 8; ++i) {
      const int at = address + i;
      if (dump_line < 32) out.internal[at < 0x80 ? at : at + 0x80] = bytes[i];
      else if (dump_line < 48) out.internal[at] = bytes[i];
      else out.xdata[at] = bytes[i];
    }
    ++dump_line;
  }
  // Fewer than 48 lines means the internal RAM or SFR dump is incomplete.
  if (dump_line < 48) {
    error = "s51 dumps incomplete";
    return false;
  }
  return true;
}

}  // namespace

bool ToolAvailable(const char* name) {
  // command -v exits with 0 only when the shell finds the name.
  return std::system((std::string("command -v ") + name + " >/dev/null 2>&1").c_str()) == 0;
}

namespace {

std::string Compare(const std::string& hex_path, int end_address, long max_instructions,
                    const RunSetup& ours_setup, const RunSetup& s51_setup) {
  Machine ours, theirs;
  std::string error;
  if (!RunOurs(hex_path, end_address, max_instructions, ours_setup, ours, error)) return error;
  // The map is ordered, so page numbers arrive non-decreasing and comparing with the last entry
  // removes duplicates.
  std::vector<int> pages;  // every 1 KB page our run wrote, plus page 0
  for (const auto& [address, value] : ours.xdata)
    if (pages.empty() || pages.back() != address / 1024) pages.push_back(address / 1024);
  if (pages.empty() || pages.front() != 0) pages.insert(pages.begin(), 0);
  if (!RunS51(hex_path, end_address, pages, s51_setup, theirs, error)) return error;

  std::ostringstream diff;
  int shown = 0;
  // Every difference is counted but only the first twelve are written out.
  auto note = [&](const char* what, int address, long long a, long long b) {
    if (shown++ < 12)
      diff << what << " " << std::hex << address << ": ours " << a << ", s51 " << b << "\n";
  };
  if (ours.pc != theirs.pc) note("PC", 0, ours.pc, theirs.pc);
  const bool timed = ours_setup.timed;
  // E.g. with three interrupts, ours at 1003 cycles agrees with s51 at 1000.
  if (ours_setup.peripherals && timed && ours.cycles != theirs.cycles + ours.interrupts)
    note("cycles (less one an interrupt)", 0, ours.cycles - ours.interrupts, theirs.cycles);
  // With interrupts taken, s51's one-cycle LCALL lets them come at other points of the main
  // program: the bytes an interrupt left above SP and the timer counts then differ.
  const bool drifted = !timed || ours.interrupts > 0;
  // TL0, TL1, TH0, TH1 at 8Ah-8Dh and TL2, TH2 at CCh, CDh.
  auto timer_count = [](int i) {
    return (i >= 0x8A && i <= 0x8D) || i == 0xCC || i == 0xCD;
  };
  const int sp = ours.internal[0x81];
  // Indices below 80h are direct RAM and 100h-17Fh are upper RAM at index - 80h, compared with our
  // final SP; SFR indices never count as above SP.
  auto above_sp = [sp](int i) { return i < 0x80 ? i > sp : i >= 0x100 && i - 0x80 > sp; };
  for (int i = 0; i < 0x180; ++i) {
    // The bare comparison skips nothing.
    if (ours_setup.peripherals && drifted && (timer_count(i) || above_sp(i))) continue;
    const char* what = i < 0x80 ? "RAM" : i < 0x100 ? "SFR" : "upper RAM (index)";
    if (ours.internal[i] != theirs.internal[i]) note(what, i, ours.internal[i], theirs.internal[i]);
  }
  for (int page : pages)
    for (int a = page * 1024; a < page * 1024 + 1024; ++a) {
      // A missing byte on our side is FFh, but on s51's side -1, so a page s51 did not dump shows
      // up as differences.
      const int mine = ours.xdata.count(a) ? ours.xdata[a] : 0xFF;
      const int ref = theirs.xdata.count(a) ? theirs.xdata[a] : -1;
      if (mine != ref) note("XDATA", a, mine, ref);
    }
  if (shown > 12) diff << "... " << std::dec << shown << " differences in all\n";
  return diff.str();
}

}  // namespace

std::string CompareWithS51(const std::string& hex_path, int end_address, long max_instructions) {
  return Compare(hex_path, end_address, max_instructions, RunSetup{}, RunSetup{});
}

std::string CompareWithS51Peripherals(const std::string& hex_path, int end_address,
                                      long max_instructions, const std::string& serial_input,
                                      bool timed, std::string& serial_output) {
  // Removed first so that output left by an earlier run is not read as this run's.
  RunSetup ours{true, timed, serial_input, hex_path + ".ours.out"};
  RunSetup s51{true, timed, serial_input, hex_path + ".s51.out"};
  std::remove(ours.serial_out.c_str());
  std::remove(s51.serial_out.c_str());
  std::string diff = Compare(hex_path, end_address, max_instructions, ours, s51);
  serial_output = ReadWhole(ours.serial_out);
  const std::string reference = ReadWhole(s51.serial_out);
  if (serial_output != reference)
    diff += "serial output: ours \"" + serial_output + "\", s51 \"" + reference + "\"\n";
  std::remove(ours.serial_out.c_str());
  std::remove(s51.serial_out.c_str());
  return diff;
}

}  // namespace tarx::difftest
