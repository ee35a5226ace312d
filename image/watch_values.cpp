/*
 * Turns a watched value into display text and into child entries for the watch tree.
 * UnfoldComposite walks an array by computing each element's address from the element size and the
 * later dimensions, or walks a structure's member table, either directly or at a pointer's
 * destination. Each leaf goes through Child, which resets the copied descriptor and sets its
 * address. It then either reads the scalar from the machine or classifies the composite type from
 * the debug information. A place of -1 passes through Within unchanged, so the children of
 * something without an address come out unreadable.
 */
#include "image/watch_values.h"

#include <algorithm>
#include <cstdio>

#include "image/structure_members.h"
#include "image/type_classification.h"
#include "image/value_fetch.h"
#include "image/value_format.h"

namespace tarx {

namespace {

// An element or member of `type` at `address`, read or classified.
WatchChild Child(const ValueContext& context, std::string text, ValueDescriptor value,
                 int64_t address, int32_t type) {
  WatchChild child;
  child.text = std::move(text);
  // The descriptor is a copy of the parent, so its array, pointer, dimension, register and
  // bit-width state is cleared before it takes the child's own type.
  value.valid = 0;
  value.isArray = 0;
  value.isPointer = 0;
  value.dimCount = 0;
  value.registerCount = 0;
  value.bitWidth = 0;
  value.type = type;
  TakeBitField(context.debug, value, type);  // a bit-field member reads its integer's bits
  // Addresses that do not fit the 32-bit field are treated as having no place.
  value.address = address < 0 || address > INT32_MAX ? -1 : int32_t(address);
  if (value.address < 0) {
    child.readable = false;  // no place to read it from
    if (!IsScalarType(value.type)) ClassifySymbolType(context.debug, value);
  } else if (IsScalarType(value.type)) {
    child.readable = FetchValue(context.machine, value);
  } else {
    ClassifySymbolType(context.debug, value);
  }
  child.value = value;
  return child;
}

// `offset` bytes into a composite; -1 when the composite has no place.
int64_t Within(const ValueDescriptor& composite, int64_t offset) {
  return composite.address < 0 ? -1 : composite.address + offset;
}

// The structure type a pointer points at, as a descriptor of the pointer's target type.
ValueDescriptor PointedType(const ValueDescriptor& pointer) {
  ValueDescriptor target = pointer;
  target.type = pointer.targetType;
  target.isPointer = 0;
  return target;
}

}  // namespace

bool PointsToStructure(const ValueContext& context, const ValueDescriptor& value) {
  MemberTable members;
  // A valid descriptor holds a computed value, so it never counts, even when its pointer flag is
  // set.
  return !value.valid && value.isPointer &&
         ReadMembers(context.debug, PointedType(value), members);
}

std::string WatchValueText(const ValueContext& context, const ValueDescriptor& value,
                           int32_t hex_display) {
  if (value.valid) return FormatValue(value, hex_display);
  if (value.isPointer) {
    const int32_t target = PointerTarget(context.machine, value);
    if (target < 0) return kInvalidText;
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, hex_display ? "0x%04X" : "%i", target);
    return buffer;
  }
  return kCompositeText;
}

std::vector<WatchChild> UnfoldComposite(const ValueContext& context, const std::string& text,
                                        const ValueDescriptor& value) {
  std::vector<WatchChild> children;
  if (value.valid) return children;
  if (value.isArray && value.dimCount > 0) {
    int64_t stride = value.elementSize;
    // The byte distance between first-dimension entries is the element size times every later
    // dimension: for dims {3,4} with 2-byte elements the stride is 8, so [2] starts 16 bytes in.
    for (int i = 1; i < value.dimCount; ++i) stride *= value.dims[i];
    const int count = std::min(value.dims[0], kMaxArrayChildren);
    for (int index = 0; index < count; ++index) {
      const std::string child_text = text + "[" + std::to_string(index) + "]";
      const int64_t address = Within(value, stride * index);
      if (value.dimCount > 1) {
        ValueDescriptor sub = value;
        sub.address = address > INT32_MAX ? -1 : int32_t(address);
        // A sub-array child drops the first dimension and is not read, so unfolding it again steps
        // through the next dimension.
        for (int i = 1; i < value.dimCount; ++i) sub.dims[i - 1] = value.dims[i];
        --sub.dimCount;
        children.push_back({child_text, sub, true});
      } else {
        children.push_back(Child(context, child_text, value, address, value.targetType));
      }
    }
    return children;
  }
  // A pointer to a structure: its members where the pointer points, in the space its tag (or
  // its kind) names.
  ValueDescriptor structure = value;
  if (value.isPointer) {
    structure = PointedType(value);
    const PointerPlace place = PointerDestination(context.machine, value);
    structure.address = place.address;
    structure.memoryClass = place.memoryClass;
    // The pointer's own register placement does not apply to the structure it points at.
    structure.registerCount = 0;
  }
  MemberTable members;
  if (!ReadMembers(context.debug, structure, members)) return children;
  for (int i = 0; i < members.count; ++i) {
    const StructureMember& member = members.members[i];
    children.push_back(Child(context, member.name, structure, Within(structure, member.offset),
                             member.type));
  }
  return children;
}

}  // namespace tarx
