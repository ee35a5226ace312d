// Both listings ("disassam.txt" and "mixdisas.txt") of a full 64 KB image, and the code-flow
// tracer at 16 KB and 64 KB. Target: the pair of listings under 100 ms.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "dialoglib/fennix_exports.h"
#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/disassembly_listing.h"
#include "image/omf_reader.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace {

using namespace tarx;

struct Workspace {
  std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
  ProgramImage image;
  DebugInfo debug;
  RecordingReporter reporter;
  std::string dir;

  Workspace() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tarx-bench-XXXXXX").string();
    dir = mkdtemp(pattern.data());
  }
  ~Workspace() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void RunListings(benchmark::State& state, Workspace& w) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(WriteDisassemblyListing(*w.machine, w.image, false, w.debug, w.dir,
                                                     w.reporter));
    benchmark::DoNotOptimize(WriteMixedListing(*w.machine, w.image, w.debug, w.dir, w.reporter));
  }
  state.counters["lines"] = double(w.debug.DisassemblyMap.size());
}

void BM_ListingsRandom64K(benchmark::State& state) {
  Workspace w;
  std::mt19937 random(51);
  for (auto& byte : w.machine->CodeMemory) byte = uint8_t(random());
  w.image.CodeSize = 0x10000;
  RunListings(state, w);
}
BENCHMARK(BM_ListingsRandom64K)->Unit(benchmark::kMillisecond);

// The C fixture with its debug information (the mixed listing copies its sources), its code
// followed by erased bytes (FFH) up to 64 KB.
void BM_ListingsRealProgram64K(benchmark::State& state) {
  Workspace w;
  const std::string omf = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project";
  w.machine->CodeMemory.fill(0xFF);
  if (LoadOmfFile(omf, *w.machine, w.image, w.debug, w.reporter) <= 0) {
    state.SkipWithError(("fixture not found: " + omf).c_str());
    return;
  }
  w.image.CodeSize = 0x10000;
  RunListings(state, w);
}
BENCHMARK(BM_ListingsRealProgram64K)->Unit(benchmark::kMillisecond);

// Tracer over random bytes (short paths) and over a chain of nested conditional branches
// (every instruction reached, nesting as deep as the image is long).
void BM_TracerRandom(benchmark::State& state) {
  const int32_t len = int32_t(state.range(0));
  std::vector<uint8_t> code(len + 2), mark(len + 2);
  std::mt19937 random(7);
  for (auto& byte : code) byte = uint8_t(random());
  for (auto _ : state) {
    std::fill(mark.begin(), mark.end(), 0);
    DllDisTest(mark.data(), code.data(), len);
    benchmark::DoNotOptimize(mark.data());
  }
}
BENCHMARK(BM_TracerRandom)->Arg(16 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

void BM_TracerNestedBranches(benchmark::State& state) {
  const int32_t len = int32_t(state.range(0));
  std::vector<uint8_t> code(len + 2, 0), mark(len + 2);
  for (int32_t i = 0; i + 1 < len; i += 2) code[i] = 0x40;  // JC +0
  for (auto _ : state) {
    std::fill(mark.begin(), mark.end(), 0);
    DllDisTest(mark.data(), code.data(), len);
    benchmark::DoNotOptimize(mark.data());
  }
}
BENCHMARK(BM_TracerNestedBranches)->Arg(16 * 1024)->Arg(64 * 1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
