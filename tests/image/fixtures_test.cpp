// Real modules written by a real 8051 tool chain: a C program (OMF and HEX of the same build) and
// an assembler program. The linker's map (Listings/project.m51) says which line each address
// has; the compiler listings say which lines hold code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/omf_reader.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {
namespace {

const std::string kFixtures = TARX_FIXTURES_DIR;

std::string Fixture(const std::string& name) { return kFixtures + "/" + name; }
std::string Tidy(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

#define SKIP_WITHOUT_FIXTURES()                                                      \
  if (!std::filesystem::exists(Fixture("keil-c-stopwatch/Objects/project")))        \
  GTEST_SKIP() << "real fixtures not found at " << kFixtures

struct Program {
  MachineState machine;
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  int result = 0;

  explicit Program(const std::string& path) {
    result = LoadCodeFile(path, LoadType::kAuto, 0, machine, image, debug, reporter);
  }
};

// One module of the linker map: its name, its LINE# entries (address, line) in order, and its
// procedures.
struct MapModule {
  std::string name;
  std::vector<std::pair<int, int>> lines;
  std::vector<std::string> procedures;
};

struct Segment {
  int base = 0;
  int length = 0;
};

std::vector<MapModule> ReadLinkerMap(const std::string& path,
                                     std::map<std::string, Segment>& segments) {
  std::ifstream in(path);
  std::vector<MapModule> modules;
  const std::regex module_re(R"(^\s+-------\s+MODULE\s+(\S+))");
  const std::regex proc_re(R"(^\s+-------\s+PROC\s+(\S+))");
  const std::regex line_re(R"(^\s+C:([0-9A-F]{4})H\s+LINE#\s+(\d+))");
  const std::regex segment_re(
      R"(^\s+CODE\s+([0-9A-F]{4})H\s+([0-9A-F]{4})H\s+UNIT\s+\?PR\?(\S+)\?(\S+))");
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (std::regex_search(line, m, module_re)) {
      modules.push_back({m[1], {}, {}});
    } else if (!modules.empty() && std::regex_search(line, m, proc_re)) {
      modules.back().procedures.push_back(m[1]);
    } else if (!modules.empty() && std::regex_search(line, m, line_re)) {
      modules.back().lines.emplace_back(std::stoi(m[1], nullptr, 16), std::stoi(m[2]));
    } else if (std::regex_search(line, m, segment_re)) {
      segments[std::string(m[3]) + "?" + std::string(m[4])] = {std::stoi(m[1], nullptr, 16),
                                                               std::stoi(m[2], nullptr, 16)};
    }
  }
  return modules;
}

// The map's entries with runs of one address reduced to the run's last line, as the reader does.
std::vector<std::pair<int, int>> Runs(const std::vector<std::pair<int, int>>& lines) {
  std::vector<std::pair<int, int>> runs;
  for (const auto& entry : lines) {
    if (!runs.empty() && runs.back().first == entry.first) runs.back().second = entry.second;
    else runs.push_back(entry);
  }
  return runs;
}

// Every line table agrees with the map, and every address of it finds its module and line.
void ExpectLinesAgreeWithMap(const Program& program, const std::vector<MapModule>& map) {
  std::vector<const MapModule*> with_lines;
  for (const MapModule& module : map)
    if (!module.lines.empty()) with_lines.push_back(&module);
  ASSERT_EQ(int(with_lines.size()), program.debug.ModuleCount());
  for (int m = 0; m < program.debug.ModuleCount(); ++m) {
    const DebugModule& module = program.debug.ModuleTable[size_t(m)];
    const auto runs = Runs(with_lines[size_t(m)]->lines);
    ASSERT_EQ(module.LineCount(), int(runs.size())) << module.name;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(module.line_addresses[i], runs[i].first) << module.name << " entry " << i;
      EXPECT_EQ(module.line_numbers[i], runs[i].second) << module.name << " entry " << i;
    }
    std::map<int, int> first_line;  // an address listed twice answers with its first entry
    for (const auto& [address, line] : runs) first_line.emplace(address, line);
    for (const auto& [address, line] : first_line) {
      const SourcePosition position = FindSourcePosition(program.debug, address);
      EXPECT_EQ(position.module, m) << module.name << " " << std::hex << address;
      EXPECT_TRUE(position.exact) << module.name << " " << std::hex << address;
      EXPECT_EQ(position.line, line) << module.name << " " << std::hex << address;
      EXPECT_EQ(LineOfAddress(program.debug, address, m, true), line);
    }
  }
}

