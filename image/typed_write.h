// Writing a new value into a program variable, in the variable's type and the target's byte
// order, through the machine state's write-through paths (which reach the pod when online).
#pragma once

#include "image/value_descriptor.h"
#include "target/core/machine_state.h"

namespace tarx {

// Writes `literal`'s value as type `variable_type` at the literal's address and memory class
// (the variable's), in the literal's layout (the variable's compiler's byte order) and, when the
// literal carries registers, into those registers. A float literal is written only into a float type; an integer literal
// into a float type is converted. DATA and IDATA go through the internal write-through
// (IDATA above 0x7F to the upper RAM), XDATA through the XDATA write-through; CODE, typeless
// numbers, non-scalar types and byte-sized types in class BIT are not written. Returns true
// when every byte of the value was written.
bool WriteTypedValue(MachineState& machine, int32_t variable_type, const ValueDescriptor& literal);

// WriteTypedValue of `literal` into the evaluated `variable`: its type, address, class, layout
// and registers. What the "Modify" commands call.
bool WriteVariable(MachineState& machine, const ValueDescriptor& variable,
                   ValueDescriptor literal);

// Writes the address a pointer variable holds: the one or two bytes of a memory-specific pointer,
// or a generic pointer's address with its tag kept (or, with `with_tag`, the tag from bits
// 16..23 of `value`), in the pointer's layout. CODE and unreadable places are not written.
bool WritePointer(MachineState& machine, const ValueDescriptor& pointer, uint32_t value,
                  bool with_tag);

}  // namespace tarx
