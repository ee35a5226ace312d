// Loading the SDCC debug file (.cdb) of a 10,000-line C program: 20 modules of 500 lines, 25
// functions each with parameters and locals in registers, in memory and on the stack, globals
// of structure, array and pointer types, and the linker's line records (one C record and three
// assembler records per source line). Goal: well under 50 ms.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "image/cdb_reader.h"
#include "image/debug_info.h"

namespace {

// 20 modules of 500 lines give the 10,000 source lines, and 500 / 25 gives each function 20 lines.
constexpr int kModules = 20, kLinesPerModule = 500, kFunctionsPerModule = 25;

// Uppercase hex with no prefix or padding, so 255 gives "FF". The 16-byte buffer holds any int.
std::string Hex(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

// Symbol, type and function records go into `cdb` and linker records into `links`. The file is all
// of `cdb` followed by all of `links`. `address` starts at 0x100 and advances 4 per source line.
// `data` wraps modulo 0x80, so every data address stays within 0..7F.
std::string SyntheticCdb() {
  std::string cdb, links;
  int address = 0x100, data = 0x08;
  for (int m = 0; m < kModules; ++m) {
    const std::string mod = "mod" + std::to_string(m);
    cdb += "M:" + mod + "\n";
    cdb += "T:F" + mod + "$rec[({0}S:S$x$0_0$0({2}SI:S),Z,0,0)({2}S:S$c$0_0$0({1}SC:U),Z,0,0)"
           "({3}S:S$l$0_0$0({4}SL:S),Z,0,0)({7}S:S$next$0_0$0({3}DG,STrec:S),Z,0,0)]\n";
    for (int g = 0; g < 10; ++g) {
      const std::string name = "g" + std::to_string(m) + "_" + std::to_string(g);
      const char* types[] = {"({2}SI:S)", "({10}STrec:S)", "({12}DA2d,DA3d,SI:S)", "({3}DG,SC:U)",
                             "({4}SF:S)"};
      // g % 5 cycles through the five type strings, so each type is used by two of a module's ten
      // globals.
      cdb += "S:G$" + name + "$0_0$0" + types[g % 5] + ",E,0,0\n";
      links += "L:G$" + name + "$0_0$0:" + Hex(data++ % 0x80) + "\n";
      cdb += "S:F" + mod + "$s" + name + "$0_0$0({1}SC:U),E,0,0\n";
      links += "L:F" + mod + "$s" + name + "$0_0$0:" + Hex(data++ % 0x80) + "\n";
    }
    const int lines_per_function = kLinesPerModule / kFunctionsPerModule;
    for (int f = 0; f < kFunctionsPerModule; ++f) {
      const std::string fn = "f" + std::to_string(m) + "_" + std::to_string(f);
      cdb += "F:G$" + fn + "$0_0$0({2}DF,SI:S),C,0,0,0,0,0\n";
      // One local each in registers (r6,r7), on the stack (B,1,-5) and in memory (E); only the
      // memory one, k, gets a linker record below.
      cdb += "S:L" + mod + "." + fn + "$a$1_0$1({2}SI:S),R,0,0,[r6,r7]\n";
      cdb += "S:L" + mod + "." + fn + "$p$1_0$1({3}DG,STrec:S),B,1,-5\n";
      cdb += "S:L" + mod + "." + fn + "$k$1_0$2({1}SC:U),E,0,0\n";
      links += "L:L" + mod + "." + fn + "$k$1_0$2:" + Hex(data++ % 0x80) + "\n";
      cdb += "S:G$" + fn + "$0_0$0({2}DF,SI:S),C,0,0\n";
      links += "L:G$" + fn + "$0$0:" + Hex(address) + "\n";
      for (int l = 0; l < lines_per_function; ++l) {
        const int line = f * lines_per_function + l + 1;
        links += "L:C$" + mod + ".c$" + std::to_string(line) + "$1_0$1:" + Hex(address) + "\n";
        for (int a = 0; a < 3; ++a)
          links += "L:A$" + mod + "$" + std::to_string(line * 3 + a) + ":" + Hex(address + a) + "\n";
        address += 4;
      }
      // The function's end record points at the last byte of its last line, one before the next
      // function's start.
      links += "L:XG$" + fn + "$0$0:" + Hex(address - 1) + "\n";
    }
  }
  return cdb + links;
}

// The text is written once into a mkdtemp directory, outside the timed loop. Each iteration loads
// the file into a fresh DebugInfo, so no state carries over between loads. The directory is
// removed after the loop.
void BM_LoadCdb(benchmark::State& state) {
  const std::string text = SyntheticCdb();
  char pattern[] = "/tmp/tarx-cdb-bench-XXXXXX";
  const std::string dir = mkdtemp(pattern);
  const std::string path = dir + "/prog.cdb";
  std::ofstream(path, std::ios::binary) << text;
  for (auto _ : state) {
    tarx::DebugInfo debug;
    std::string error;
    if (!tarx::LoadCdbFile(path, debug, error)) state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(debug.ModuleTable.data());
  }
  state.counters["bytes"] = double(text.size());
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_LoadCdb)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
