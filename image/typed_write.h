// Writing a new value into a program variable, in the variable's type and the target's byte
// order, through the machine state's write-through paths (which reach the pod when online).
#pragma once

#include "image/value_descriptor.h"
#include "target/core/machine_state.h"

namespace tarx {

// Writes `literal`'s value as type `variable_type` at the literal's address and memory class
// (the variable's). A float literal is written only into a float type; an integer literal
// into a float type is converted. DATA and IDATA go through the internal write-through
// (IDATA above 0x7F to the upper RAM), XDATA through the XDATA write-through; CODE, typeless
// numbers, non-scalar types and byte-sized types in class BIT are not written. Returns true
// when every byte of the value was written.
bool WriteTypedValue(MachineState& machine, int32_t variable_type, const ValueDescriptor& literal);

}  // namespace tarx
