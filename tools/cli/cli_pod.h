// The terminal debugger's pod: the port back end named by --port, the register transactions,
// the command protocol and the pod run loop. Made by the first `online` and plugged into the
// session's run control and breakpoints; with --port soft it also owns the software pod.
#pragma once

#include <memory>

#include "dialoglib/cpu_table.h"
#include "target/pod/pod_station.h"

namespace tarx::cli {

struct CliSession;

struct CliPod {
  CliPod(CliSession& session, PortChoice choice);

  CpuParams cpu;  // of the emulator settings' device
  std::unique_ptr<PodStation> station;
  SoftPod* soft = nullptr;  // --port soft only
  PortLink* port = nullptr;
  PodTransactions* link = nullptr;
  PodProtocol* protocol = nullptr;
};

}  // namespace tarx::cli
