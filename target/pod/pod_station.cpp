/*
 * Builds the pod layers bottom-up, each holding a reference to the layer below, and tears them
 * down top-down before closing the port.
 */
#include "target/pod/pod_station.h"

namespace tarx {

PodStation::PodStation(PortChoice choice, PodContext context, ExitScanFunction exit_scan)
    : choice_(choice) {
  if (choice == PortChoice::kSoft) soft_ = std::make_unique<SoftPod>();
  port_ = OpenPortLink(choice, &context.reporter, soft_.get());
  link_ = std::make_unique<PodTransactions>(*port_);
  protocol_ = std::make_unique<PodProtocol>(*link_, context);
  loop_ = std::make_unique<PodRunLoop>(*protocol_, context.settings, exit_scan, context.reporter);
}

PodStation::~PodStation() {
  // The upper layers go first, while the port they reach through is still open.
  loop_.reset();
  protocol_.reset();  // unhooks itself from the machine state
  port_->Close();
}

}  // namespace tarx
