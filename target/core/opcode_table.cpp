/*
 * Computes static control-flow targets from the opcode table's flow class and operand pattern.
 */
#include "target/core/opcode_table.h"

namespace tarx {

int32_t FlowTarget(int32_t address, uint8_t op, uint8_t b1, uint8_t b2) {
  const OpcodeInfo& info = kOpcodeTable[op];
  if (info.flow == FlowClass::kPlain || info.flow == FlowClass::kReturn ||
      info.flow == FlowClass::kComputedJump)
    return -1;
  // The first operand that names a target decides, so CJNE's offset is found in its third slot.
  for (const Operand operand : info.operands) {
    switch (operand) {
      case Operand::kAddr16:
        return b1 * 256 + b2;
      case Operand::kAbs11:
        // Example: op E1H at 07FFH with b1 23H gives 0800H | 0700H | 23H = 0F23H.
        return ((address + 2) & 0xF800) | (((op >> 5) & 7) << 8) | b1;
      case Operand::kRel1:
        return address + info.length + int8_t(b1);
      case Operand::kRel2:
        return address + info.length + int8_t(b2);
      default:
        break;
    }
  }
  return -1;
}

}  // namespace tarx
