// The terminal debugger's pod: the port back end named by --port, the register transactions,
// the command protocol and the pod run loop. Made by the first `online` and plugged into the
// session's run control and breakpoints; with --port soft it also owns the software pod.
#pragma once

#include <memory>

#include "dialoglib/cpu_table.h"
#include "target/pod_protocol.h"
#include "target/pod_run_loop.h"
#include "target/pod_transactions.h"
#include "target/port_link.h"
#include "target/port_link_select.h"
#include "target/soft_pod.h"

namespace tarx::cli {

struct CliSession;

struct CliPod {
  CliPod(CliSession& session, PortChoice choice);
  ~CliPod();

  PortChoice choice;
  CpuParams cpu;                  // of the emulator settings' device
  std::unique_ptr<SoftPod> soft;  // --port soft only
  std::unique_ptr<PortLink> port;
  std::unique_ptr<PodTransactions> link;
  std::unique_ptr<PodProtocol> protocol;
  std::unique_ptr<PodRunLoop> loop;
};

}  // namespace tarx::cli
