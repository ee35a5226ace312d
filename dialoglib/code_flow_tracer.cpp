#include "dialoglib/code_flow_tracer.h"

#include <vector>

#include "target/core/opcode_table.h"

namespace tarx {

void TraceCodeFlow(uint8_t* mark, const uint8_t* code, int32_t len) {
  // Every entry is an address to trace from: a start of its own, or the instruction after a
  // branch or call whose target is being traced first. Last in, first out keeps the order of
  // the depth-first walk: everything reached from a target is done before its fall-through.
  std::vector<int32_t> pending;
  pending.push_back(0);
  while (!pending.empty()) {
    int32_t i = pending.back();
    pending.pop_back();
    while (i >= 0 && i < len && mark[i] == 0) {
      const uint8_t op = code[i];
      const OpcodeInfo& info = OpcodeOf(op);
      const int n = info.length;
      // An instruction that would overlap one already traced ends the path unmarked.
      if ((n >= 2 && mark[i + 1] != 0) || (n == 3 && mark[i + 2] != 0)) break;
      mark[i] = 1;
      const FlowClass flow = info.flow;
      if (flow == FlowClass::kReturn || flow == FlowClass::kComputedJump) break;
      if (flow == FlowClass::kJump) {
        i = FlowTarget(i, op, code[i + 1], code[i + 2]);
        continue;
      }
      if (flow == FlowClass::kConditionalBranch || flow == FlowClass::kCall) {
        pending.push_back(i + n);
        i = FlowTarget(i, op, code[i + 1], code[i + 2]);
        continue;
      }
      i += n;
    }
  }
}

}  // namespace tarx
