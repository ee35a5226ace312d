#include "dialoglib/exit_scan.h"

#include "target/core/opcode_table.h"

namespace tarx {

namespace {

// The map has one byte per 16-bit code address; nothing outside it is ever touched.
constexpr bool InMap(int64_t address) { return address >= 0 && address <= 0xFFFF; }

}  // namespace

int32_t ScanExits(uint8_t* map, const uint8_t* code, int32_t lo, int32_t hi, int32_t start,
                  int32_t end) {
  int32_t result = 0;
  int64_t i = start;
  do {
    const uint8_t op = code[i];
    const OpcodeInfo& info = OpcodeOf(op);
    switch (info.flow) {
      case FlowClass::kJump:
      case FlowClass::kConditionalBranch: {
        const int32_t t = FlowTarget(int32_t(i), op, code[i + 1], code[i + 2]);
        if (lo <= t && t <= hi && (t < start || t > end) && InMap(t) &&
            (map[t] & kMapUserBreakpoint) == 0)
          map[t] |= kMapStopPoint;
        break;
      }
      case FlowClass::kReturn:
        if (InMap(i)) {
          // A return carrying only a user breakpoint stays as it is.
          if ((map[i] & kMapUserBreakpoint) == 0)
            map[i] |= kMapStopPoint | kMapReturnMark;
          else if ((map[i] & kMapStopPoint) != 0)
            map[i] |= kMapReturnMark;
        }
        break;
      case FlowClass::kCall:
      case FlowClass::kComputedJump:
        result = 1;  // call targets are never flagged
        break;
      case FlowClass::kPlain:
        break;
    }
    i += info.length;
  } while (i <= end);
  return result;
}

}  // namespace tarx
