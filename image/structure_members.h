// Structures and unions of a program: their members from the compiler's member lists, and the
// type name shown for them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "image/debug_info.h"
#include "image/value_descriptor.h"

namespace tarx {

inline constexpr int kMaxMembers = 19;

struct StructureMember {
  uint16_t offset = 0;
  int32_t type = 0;  // absolute
  std::string name;  // up to 255 characters
};

struct MemberTable {
  int32_t count = 0;  // at most 19
  int32_t size = 0;   // the structure's size in bytes
  std::array<StructureMember, kMaxMembers> members;
};

// The members of the structure type of `value`. Fails for anything but a structure whose member
// list has fewer than 20 members, and for damaged payloads.
bool ReadMembers(const DebugInfo& debug, const ValueDescriptor& value, MemberTable& table);

// For a structure type: "struct(union) " (a tag, or no name), or "(typedef)" followed by the
// name of its type-name component. Fails for other types.
bool CompositeTypeName(const DebugInfo& debug, const ValueDescriptor& value, std::string& name);

}  // namespace tarx
