// Reading a variable's value out of the target memory images: the byte order of the target,
// the internal-RAM areas, bits, and the XDATA page cache.
#pragma once

#include <string_view>

#include "image/value_descriptor.h"
#include "target/core/machine_state.h"

namespace tarx {

// Fills the value fields from memory by the descriptor's type, address and class and sets
// valid. A typeless number takes its address as value; an already valid descriptor is left as
// it is. Integers are stored high byte first, floats least significant byte first.
bool FetchValue(MachineState& machine, ValueDescriptor& value);

// The 16-bit address a pointer variable holds: high byte at address + 1, low byte at
// address + 2, in the variable's own class (XDATA, else internal RAM). -1 when those bytes lie
// outside the memory.
int32_t PointerTarget(MachineState& machine, const ValueDescriptor& pointer);

// "D:xxxx" (below 0x80), "I:xxxx" (below 0x100) or "X:xxxx": an untyped byte at an absolute
// address, fetched at once. False when the text is not this form or the fetch fails.
bool ParseAbsoluteAddress(MachineState& machine, std::string_view text, ValueDescriptor& out);

}  // namespace tarx
