#include "target/core/indirect_call.h"

#include "target/core/machine_state.h"
#include "target/core/opcode_table.h"

namespace tarx {

bool IsIndirectCallSite(const uint8_t* code, int32_t call_at) {
  call_at &= 0xFFFF;
  const uint8_t op = code[call_at];
  const OpcodeInfo& info = OpcodeOf(op);
  if (info.flow != FlowClass::kCall) return false;
  const int32_t after = (call_at + info.length) & 0xFFFF;
  const int32_t target =
      FlowTarget(call_at, op, code[(call_at + 1) & 0xFFFF], code[(call_at + 2) & 0xFFFF]);
  // The stub behind a jump over it: SJMP (two bytes) or LJMP (three).
  if ((code[after] == 0x80 && target == after + 2) || (code[after] == 0x02 && target == after + 3))
    return true;
  // The library's dispatcher: CLR A; JMP @A+DPTR.
  return code[target & 0xFFFF] == 0xE4 && code[(target + 1) & 0xFFFF] == 0x73;
}

bool IsIndirectCallReturn(const MachineState& machine) {
  const int32_t pc = machine.TargetPC & 0xFFFF;
  if (machine.CodeMemory[pc] != 0x22) return false;
  const int sp = machine.InternalMemory[sfr::SP];
  if (sp < 0x0B) return false;
  const uint8_t* ram = machine.InternalMemory.data();
  const int32_t back = ram[MachineState::IndirectIndex(sp - 2)] * 256 +
                       ram[MachineState::IndirectIndex(sp - 3)];
  // The stub lies between the call site's jump and the RET.
  for (int32_t length : {3, 2}) {
    const int32_t call_at = back - length;
    if (call_at < 0 || !IsIndirectCallSite(machine.CodeMemory.data(), call_at)) continue;
    const uint8_t jump = machine.CodeMemory[back & 0xFFFF];
    return (jump == 0x80 || jump == 0x02) && pc > back && pc - back < 64;
  }
  return false;
}

}  // namespace tarx
