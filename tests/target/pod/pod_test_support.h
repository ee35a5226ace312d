// Test wiring for the pod: a port that records every byte (and forwards it to a software pod
// when one is attached), a decoder from port bytes back to register transactions, and a bench
// that owns one of everything the protocol works with.
#pragma once

#include <deque>
#include <memory>
#include <vector>

#include "dialoglib/cpu_table.h"
#include "target/pod/emulator_settings.h"
#include "target/core/breakpoint_map.h"
#include "target/core/machine_state.h"
#include "target/pod/pod_protocol.h"
#include "target/pod/pod_transactions.h"
#include "target/pod/port_link.h"
#include "target/core/reporter.h"
#include "target/core/run_variables.h"
#include "target/pod/soft_pod.h"

namespace tarx::test {

struct PortOp {
  char kind;  // 'W' write, 'R' read, 'D' delay
  int port;   // delay: microseconds
  int value;
  bool operator==(const PortOp&) const = default;
};

class RecordingPort : public PortLink {
 public:
  explicit RecordingPort(SoftPod* pod = nullptr) : pod_(pod) { Open(); }
  std::string Name() const override { return "recording"; }
  void LinkDelay(int microseconds) override {
    if (record) ops.push_back({'D', microseconds, 0});
  }

  std::vector<PortOp> ops;
  bool record = true;
  std::deque<uint8_t> status_script;  // without a pod: what the status reads give (then 0)

 protected:
  bool DoOpen() override { return true; }
  void DoClose() override {}
  bool DoWrite(int port, uint8_t value) override {
    if (record) ops.push_back({'W', port, value});
    if (pod_) pod_->PortWrite(port, value);
    return true;
  }
  bool DoRead(int port, uint8_t& value) override {
    if (pod_) {
      value = pod_->PortRead(port);
    } else if (!status_script.empty()) {
      value = status_script.front();
      status_script.pop_front();
    } else {
      value = 0;
    }
    if (record) ops.push_back({'R', port, value});
    return true;
  }

 private:
  SoftPod* pod_;
};

struct RegisterOp {
  char kind;  // 'W' write, 'R' read
  int reg;
  int value;  // written value; for reads the two status bytes' result is not decoded
  bool operator==(const RegisterOp&) const = default;
};

// Register transactions in port traffic at `base`.
inline std::vector<RegisterOp> DecodeRegisters(const std::vector<PortOp>& ops, int base) {
  std::vector<RegisterOp> out;
  int data = 0, selected = 0;
  bool up = false;
  for (const PortOp& op : ops) {
    if (op.kind != 'W') continue;
    if (op.port == base) {
      data = op.value;
    } else if (op.port == base + 2) {
      const bool now_up = op.value & 1;
      if (now_up && !up) {
        selected = data;
        if (selected & 0x80) out.push_back({'R', selected & 0x7F, 0});
      } else if (!now_up && up && !(selected & 0x80)) {
        out.push_back({'W', selected & 0x7F, data});
      }
      up = now_up;
    }
  }
  return out;
}

// One of everything the protocol works with, on a software pod seen through a recording port.
struct PodBench {
  explicit PodBench(int pod_base = 0x378, bool with_pod = true, int cpu_index = 4)
      : pod(with_pod ? std::make_unique<SoftPod>(pod_base) : nullptr),
        port(pod.get()),
        link(port),
        protocol(link, PodContext{machine, run, settings, cpu, map, reporter}) {
    GetCpuParams(cpu, cpu_index);
  }

  std::vector<RegisterOp> Registers() const { return DecodeRegisters(port.ops, link.PrinterPortBase); }

  MachineState machine;
  RunVariables run;
  EmulatorSettings settings;
  CpuParams cpu;
  BreakpointMap map;
  RecordingReporter reporter;
  std::unique_ptr<SoftPod> pod;
  RecordingPort port;
  PodTransactions link;
  PodProtocol protocol;
};

}  // namespace tarx::test
