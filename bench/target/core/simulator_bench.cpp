// Simulator speed in the Go loop as run control drives it (execute, test the breakpoint map at
// the new PC every instruction, poll the halt and stop flags every few thousand) on three nested
// DJNZ loops of about 34 million instructions, and the same program on s51 in the same run;
// prints the ratio. The ExecuteInstruction loop is the single-step path driven the same way.
// The same loops with the peripheral model on and timer 0 interrupting every 256 cycles run on
// both simulators as well; on ours both programs also run with the execution history recording,
// which makes four set-ups: bare, model, recording, both.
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

// The loops again at 0030, after timer 0 is set to interrupt every 256 cycles (mode 2); the
// routine at 000B is INC 30h; RETI.
//   0000 LJMP 0030 / 000B INC 30h / 000D RETI
//   0030 MOV TMOD,#02 / 0033 MOV IE,#82h / 0036 SETB TR0 / 0038 the loops / 0045 SJMP $
const std::vector<std::pair<int, std::vector<uint8_t>>> kTimerProgram = {
    {0x0000, {0x02, 0x00, 0x30}},
    {0x000B, {0x05, 0x30, 0x32}},
    {0x0030, {0x75, 0x89, 0x02, 0x75, 0xA8, 0x82, 0xD2, 0x8C, 0x7D, 0x00, 0x7E, 0x00, 0x7F, 0x00,
              0x04, 0xDF, 0xFD, 0xDE, 0xF9, 0xDD, 0xF5, 0x80, 0xFE}},
};
constexpr int kTimerEnd = 0x0045;
constexpr long kTimerLoopInstructions = 4 + kInstructions;  // LJMP and set-up, the loops

double g_ours_per_second = 0, g_go_per_second = 0, g_s51_per_second = 0;
double g_model_per_second = 0, g_s51_model_per_second = 0;
double g_model_record_per_second = 0, g_model_record_bytes = 0;
double g_record_per_second = 0, g_record_bytes = 0;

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

// One of the two programs loaded into a machine of its own, with the end breakpoint set, the
// model switched on for the timer program, and optionally the execution history recording.
struct GoRig {
  std::unique_ptr<tarx::MachineState> machine = std::make_unique<tarx::MachineState>();
  std::unique_ptr<tarx::BreakpointMap> map = std::make_unique<tarx::BreakpointMap>();
  tarx::RunVariables run;
  tarx::Simulator simulator{*machine, run};
  std::unique_ptr<tarx::ExecutionHistory> history;  // 256 MB, a ring
  int end;

  GoRig(bool timer_program, bool record) : end(timer_program ? kTimerEnd : kEnd) {
    map->Clear();
    (*map)[end] |= tarx::BreakpointMap::kProgramBreak;
    run.RunState = tarx::kGo;
    run.TargetStarted = 1;
    if (timer_program) {
      for (const auto& [address, bytes] : kTimerProgram)
        std::copy(bytes.begin(), bytes.end(), machine->CodeMemory.begin() + address);
      machine->SimulatePeripherals = true;
    } else {
      std::copy(kProgram.begin(), kProgram.end(), machine->CodeMemory.begin());
    }
    if (!record) return;
    history = std::make_unique<tarx::ExecutionHistory>();
    simulator.set_history(history.get());
    // One pass untimed: the ring's memory is touched once per session, not per run.
    Start();
    simulator.Go(*map);
  }
  void Start() {
    machine->ResetForStart();
    if (history) history->Reset(*machine);
  }
  // One timed Go from the reset; adds its CPU seconds.
  void TimedGo(double& seconds) {
    Start();
    const double start = ThreadCpuSeconds();
    simulator.Go(*map);
    seconds += ThreadCpuSeconds() - start;
  }
  double LogBytesPerInstruction() const {
    return double(history->record_bytes()) / double(history->reachable());
  }
};

