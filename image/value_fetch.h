// Reading a variable's value out of the target memory images: the byte order of the variable's
// compiler, registers, the internal-RAM areas, CODE, bits, and the XDATA page cache.
#pragma once

#include <string_view>

#include "image/value_descriptor.h"
#include "target/core/machine_state.h"

namespace tarx {

// `count` bytes of the variable in memory order: from its registers when it is held in
// registers, otherwise from address on in its class (CODE, XDATA, DATA with the SFRs above
// 0x7F, IDATA with the upper RAM). False when a byte lies outside its space.
bool ReadVariableBytes(MachineState& machine, const ValueDescriptor& value, int count,
                       uint8_t* bytes);

// Fills the value fields from memory by the descriptor's type, address, class and layout and
// sets valid. A typeless number takes its address as value; an already valid descriptor is left
// as it is.
bool FetchValue(MachineState& machine, ValueDescriptor& value);

// Where a pointer variable points: the address it holds and the space of that address. A
// generic pointer's tag byte names the space (an unknown tag gives no place); a
// memory-specific pointer points into its fixed space, a one-byte XDATA pointer into the page
// P2 selects.
struct PointerPlace {
  int32_t address = -1;  // -1 when the pointer's bytes cannot be read or mean no place
  uint8_t memoryClass = memclass::kNone;
};
PointerPlace PointerDestination(MachineState& machine, const ValueDescriptor& pointer);

// The address alone, for texts that show a pointer's value; -1 as above.
int32_t PointerTarget(MachineState& machine, const ValueDescriptor& pointer);

// "D:xxxx" (below 0x80), "I:xxxx" (below 0x100) or "X:xxxx": an untyped byte at an absolute
// address, fetched at once. False when the text is not this form or the fetch fails.
bool ParseAbsoluteAddress(MachineState& machine, std::string_view text, ValueDescriptor& out);

}  // namespace tarx
