// The execution history's cost and speed: the Go loop with recording on against off (three nested
// DJNZ loops of about 34 million instructions, and 20 million instructions of the C fixture),
// bytes of undo log per instruction on both, and the time to step back one million instructions
// record by record and by a long jump through a checkpoint.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "image/code_image.h"
#include "target/core/breakpoint_map.h"
#include "target/core/execution_history.h"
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
constexpr uint64_t kFixtureInstructions = 20000000;

struct Results {
  double off = 0, on = 0;                  // instructions per second, DJNZ loops
  double fixture_off = 0, fixture_on = 0;  // the C fixture
  double bytes_djnz = 0, bytes_fixture = 0;
  double undo_ms = 0, jump_ms = 0;
} g;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

struct Rig {
  Rig() {
    machine = std::make_unique<tarx::MachineState>();
    map = std::make_unique<tarx::BreakpointMap>();
    run.RunState = tarx::kGo;
    run.TargetStarted = 1;
    simulator = std::make_unique<tarx::Simulator>(*machine, run);
    history = std::make_unique<tarx::ExecutionHistory>();
  }
  std::unique_ptr<tarx::MachineState> machine;
  std::unique_ptr<tarx::BreakpointMap> map;
  tarx::RunVariables run;
  std::unique_ptr<tarx::Simulator> simulator;
  std::unique_ptr<tarx::ExecutionHistory> history;
};

void BM_GoDjnz(benchmark::State& state) {
  const bool record = state.range(0) != 0;
  Rig rig;
  (*rig.map)[kEnd] |= tarx::BreakpointMap::kProgramBreak;
  std::copy(kProgram.begin(), kProgram.end(), rig.machine->CodeMemory.begin());
  if (record) rig.simulator->set_history(rig.history.get());
  long executed = 0;
  double seconds = 0;
  for (auto _ : state) {
    rig.machine->ResetForStart();
    rig.history->Reset(*rig.machine);
    const double start = ThreadCpuSeconds();
    rig.simulator->Go(*rig.map);
    seconds += ThreadCpuSeconds() - start;
    executed += kInstructions;
    if (rig.machine->TargetPC != kEnd) state.SkipWithError("the program did not end");
    if (record) {
      if (rig.history->position() != uint64_t(kInstructions))
        state.SkipWithError("not every instruction was recorded");
      g.bytes_djnz = double(rig.history->record_bytes()) / double(rig.history->reachable());
    }
  }
  state.SetItemsProcessed(executed);
  (record ? g.on : g.off) = double(executed) / seconds;
}
BENCHMARK(BM_GoDjnz)->Arg(0)->Arg(1)->ArgNames({"recording"})->Unit(benchmark::kMillisecond);

std::string FixtureHex() {
  const std::string path =
      std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch/Objects/project.hex";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The C fixture runs for ever: Go with a halt after a fixed count is not possible, so the
// instructions are counted by ExecuteInstruction's sibling Execute, and Go is timed by the
// breakpoint at the top of its main loop (main.c:58), hit once per pass.
void BM_GoFixture(benchmark::State& state) {
  const bool record = state.range(0) != 0;
  const std::string hex = FixtureHex();
  Rig rig;
  tarx::ProgramImage image;
  if (hex.empty() || tarx::LoadHexText(hex, 0, *rig.machine, image) != 1) {
    state.SkipWithError("fixture keil-c-stopwatch is not available");
    return;
  }
  if (record) rig.simulator->set_history(rig.history.get());
  rig.history->SetCapacity(size_t(1) << 30);
  double seconds = 0;
  uint64_t executed = 0;
  for (auto _ : state) {
    rig.machine->ResetForStart();
    rig.history->Reset(*rig.machine);
    const double start = ThreadCpuSeconds();
    rig.simulator->Execute(kFixtureInstructions);
    seconds += ThreadCpuSeconds() - start;
    executed += kFixtureInstructions;
    if (record)
      g.bytes_fixture = double(rig.history->record_bytes()) / double(rig.history->reachable());
  }
  state.SetItemsProcessed(int64_t(executed));
  (record ? g.fixture_on : g.fixture_off) = double(executed) / seconds;
}
BENCHMARK(BM_GoFixture)->Arg(0)->Arg(1)->ArgNames({"recording"})->Unit(benchmark::kMillisecond);

// One million instructions back: record by record (StepBack), and as one jump (GoBackTo, which
// restores a checkpoint and executes forward when that is shorter).
void BM_StepBackMillion(benchmark::State& state) {
  const bool jump = state.range(0) != 0;
  Rig rig;
  std::copy(kProgram.begin(), kProgram.end(), rig.machine->CodeMemory.begin());
  rig.simulator->set_history(rig.history.get());
  auto forward = [&rig](uint64_t n) { rig.simulator->Execute(n); };
  double seconds = 0;
  int rounds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    rig.machine->ResetForStart();
    rig.history->Reset(*rig.machine);
    rig.simulator->Execute(3000000);
    state.ResumeTiming();
    const double start = ThreadCpuSeconds();
    if (jump) {
      rig.history->GoBackTo(*rig.machine, 2000000, forward);
    } else {
      for (int i = 0; i < 1000000; ++i) rig.history->StepBack(*rig.machine);
    }
    seconds += ThreadCpuSeconds() - start;
    ++rounds;
    if (rig.history->position() != 2000000) state.SkipWithError("not one million back");
  }
  (jump ? g.jump_ms : g.undo_ms) = seconds * 1000 / rounds;
}
BENCHMARK(BM_StepBackMillion)
    ->Arg(0)
    ->Arg(1)
    ->ArgNames({"jump"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (g.off > 0 && g.on > 0)
    std::printf("Go, DJNZ loops:  %6.1f M/s recording, %6.1f M/s not: ratio %.2f (goal >= 0.33)\n",
                g.on / 1e6, g.off / 1e6, g.on / g.off);
  if (g.fixture_off > 0 && g.fixture_on > 0)
    std::printf("C fixture:       %6.1f M/s recording, %6.1f M/s not: ratio %.2f\n",
                g.fixture_on / 1e6, g.fixture_off / 1e6, g.fixture_on / g.fixture_off);
  if (g.bytes_djnz > 0)
    std::printf("Undo log:        %.2f bytes per instruction (DJNZ loops), %.2f (C fixture)\n",
                g.bytes_djnz, g.bytes_fixture);
  if (g.undo_ms > 0)
    std::printf("One million back: %.1f ms record by record, %.1f ms as one jump (goal < 100)\n",
                g.undo_ms, g.jump_ms);
  return 0;
}
