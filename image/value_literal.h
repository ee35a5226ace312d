// Number texts as the user types them: decimal, 0x hexadecimal, floating point, with an optional
// sign and an optional long suffix.
#pragma once

#include <string_view>

#include "image/value_descriptor.h"

namespace tarx {

inline constexpr size_t kMaxValueText = 950;

// On success sets valid, address (-1), type (4 signed int, 6 signed long, 8 float) and the
// value; the other fields are left as they were. On failure the descriptor is unchanged.
bool ParseLiteral(std::string_view text, ValueDescriptor& out);

}  // namespace tarx
