// What a value's type is made of: sizes of types, and the array and pointer reading of the
// compiler's array (0x22), pointer (0x21) and spaced-pointer (0x28) components.
#pragma once

#include <cstdint>

#include "image/debug_info.h"
#include "image/value_descriptor.h"

namespace tarx {

// Bytes of a type: char 1, int 2, long and the floats 4, a structure component its recorded
// size, a pointer component the bytes of its form (a generic pointer 3, a memory-specific one
// 1 or 2), so that pointers to pointers and arrays of pointers can be followed. -1 for every
// other basic code or component, and for an index outside the table.
int32_t TypeSize(const DebugInfo& debug, int32_t type, int32_t scope, int32_t module_index);

// Clears isArray; for an array component (below 10 dimensions) of a variable in CODE, XDATA,
// DATA or IDATA, copies the bounds and the element type, and sets isArray when the element's size is
// known. True when isArray was set.
bool ClassifyArray(const DebugInfo& debug, ValueDescriptor& value);

// Clears isPointer; for a pointer component (a generic three-byte pointer) takes the target type
// and sets isPointer when the target's size is known. True for every pointer component.
bool ClassifyPointer(const DebugInfo& debug, ValueDescriptor& value);

// Tried when ClassifyPointer answers false. Clears isPointer; a spaced pointer with flag byte 1
// and kind 1 or 3 is a generic pointer, kind 2 with space 1, 2, 4 or 5 a memory-specific
// pointer into IDATA, XDATA, DATA or CODE (its size from payload byte 1 when that is 1 or 2,
// else one byte for IDATA and DATA, two for XDATA and CODE); the variable's own class stays.
// Then as ClassifyPointer. True when the component is such a pointer.
bool ClassifySpacedPointer(const DebugInfo& debug, ValueDescriptor& value);

// A structure member that is a bit-field: a three-byte component (0x26) holding the integer type
// the field lies in (2..5), its first bit and its width, the field inside that integer. Sets
// the value's type to that integer and its bitStart and bitWidth; false (value untouched) for
// every other type.
bool TakeBitField(const DebugInfo& debug, ValueDescriptor& value, int32_t type);

// The checks a found symbol gets: array, then pointer, then (only when that fails) spaced pointer.
void ClassifySymbolType(const DebugInfo& debug, ValueDescriptor& value);

}  // namespace tarx
