// Everything a front end needs to work with a pod: the port back end chosen at start (with the
// software pod when that is the choice), the register transactions, the command protocol and
// the pod run loop. The front end plugs protocol() into run control and breakpoints and
// run_loop() into run control as the pod worker body.
#pragma once

#include <memory>

#include "target/pod/pod_protocol.h"
#include "target/pod/pod_run_loop.h"
#include "target/pod/pod_transactions.h"
#include "target/pod/port_link.h"
#include "target/pod/port_link_select.h"
#include "target/pod/soft_pod.h"

namespace tarx {

class PodStation {
 public:
  // Opens the link (a back end that cannot be opened leaves a failed link: no pod is found).
  // `context` and `exit_scan` must outlive the station.
  PodStation(PortChoice choice, PodContext context, ExitScanFunction exit_scan);
  ~PodStation();
  PodStation(const PodStation&) = delete;
  PodStation& operator=(const PodStation&) = delete;

  PortChoice choice() const { return choice_; }
  SoftPod* soft_pod() { return soft_.get(); }  // null unless the choice is the software pod
  PortLink& port() { return *port_; }
  PodTransactions& link() { return *link_; }
  PodProtocol& protocol() { return *protocol_; }
  PodRunLoop& run_loop() { return *loop_; }

 private:
  PortChoice choice_;
  std::unique_ptr<SoftPod> soft_;
  std::unique_ptr<PortLink> port_;
  std::unique_ptr<PodTransactions> link_;
  std::unique_ptr<PodProtocol> protocol_;
  std::unique_ptr<PodRunLoop> loop_;
};

}  // namespace tarx
