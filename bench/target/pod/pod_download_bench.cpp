// A full 64 KB code download with verification through the software pod, every byte as its
// register transactions on the port lines: with the link's settle waits (what a pod costs) and
// without them (what the protocol and the pod model cost by themselves).
#include <benchmark/benchmark.h>

#include <memory>

#include "dialoglib/cpu_table.h"
#include "target/pod/emulator_settings.h"
#include "target/core/breakpoint_map.h"
#include "target/pod/pod_protocol.h"
#include "target/pod/port_link_soft.h"

namespace tarx {
namespace {

struct Rig {
  explicit Rig(bool delays) : port(pod), link(port), protocol(link, {machine, run, settings, cpu, map, reporter}) {
    GetCpuParams(cpu, kDefaultCpuIndex);
    port.Open();
    port.set_delays(false);  // detection clears all breakpoint memory: not what is measured
    protocol.DetectEmulator();
    port.set_delays(delays);
    for (int a = 0; a < kCodeSpaceSize; ++a) machine.CodeMemory[a] = uint8_t(a * 13 + (a >> 8));
  }
  MachineState machine;
  RunVariables run;
  EmulatorSettings settings;
  CpuParams cpu;
  BreakpointMap map;
  RecordingReporter reporter;
  SoftPod pod;
  SoftPortLink port;
  PodTransactions link;
  PodProtocol protocol;
};

void Download64K(benchmark::State& state) {
  auto rig = std::make_unique<Rig>(state.range(0) != 0);
  const long before = rig->pod.Transactions();
  long downloads = 0;
  for (auto _ : state) {
    if (!rig->protocol.DownloadCode(0x10000, nullptr)) state.SkipWithError("download failed");
    ++downloads;
  }
  const double transactions = double(rig->pod.Transactions() - before) / double(downloads);
  state.counters["transactions"] = transactions;
  state.counters["bytes/s"] =
      benchmark::Counter(double(downloads) * 0x10000, benchmark::Counter::kIsRate);
  state.counters["ns/transaction"] = benchmark::Counter(
      transactions * double(downloads), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(Download64K)->Arg(1)->ArgName("settle_waits")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Download64K)->Arg(0)->ArgName("settle_waits")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tarx

BENCHMARK_MAIN();
