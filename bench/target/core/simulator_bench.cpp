// Simulator speed in the Go loop as run control drives it (execute, test the breakpoint map at
// the new PC, poll the halt and stop flags, every instruction) on three nested DJNZ loops of
// about 34 million instructions, and the same program on s51 in the same run; prints the ratio.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "target/core/breakpoint_map.h"
#include "target/core/machine_state.h"
#include "target/core/run_variables.h"
#include "target/core/simulator.h"

namespace {

//   0000 MOV R5,#0 / 0002 MOV R6,#0 / 0004 MOV R7,#0 / 0006 INC A / 0007 DJNZ R7,0006
//   0009 DJNZ R6,0004 / 000B DJNZ R5,0002 / 000D SJMP $ (the end)
const std::vector<uint8_t> kProgram = {0x7D, 0x00, 0x7E, 0x00, 0x7F, 0x00, 0x04, 0xDF,
                                       0xFD, 0xDE, 0xF9, 0xDD, 0xF5, 0x80, 0xFE};
constexpr int kEnd = 0x000D;
constexpr long kInstructions = 1 + 256L * (2 + 256L * (2 + 256L * 2));  // 33,686,017

double g_ours_per_second = 0, g_go_per_second = 0, g_s51_per_second = 0;

// Both sides are timed in CPU seconds: the machine is shared, and wall time would measure the
// other processes as much as the simulators.
double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_GoLoop(benchmark::State& state) {
  auto machine = std::make_unique<tarx::MachineState>();
  auto map = std::make_unique<tarx::BreakpointMap>();
  map->Clear();
  (*map)[kEnd] |= tarx::BreakpointMap::kProgramBreak;
  tarx::RunVariables run;
  run.RunState = tarx::kGo;
  run.TargetStarted = 1;
  tarx::Simulator simulator(*machine, run);
  std::copy(kProgram.begin(), kProgram.end(), machine->CodeMemory.begin());
  long executed = 0;
  double seconds = 0;
  for (auto _ : state) {
    machine->ResetForStart();
    const double start = ThreadCpuSeconds();
    long count = 0;
    while (run.TargetStarted.load(std::memory_order_relaxed) != 0 &&
           run.HaltRequested.load(std::memory_order_relaxed) == 0) {
      simulator.ExecuteInstruction();
      ++count;
      if (map->ProgramBreakAt(machine->TargetPC)) break;
    }
    seconds += ThreadCpuSeconds() - start;
    executed += count;
    if (count != kInstructions) state.SkipWithError("wrong instruction count");
  }
  state.SetItemsProcessed(executed);
  g_ours_per_second = double(executed) / seconds;
}
BENCHMARK(BM_GoLoop)->Unit(benchmark::kMillisecond);

// The same loop fused into Simulator::Go, which keeps the PC in a register.
void BM_Go(benchmark::State& state) {
  auto machine = std::make_unique<tarx::MachineState>();
  auto map = std::make_unique<tarx::BreakpointMap>();
  map->Clear();
  (*map)[kEnd] |= tarx::BreakpointMap::kProgramBreak;
  tarx::RunVariables run;
  run.RunState = tarx::kGo;
  run.TargetStarted = 1;
  tarx::Simulator simulator(*machine, run);
  std::copy(kProgram.begin(), kProgram.end(), machine->CodeMemory.begin());
  long executed = 0;
  double seconds = 0;
  for (auto _ : state) {
    machine->ResetForStart();
    const double start = ThreadCpuSeconds();
    simulator.Go(*map);
    seconds += ThreadCpuSeconds() - start;
    executed += kInstructions;
    if (machine->TargetPC != kEnd || machine->InternalMemory[tarx::sfr::ACC] != 0x00 ||
        machine->InternalMemory[5] != 0)
      state.SkipWithError("the program did not end where it should");
  }
  state.SetItemsProcessed(executed);
  g_go_per_second = double(executed) / seconds;
}
BENCHMARK(BM_Go)->Unit(benchmark::kMillisecond);

// s51's CPU time (its start-up of a few milliseconds included) from the children's usage.
void BM_S51(benchmark::State& state) {
  if (std::system("command -v s51 >/dev/null 2>&1") != 0) {
    state.SkipWithError("s51 (Debian package sdcc-ucsim) is not installed");
    return;
  }
  const auto dir = std::filesystem::temp_directory_path();
  const std::string hex = (dir / "tarx-bench-djnz.hex").string();
  const std::string commands = (dir / "tarx-bench-djnz.s51").string();
  {
    std::ofstream out(hex);
    unsigned sum = unsigned(kProgram.size());
    char text[16];
    out << ':';
    std::snprintf(text, sizeof text, "%02X000000", unsigned(kProgram.size()));
    out << text;
    for (uint8_t b : kProgram) {
      std::snprintf(text, sizeof text, "%02X", b);
      out << text;
      sum += b;
    }
    std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    out << text << "\n:00000001FF\n";
    std::ofstream(commands) << "break 0x" << std::hex << kEnd << "\nrun\nquit\n";
  }
  double seconds = 0;
  long executed = 0;
  for (auto _ : state) {
    const double start = ChildrenCpuSeconds();
    FILE* pipe = popen(("s51 -b '" + hex + "' < '" + commands + "' 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (pipe) pclose(pipe);
    if (output.find("Stop at 0x00000d") == std::string::npos) {
      state.SkipWithError("s51 did not run the program to its end");
      break;
    }
    const double cpu = ChildrenCpuSeconds() - start;
    state.SetIterationTime(cpu);
    seconds += cpu;
    executed += kInstructions;
  }
  std::remove(hex.c_str());
  std::remove(commands.c_str());
  state.SetItemsProcessed(executed);
  if (seconds > 0) g_s51_per_second = double(executed) / seconds;
}
BENCHMARK(BM_S51)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g_s51_per_second > 0)
    std::printf("s51:                       %6.1f million instructions per second\n",
                g_s51_per_second / 1e6);
  const struct {
    const char* name;
    double rate;
  } ours[] = {{"ExecuteInstruction loop:", g_ours_per_second}, {"Simulator::Go:", g_go_per_second}};
  for (const auto& o : ours) {
    if (o.rate <= 0) continue;
    std::printf("%-26s %6.1f million instructions per second", o.name, o.rate / 1e6);
    if (g_s51_per_second > 0) std::printf(", %.1f times s51", o.rate / g_s51_per_second);
    std::printf("\n");
  }
  return 0;
}