// Line numbers of the compiler listing's source lines and their nesting levels.
std::map<int, int> ListingLevels(const std::string& path) {
  std::ifstream in(path);
  std::map<int, int> levels;
  // "  47          void main(){" (level 0), "  49   1      LCD_Init();" (level 1)
  const std::regex re(R"(^\s*(\d+)(?:\s{1,4}(\d+))?\s)");
  std::smatch m;
  for (std::string line; std::getline(in, line);)
    if (std::regex_search(line, m, re))
      levels[std::stoi(m[1])] = m[2].matched ? std::stoi(m[2]) : 0;
  return levels;
}

TEST(CStopwatch, OmfAndHexFillCodeMemoryAlike) {
  SKIP_WITHOUT_FIXTURES();
  Program omf(Fixture("keil-c-stopwatch/Objects/project"));
  Program hex(Fixture("keil-c-stopwatch/Objects/project.hex"));
  // 1153 bytes of code up to 0x0488 (0x0003-0x000A are not filled).
  EXPECT_EQ(omf.result, 0x489);
  EXPECT_EQ(hex.result, 1);
  EXPECT_EQ(omf.image.CodeSize, 0x489);
  EXPECT_EQ(hex.image.CodeSize, 0x489);
  std::ifstream hex_text(Fixture("keil-c-stopwatch/Objects/project.hex"));
  int data_bytes = 0;
  for (std::string line; std::getline(hex_text, line);)
    if (line.size() > 9 && line.compare(7, 2, "00") == 0) data_bytes += std::stoi(line.substr(1, 2), nullptr, 16);
  EXPECT_EQ(data_bytes, 1153);
  EXPECT_TRUE(omf.machine.CodeMemory == hex.machine.CodeMemory);
  EXPECT_EQ(hex.debug.ModuleCount(), 0);
  EXPECT_TRUE(omf.reporter.messages.empty());
}

TEST(CStopwatch, ModulesAndTheirSourcesFoundOneLevelUp) {
  SKIP_WITHOUT_FIXTURES();
  Program program(Fixture("keil-c-stopwatch/Objects/project"));
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"MAIN.C", "main.c"}, {"DELAY.C", "Delay.c"}, {"LCD1602.C", "LCD1602.c"},
      {"TIMER0.C", "Timer0.c"}};
  ASSERT_EQ(program.debug.ModuleCount(), int(expected.size()));
  for (size_t m = 0; m < expected.size(); ++m) {
    const DebugModule& module = program.debug.ModuleTable[m];
    EXPECT_EQ(module.name, expected[m].first);
    EXPECT_EQ(module.source_path, Tidy(Fixture("keil-c-stopwatch/" + expected[m].second)));
    EXPECT_NE(module.source_time, 0);
    EXPECT_TRUE(module.has_source_name);
  }
  EXPECT_FALSE(SourcesChangedSinceLoad(program.debug));
  EXPECT_EQ(ModuleOfSourceFile(program.debug, Fixture("keil-c-stopwatch/MAIN.C")), 0);
}

TEST(CStopwatch, LineTablesAndProceduresAgreeWithTheLinkerMap) {
  SKIP_WITHOUT_FIXTURES();
  Program program(Fixture("keil-c-stopwatch/Objects/project"));
  std::map<std::string, Segment> segments;
  const auto map = ReadLinkerMap(Fixture("keil-c-stopwatch/Listings/project.m51"), segments);
  ExpectLinesAgreeWithMap(program, map);

  // Each module's own procedures lie in the code segment the map gives them (a shared tail such
  // as L?0048 may take the first bytes of a segment).
  for (int m = 0; m < program.debug.ModuleCount(); ++m) {
    const DebugModule& module = program.debug.ModuleTable[size_t(m)];
    const std::string module_name = module.name.substr(0, module.name.find('.'));
    const auto in_map = std::find_if(map.begin(), map.end(),
                                     [&](const MapModule& x) { return x.name == module_name; });
    ASSERT_NE(in_map, map.end()) << module_name;
    for (const std::string& name : in_map->procedures) {
      const auto segment = segments.find(name + "?" + module_name);
      if (segment == segments.end()) continue;  // labels such as L?0048 have no segment
      const auto procedure =
          std::find_if(module.procedures.begin(), module.procedures.end(),
                       [&](const DebugProcedure& p) { return p.name == name; });
      ASSERT_NE(procedure, module.procedures.end()) << name;
      const Segment& code = segment->second;
      EXPECT_GE(procedure->low, code.base) << name;
      EXPECT_EQ(procedure->high, code.base + code.length - 1) << name;
      const SourcePosition position = FindSourcePosition(program.debug, procedure->low);
      EXPECT_EQ(position.module, m) << name;
      ASSERT_GE(position.procedure, 0) << name;
      EXPECT_EQ(module.procedures[size_t(position.procedure)].name, name);
    }
  }
}

