// What a watched term shows: the value text of a scalar, the pointer form, or "{......}" for an
// array or structure, and the children an array or structure unfolds into.
#pragma once

#include <string>
#include <vector>

#include "image/value_context.h"
#include "image/value_descriptor.h"

namespace tarx {

inline constexpr const char* kCompositeText = "{......}";
inline constexpr const char* kInvalidText = "Invalid";
inline constexpr int kMaxArrayChildren = 1025;

// A valid value's formatted text; for a pointer the address it holds ("0x%04X" in hexadecimal
// display, "%i" otherwise); "{......}" for anything else.
std::string WatchValueText(const ValueContext& context, const ValueDescriptor& value,
                           int32_t hex_display);

struct WatchChild {
  std::string text;       // "a[3]", or a member's name
  ValueDescriptor value;  // fetched when scalar; valid stays 0 when the read failed
  bool readable = true;   // false: the scalar could not be read ("Invalid")
};

// The children of an array (at most 1025 of its first dimension; sub-arrays for the others) or
// of a structure (one per member). Pointers and scalars have none.
std::vector<WatchChild> UnfoldComposite(const ValueContext& context, const std::string& text,
                                        const ValueDescriptor& value);

}  // namespace tarx
