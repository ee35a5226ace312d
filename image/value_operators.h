// Arithmetic on evaluated values: the operand conversions and the operations each type allows.
#pragma once

#include "image/value_descriptor.h"

namespace tarx {

// Applies `op` (one of | ^ & ~ - + % / *) to two valid values. The result type is the larger
// type code; the result (a computed value: address -1, no class) is left in `left`. Fails for
// an empty left operand (type -1) except with "~", for operations the type does not have,
// for a zero divisor, and for types that are not numbers.
bool ApplyOperator(char op, ValueDescriptor& left, const ValueDescriptor& right);

}  // namespace tarx
