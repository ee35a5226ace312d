// Run control's cost over the bare simulator: Go with ten breakpoints set (none hit), and Step
// over a source line that calls a 100,000-instruction function.
#include <benchmark/benchmark.h>
#include <time.h>

#include "tests/target/run/run_rig.h"

namespace tarx::test {
namespace {

// Iterations are timed by the CPU time of the whole process (the caller and the worker), so
// that other load on the machine and the worker's lowered priority do not count as run-control
// cost.
double ProcessCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}
struct CpuTimer {
  explicit CpuTimer(benchmark::State& state) : state_(state), start_(ProcessCpuSeconds()) {}
  ~CpuTimer() { state_.SetIterationTime(ProcessCpuSeconds() - start_); }
  benchmark::State& state_;
  double start_;
};

// Three nested DJNZ loops, then NOP at 000C where the run ends.
// 0000 MOV R5,#n; 0002 MOV R6,#0; 0004 MOV R7,#0; 0006 DJNZ R7,$; 0008 DJNZ R6,0004;
// 000A DJNZ R5,0002; 000C NOP
constexpr int kLoopEnd = 0x000C;
void LoadLoops(RunRig& rig, int outer) {
  rig.Code(0x0000, {0x7D, outer, 0x7E, 0x00, 0x7F, 0x00, 0xDF, 0xFE, 0xDE, 0xFA, 0xDD, 0xF6,
                    0x00});
}
// 1 + n * (1 + 256 * (1 + 256 + 1) + 1)
int64_t LoopInstructions(int outer) { return 1 + int64_t(outer) * (2 + 256 * 258); }

void BM_BareSimulator(benchmark::State& state) {
  RunRig rig;
  LoadLoops(rig, 100);
  Simulator sim(*rig.machine, rig.run);
  int64_t executed = 0;
  for (auto _ : state) {
    CpuTimer timer(state);
    rig.machine->TargetPC = 0;
    while (rig.machine->TargetPC != kLoopEnd) {
      sim.ExecuteInstruction();
      ++executed;
    }
  }
  state.counters["instr/s"] = benchmark::Counter(double(executed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareSimulator)->Unit(benchmark::kMillisecond)->UseManualTime();

// The simulator's own fused Go loop on the same map, without run control around it.
void BM_BareSimulatorGo(benchmark::State& state) {
  RunRig rig;
  LoadLoops(rig, 100);
  for (int i = 0; i < 10; ++i) rig.map[0x4000 + 0x100 * i] = BreakpointMap::kProgramBreak;
  rig.map[kLoopEnd] = BreakpointMap::kProgramBreak;
  rig.run.TargetStarted = 1;
  Simulator sim(*rig.machine, rig.run);
  int64_t executed = 0;
  for (auto _ : state) {
    CpuTimer timer(state);
    rig.machine->TargetPC = 0;
    sim.Go(rig.map);
    if (rig.pc() != kLoopEnd) state.SkipWithError("Go did not stop at the end");
    executed += LoopInstructions(100);
  }
  state.counters["instr/s"] = benchmark::Counter(double(executed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareSimulatorGo)->Unit(benchmark::kMillisecond)->UseManualTime();

void BM_GoWithTenBreakpoints(benchmark::State& state) {
  RunRig rig;
  LoadLoops(rig, 100);
  for (int i = 0; i < 10; ++i) rig.map[0x4000 + 0x100 * i] = BreakpointMap::kProgramBreak;
  rig.map[kLoopEnd] = BreakpointMap::kProgramBreak;  // where the run ends
  rig.control->RunToAddress(0);                      // start the target (stops at once)
  rig.Settle();
  int64_t executed = 0;
  for (auto _ : state) {
    CpuTimer timer(state);
    rig.machine->TargetPC = 0;
    rig.control->Command(RunCommand::kGo);
    rig.Settle(60000);
    if (rig.pc() != kLoopEnd) state.SkipWithError("Go did not stop at the end");
    executed += LoopInstructions(100);
  }
  state.counters["instr/s"] = benchmark::Counter(double(executed), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GoWithTenBreakpoints)->Unit(benchmark::kMillisecond)->UseManualTime();

// A source line calling a function of 100,232 instructions:
// line 1  0000 MOV R7,#1 / 0002 LCALL 0100      (or, with the call first, 0000 LCALL 0100)
// line 2  0005 SJMP $
// sub     0100 MOV R5,#195; 0102 MOV R6,#0; 0104 NOP; 0105 DJNZ R6,0104; 0107 DJNZ R5,0102; 0109 RET
constexpr int64_t kSubInstructions = 2 + 195 * (1 + 512 + 1);
void LoadStepProgram(RunRig& rig, bool call_first) {
  if (call_first)
    rig.Code(0x0000, {0x00, 0x00, 0x12, 0x01, 0x00, 0x80, 0xFE});
  else
    rig.Code(0x0000, {0x7F, 0x01, 0x12, 0x01, 0x00, 0x80, 0xFE});
  rig.Code(0x0100, {0x7D, 195, 0x7E, 0x00, 0x00, 0xDE, 0xFD, 0xDD, 0xF9, 0x22});
  rig.debug.module_low = 0;
  rig.debug.module_high = 0x0109;
  rig.debug.procedures = {{0x0000, 0x0006}, {0x0100, 0x0109}};
  const int line1 = call_first ? 0x0002 : 0x0000;
  rig.debug.lines = {1, 2, 10};
  rig.debug.addresses = {line1, 0x0005, 0x0100};
  rig.machine->InternalMemory[sfr::SP] = 0x30;
  rig.control->RunToAddress(line1);
  rig.Settle();
  rig.machine->InternalMemory[sfr::SP] = 0x30;
}

void BM_BareLineWithCall(benchmark::State& state) {
  RunRig rig;
  LoadStepProgram(rig, false);
  Simulator sim(*rig.machine, rig.run);
  for (auto _ : state) {
    CpuTimer timer(state);
    rig.machine->TargetPC = 0;
    while (rig.machine->TargetPC != 0x0005) sim.ExecuteInstruction();
  }
}
BENCHMARK(BM_BareLineWithCall)->Unit(benchmark::kMicrosecond)->UseManualTime();

void StepOverLine(benchmark::State& state, bool call_first) {
  RunRig rig;
  LoadStepProgram(rig, call_first);
  const int line1 = call_first ? 0x0002 : 0x0000;
  for (auto _ : state) {
    CpuTimer timer(state);
    rig.machine->TargetPC = line1;
    rig.control->Command(RunCommand::kStepOver);
    rig.Settle(60000);
    if (rig.pc() != 0x0005) state.SkipWithError("Step over did not reach the next line");
  }
  state.counters["sub_instr"] = double(kSubInstructions);
}
void BM_StepOverLineWithCall(benchmark::State& state) { StepOverLine(state, false); }
void BM_StepOverLineStartingWithCall(benchmark::State& state) { StepOverLine(state, true); }
BENCHMARK(BM_StepOverLineWithCall)->Unit(benchmark::kMicrosecond)->UseManualTime();
BENCHMARK(BM_StepOverLineStartingWithCall)->Unit(benchmark::kMicrosecond)->UseManualTime();

}  // namespace
}  // namespace tarx::test

BENCHMARK_MAIN();