void BM_GoLoop(benchmark::State& state) {
  GoRig rig(false, false);
  long executed = 0;
  double seconds = 0;
  for (auto _ : state) {
    rig.Start();
    const double start = ThreadCpuSeconds();
    long count = 0;
    while (rig.run.TargetStarted.load(std::memory_order_relaxed) != 0 &&
           rig.run.HaltRequested.load(std::memory_order_relaxed) == 0) {
      rig.simulator.ExecuteInstruction();
      ++count;
      if (rig.map->ProgramBreakAt(rig.machine->TargetPC)) break;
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
  GoRig rig(false, false);
  long executed = 0;
  double seconds = 0;
  for (auto _ : state) {
    rig.TimedGo(seconds);
    executed += kInstructions;
    const tarx::MachineState& m = *rig.machine;
    if (m.TargetPC != kEnd || m.InternalMemory[tarx::sfr::ACC] != 0x00 || m.InternalMemory[5] != 0)
      state.SkipWithError("the program did not end where it should");
  }
  state.SetItemsProcessed(executed);
  g_go_per_second = double(executed) / seconds;
}
BENCHMARK(BM_Go)->Unit(benchmark::kMillisecond);

// Simulator::Go with the peripheral model on: timer 0 runs and interrupts every 256 cycles.
void BM_GoPeripherals(benchmark::State& state) {
  GoRig rig(true, false);
  long executed = 0;
  double seconds = 0;
  for (auto _ : state) {
    rig.TimedGo(seconds);
    const tarx::MachineState& m = *rig.machine;
    // Each interrupt runs its two instructions.
    executed += kTimerLoopInstructions + 2L * m.Peripherals.interrupts_taken;
    if (m.TargetPC != kTimerEnd || m.Peripherals.interrupts_taken < 200000)
      state.SkipWithError("the program did not end where it should");
  }
  state.SetItemsProcessed(executed);
  g_model_per_second = double(executed) / seconds;
}
BENCHMARK(BM_GoPeripherals)->Unit(benchmark::kMillisecond);

// The bare DJNZ loops with the execution history recording (no model).
void BM_GoRecording(benchmark::State& state) {
  GoRig rig(false, true);
  long executed = 0;
  double seconds = 0;
  for (auto _ : state) {
    rig.TimedGo(seconds);
    executed += kInstructions;
    if (rig.machine->TargetPC != kEnd || rig.history->position() != uint64_t(kInstructions))
      state.SkipWithError("the program did not end where it should, or was not recorded");
    g_record_bytes = rig.LogBytesPerInstruction();
  }
  state.SetItemsProcessed(executed);
  g_record_per_second = double(executed) / seconds;
}
BENCHMARK(BM_GoRecording)->Unit(benchmark::kMillisecond);

// The model with the execution history recording as well (the loop the backward commands go
// back through); the bytes of undo log per instruction it writes.
void BM_GoPeripheralsRecording(benchmark::State& state) {
  GoRig rig(true, true);
  long executed = 0;
  double seconds = 0;
  for (auto _ : state) {
    rig.TimedGo(seconds);
    const long count = kTimerLoopInstructions + 2L * rig.machine->Peripherals.interrupts_taken;
    executed += count;
    if (rig.machine->TargetPC != kTimerEnd || rig.history->position() != uint64_t(count))
      state.SkipWithError("the program did not end where it should, or was not recorded");
    g_model_record_bytes = rig.LogBytesPerInstruction();
  }
  state.SetItemsProcessed(executed);
  g_model_record_per_second = double(executed) / seconds;
}
BENCHMARK(BM_GoPeripheralsRecording)->Unit(benchmark::kMillisecond);

std::string WriteHex(const std::string& path,
                     const std::vector<std::pair<int, std::vector<uint8_t>>>& blocks) {
  std::ofstream out(path);
  char text[16];
  for (const auto& [address, bytes] : blocks) {
    unsigned sum = unsigned(bytes.size()) + unsigned(address >> 8) + unsigned(address & 0xFF);
    std::snprintf(text, sizeof text, ":%02X%04X00", unsigned(bytes.size()), unsigned(address));
    out << text;
    for (uint8_t b : bytes) {
      std::snprintf(text, sizeof text, "%02X", b);
      out << text;
      sum += b;
    }
    std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    out << text << "\n";
  }
  out << ":00000001FF\n";
  return path;
}

// Runs s51 on `blocks` up to `end` once per iteration, timed by the children's CPU usage (its
// start-up of a few milliseconds included); the instructions of a run come from `count`, given
// s51's output. Returns the instructions per second, 0 when s51 is missing or did not end.
double RunS51(benchmark::State& state, const char* name, const char* options,
              const std::vector<std::pair<int, std::vector<uint8_t>>>& blocks, int end,
              long (*count)(const std::string& output)) {
  if (std::system("command -v s51 >/dev/null 2>&1") != 0) {
    state.SkipWithError("s51 (Debian package sdcc-ucsim) is not installed");
    return 0;
  }
  const auto dir = std::filesystem::temp_directory_path();
  const std::string hex = WriteHex((dir / (std::string(name) + ".hex")).string(), blocks);
  const std::string commands = (dir / (std::string(name) + ".s51")).string();
  std::ofstream(commands) << "break 0x" << std::hex << end << "\nrun\nstate\nquit\n";
  char stop[32];
  std::snprintf(stop, sizeof stop, "Stop at 0x%06x", unsigned(end));
  double seconds = 0;
  long executed = 0;
  for (auto _ : state) {
    const double start = ChildrenCpuSeconds();
    FILE* pipe = popen(("s51 " + std::string(options) + " -b '" + hex + "' < '" + commands +
                        "' 2>&1").c_str(), "r");
    std::string output;
    char buffer[4096];
    size_t n;
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    if (pipe) pclose(pipe);
    const long instructions = output.find(stop) == std::string::npos ? 0 : count(output);
    if (instructions <= 0) {
      state.SkipWithError("s51 did not run the program to its end");
      break;
    }
    const double cpu = ChildrenCpuSeconds() - start;
    state.SetIterationTime(cpu);
    seconds += cpu;
    executed += instructions;
  }
  std::remove(hex.c_str());
  std::remove(commands.c_str());
  state.SetItemsProcessed(executed);
  return seconds > 0 ? double(executed) / seconds : 0;
}

// s51 as an 8052 on the timer program; its own instruction count ("Inst=") is used.
void BM_S51Peripherals(benchmark::State& state) {
  g_s51_model_per_second =
      RunS51(state, "tarx-bench-timer", "-t 52", kTimerProgram, kTimerEnd,
             [](const std::string& output) {
               const size_t inst = output.find("Inst= ");
               return inst == std::string::npos ? 0L : std::atol(output.c_str() + inst + 6);
             });
}
BENCHMARK(BM_S51Peripherals)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// s51 on the DJNZ loops, whose instruction count is known.
void BM_S51(benchmark::State& state) {
  g_s51_per_second = RunS51(state, "tarx-bench-djnz", "", {{0x0000, kProgram}}, kEnd,
                            [](const std::string&) { return kInstructions; });
}
BENCHMARK(BM_S51)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The four set-ups of the Go loop, each against s51 on the same program: the DJNZ loops for
  // bare and recording, the loops with timer 0 interrupting for the model and both.
  if (g_s51_per_second > 0)
    std::printf("s51:                  %7.1f million instructions per second\n",
                g_s51_per_second / 1e6);
  if (g_s51_model_per_second > 0)
    std::printf("s51 with timer 0:     %7.1f million instructions per second\n",
                g_s51_model_per_second / 1e6);
  if (g_ours_per_second > 0) {
    std::printf("ExecuteInstruction loop: %6.1f million instructions per second",
                g_ours_per_second / 1e6);
    if (g_s51_per_second > 0) std::printf(", %.1f times s51", g_ours_per_second / g_s51_per_second);
    std::printf("\n");
  }
  const struct {
    const char* name;
    double rate, s51, bytes;
  } setups[] = {
      {"Go, bare:", g_go_per_second, g_s51_per_second, 0},
      {"Go, model:", g_model_per_second, g_s51_model_per_second, 0},
      {"Go, recording:", g_record_per_second, g_s51_per_second, g_record_bytes},
      {"Go, model+recording:", g_model_record_per_second, g_s51_model_per_second,
       g_model_record_bytes},
  };
  for (const auto& setup : setups) {
    if (setup.rate <= 0) continue;
    std::printf("%-21s %7.1f million instructions per second", setup.name, setup.rate / 1e6);
    if (setup.s51 > 0) std::printf(", %6.1f times s51", setup.rate / setup.s51);
    if (setup.bytes > 0) std::printf("; %.1f bytes of log per instruction", setup.bytes);
    std::printf("\n");
  }
  return 0;
}
