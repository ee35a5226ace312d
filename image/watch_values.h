// What a watched term shows: the value text of a scalar, the pointer form, or "{......}" for an
// array or structure, and the children an array, a structure or a pointer to a structure
// unfolds into.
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

// True for a pointer whose target is a structure or union: it unfolds into the members of the
// structure it points at.
bool PointsToStructure(const ValueContext& context, const ValueDescriptor& value);

// The children of an array (at most 1025 of its first dimension; sub-arrays for the others), of
// a structure (one per member) or of a pointer to a structure (one per member of the structure
// at the pointer's target, in the space the pointer names, as `p->member` reads it). Other
// pointers and scalars have none. A composite without a place (a pointer that points nowhere,
// or a member of what it would point at) gives children that cannot be read.
std::vector<WatchChild> UnfoldComposite(const ValueContext& context, const std::string& text,
                                        const ValueDescriptor& value);

}  // namespace tarx