TEST(CStopwatch, LinesHoldCodeInTheCompilerListings) {
  SKIP_WITHOUT_FIXTURES();
  Program program(Fixture("keil-c-stopwatch/Objects/project"));
  const char* listings[] = {"main.lst", "Delay.lst", "LCD1602.lst", "Timer0.lst"};
  for (int m = 0; m < program.debug.ModuleCount(); ++m) {
    const auto levels = ListingLevels(Fixture(std::string("keil-c-stopwatch/Listings/") +
                                              listings[m]));
    const DebugModule& module = program.debug.ModuleTable[size_t(m)];
    for (int i = 0; i < module.LineCount(); ++i) {
      const int line = module.line_numbers[size_t(i)];
      const auto level = levels.find(line);
      ASSERT_TRUE(level != levels.end()) << listings[m] << " line " << line;
      // Inside a function, or a function's head (the brace may follow on the next line).
      auto inside = [&](int n) {
        const auto at = levels.find(n);
        return at != levels.end() && at->second >= 1;
      };
      EXPECT_TRUE(inside(line) || inside(line + 1) || inside(line + 2))
          << listings[m] << " line " << line << " is outside a function";
      // addr FILE:LINE gives an address whose line is that line again.
      const int address = AddressOfLine(program.debug, line - 1, m);
      ASSERT_GE(address, 0) << listings[m] << " line " << line;
      EXPECT_EQ(LineOfAddress(program.debug, address, m, true), line);
    }
  }
  // main() begins with LCD_Init() on line 49, at the start of ?PR?MAIN?MAIN.
  EXPECT_EQ(AddressOfLine(program.debug, 48, 0), 0x000E);
  const SourcePosition p = FindSourcePosition(program.debug, 0x0013);
  EXPECT_EQ(p.line, 50);
  EXPECT_FALSE(p.exact);
}

TEST(A51Scheduler, AssemblerModulesNameTheirA51Sources) {
  SKIP_WITHOUT_FIXTURES();
  Program program(Fixture("keil-a51-scheduler/Objects/project"));
  ASSERT_GT(program.result, 0);
  EXPECT_TRUE(program.reporter.messages.empty());
  const char* sources[] = {"console.a51", "proc_a.a51", "proc_b.a51",
                           "scheduler.a51", "init.a51", "fkt_text.a51"};
  ASSERT_EQ(program.debug.ModuleCount(), 6);
  for (int m = 0; m < 6; ++m) {
    const DebugModule& module = program.debug.ModuleTable[size_t(m)];
    EXPECT_EQ(module.name, sources[m]);
    EXPECT_EQ(module.source_path, Tidy(Fixture(std::string("keil-a51-scheduler/") + sources[m])));
    ASSERT_EQ(module.procedures.size(), 1u);  // no procedures: one placeholder
    EXPECT_EQ(module.procedures[0].name, "");
    // Every line of the table exists in the source.
    std::ifstream source(module.source_path);
    int count = 0;
    for (std::string line; std::getline(source, line);) ++count;
    for (int line : module.line_numbers) EXPECT_LE(line, count) << sources[m];
  }
  std::map<std::string, Segment> segments;
  ExpectLinesAgreeWithMap(
      program, ReadLinkerMap(Fixture("keil-a51-scheduler/Listings/project.m51"), segments));
}

}  // namespace
}  // namespace tarx
