// Code memory decoded once per address: the run loop dispatches on these records instead of
// decoding the bytes at every instruction, and takes a jump's, call's or branch's fixed target
// from its record instead of computing it from the PC and the offset. Length and machine cycles
// are constants of each opcode's case in the dispatcher, so a record does not repeat them.
//
// The records follow code memory through a copy of the bytes they were decoded from: Sync, at the
// start of every run, compares the copy with code memory and decodes again the records that a
// changed byte belongs to (the user's edits, a load, the pod download, a checkpoint restored).
// Code memory changes only while no run is going on; the program itself cannot write it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "target/core/opcode_table.h"

namespace tarx {

struct DecodedInstruction {
  uint8_t op = 0;
  uint8_t b1 = 0;  // the bytes after the opcode (wrapping past FFFFh)
  uint8_t b2 = 0;
  uint8_t spare = 0;
  uint16_t target = 0;  // AJMP, LJMP, SJMP, ACALL, LCALL and the conditional branches
  uint16_t spare2 = 0;
};

// Where an opcode's fixed target comes from.
enum class TargetKind : uint8_t { kNone, kPage, kAbsolute, kRelative1, kRelative2 };
inline constexpr auto kTargetKinds = [] {
  std::array<TargetKind, 256> kinds{};
  for (int op = 0; op < 256; ++op) {
    const OpcodeInfo& info = kOpcodeTable[op];
    if ((op & 0x0F) == 0x01)
      kinds[op] = TargetKind::kPage;  // AJMP, ACALL: the 2 KB page of the next instruction
    else if (op == 0x02 || op == 0x12)
      kinds[op] = TargetKind::kAbsolute;  // LJMP, LCALL
    else if (op == 0x80 || info.flow == FlowClass::kConditionalBranch)
      // The offset is the last byte.
      kinds[op] = info.length == 2 ? TargetKind::kRelative1 : TargetKind::kRelative2;
  }
  return kinds;
}();

inline DecodedInstruction Decode(const uint8_t* code, uint32_t pc) {
  pc &= 0xFFFF;
  DecodedInstruction d;
  d.op = code[pc];
  d.b1 = code[(pc + 1) & 0xFFFF];
  d.b2 = code[(pc + 2) & 0xFFFF];
  switch (kTargetKinds[d.op]) {
    case TargetKind::kNone:
      break;
    case TargetKind::kPage:
      d.target = uint16_t(((pc + 2) & 0xF800) | ((d.op >> 5) << 8) | d.b1);
      break;
    case TargetKind::kAbsolute:
      d.target = uint16_t(d.b1 * 256u + d.b2);
      break;
    case TargetKind::kRelative1:
      d.target = uint16_t(pc + 2 + uint32_t(int32_t(int8_t(d.b1))));
      break;
    case TargetKind::kRelative2:
      d.target = uint16_t(pc + 3 + uint32_t(int32_t(int8_t(d.b2))));
      break;
  }
  return d;
}

class DecodedCode {
 public:
  DecodedCode() = default;
  DecodedCode(const DecodedCode&) = delete;
  DecodedCode& operator=(const DecodedCode&) = delete;

  // The records of all 64 KB, matching `code` (kCodeSpaceSize bytes) as it is now.
  const DecodedInstruction* Sync(const uint8_t* code);

 private:
  std::unique_ptr<std::array<uint8_t, 0x10000>> bytes_;  // what the records were decoded from
  std::unique_ptr<DecodedInstruction[]> records_;
};

}  // namespace tarx
