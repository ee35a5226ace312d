// The printer port with the software pod on it. Register writes wait their settle time like the
// driver back end unless the owner turns the link's pauses off (tests that do not measure time).
#pragma once

#include "target/pod/port_link.h"
#include "target/pod/soft_pod.h"

namespace tarx {

class SoftPortLink : public PortLink {
 public:
  explicit SoftPortLink(SoftPod& pod, Reporter* reporter = nullptr)
      : PortLink(reporter), pod_(pod) {}
  std::string Name() const override { return "soft"; }
  void LinkDelay(int microseconds) override {
    if (delays_) PortLink::LinkDelay(microseconds);
  }
  void set_delays(bool on) { delays_ = on; }
  SoftPod& pod() { return pod_; }

 protected:
  bool DoOpen() override { return true; }
  void DoClose() override {}
  bool DoWrite(int port, uint8_t value) override {
    pod_.PortWrite(port, value);
    return true;
  }
  bool DoRead(int port, uint8_t& value) override {
    value = pod_.PortRead(port);
    return true;
  }

 private:
  SoftPod& pod_;
  bool delays_ = true;
};

}  // namespace tarx
