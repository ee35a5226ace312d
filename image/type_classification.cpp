/*
 * Works out array and pointer facts for a value from its type components, which FindComponent
 * finds and PayloadReader reads. ClassifySymbolType runs the array check and then the pointer
 * checks on the same descriptor. Each check first clears its own flag, so no stale isArray or
 * isPointer survives. TypeSize supplies the element and target sizes, and a flag is set only when
 * that size is known.
 */
#include "image/type_classification.h"

#include "image/type_components.h"

namespace tarx {

namespace {

// Sets isPointer and elementSize from targetType.
void TakePointerTarget(const DebugInfo& debug, ValueDescriptor& value, int32_t target) {
  // The target type is kept even when its size is unknown; isPointer then keeps the cleared value
  // the caller set.
  value.targetType = target;
  const int32_t size = TypeSize(debug, target, value.scope, value.moduleIndex);
  if (size >= 0) {
    value.elementSize = size;
    value.isPointer = 1;
  }
}

// The form of a spaced pointer (0x28): sets pointerSpace and pointerSize and answers the target
// type; -1 when the component is no pointer of a known kind. The pointer variable stays where
// it is; a memory-specific pointer (kind 2) holds one or two bytes of an address in its fixed
// space, the others a generic three-byte pointer.
int32_t PointerForm(const TypeComponent& component, ValueDescriptor& value) {
  PayloadReader reader(component);
  const uint8_t kind = reader.Byte();
  const uint8_t size = reader.Byte();
  const uint8_t space = reader.Byte();
  const uint8_t flag = reader.Byte();
  // The payload holds the kind, size, space and flag bytes, three bytes not used here, and then
  // the target's type index.
  reader.Skip(3);
  const int32_t target = reader.TypeIndex();
  if (!reader.ok() || flag != 1) return -1;
  // Any kind but 2 keeps these defaults: a generic three-byte pointer with no fixed space.
  uint8_t pointer_space = memclass::kNone;
  uint8_t pointer_size = 3;
  if (kind == 2) {
    switch (space) {
      case 1: pointer_space = memclass::kIdata; pointer_size = 1; break;
      case 2: pointer_space = memclass::kXdata; pointer_size = 2; break;
      case 4: pointer_space = memclass::kData; pointer_size = 1; break;
      case 5: pointer_space = memclass::kCode; pointer_size = 2; break;
      default: return -1;
    }
    // Example: kind 2 with space 2 and size byte 1 gives a one-byte XDATA pointer; a size byte of
    // 0 keeps the two bytes for XDATA.
    if (size == 1 || size == 2) pointer_size = size;
  } else if (kind != 1 && kind != 3) {
    return -1;
  }
  value.pointerSpace = pointer_space;
  value.pointerSize = pointer_size;
  return target;
}

}  // namespace

int32_t TypeSize(const DebugInfo& debug, int32_t type, int32_t scope, int32_t module_index) {
  switch (type) {
    case basictype::kSignedChar:
    case basictype::kUnsignedChar:
      return 1;
    case basictype::kSignedInt:
    case basictype::kUnsignedInt:
      return 2;
    case basictype::kSignedLong:
    case basictype::kUnsignedLong:
    case basictype::kFloat:
    case basictype::kDouble:
    case basictype::kFloat2:
      return 4;
    default:
      break;
  }
  const TypeComponent* component = FindComponent(debug, scope, module_index, type);
  if (!component) return -1;
  if (component->tag == kPointerTag) return 3;
  if (component->tag == kSpacedPointerTag) {
    // A pointer as an element or a pointer's target: the bytes of its own form.
    ValueDescriptor pointer;
    pointer.type = type;
    pointer.scope = scope;
    pointer.moduleIndex = module_index;
    return PointerForm(*component, pointer) ? pointer.pointerSize : -1;
  }
  if (component->tag != kStructureTag) return -1;
  PayloadReader reader(*component);
  const uint16_t size = reader.Word();
  return reader.ok() ? size : -1;
}

bool ClassifyArray(const DebugInfo& debug, ValueDescriptor& value) {
  value.isArray = 0;
  if (value.memoryClass > memclass::kIdata) return false;
  const TypeComponent* component = FindComponent(debug, value, value.type);
  if (!component || component->tag != kArrayTag) return false;
  PayloadReader reader(*component);
  const uint8_t count = reader.Byte();
  if (!reader.ok() || count >= kMaxDimensions) return false;
  // The bounds are zero-filled so that entries past count never keep an earlier array's values.
  // Example: two dimensions of 3 and 4 with int elements give dims 3, 4, 0 and so on, and an
  // elementSize of 2.
  int32_t dims[kMaxDimensions] = {};
  for (int i = 0; i < count; ++i) dims[i] = reader.Word();
  const int32_t element = reader.TypeIndex();
  if (!reader.ok()) return false;
  // The bounds and element type are written before the element's size is checked, so a failure
  // leaves them set while isArray stays 0.
  value.dimCount = count;
  for (int i = 0; i < kMaxDimensions; ++i) value.dims[i] = dims[i];
  value.targetType = element;
  const int32_t size = TypeSize(debug, element, value.scope, value.moduleIndex);
  if (size < 0) return false;
  value.elementSize = size;
  value.isArray = 1;
  return true;
}

bool ClassifyPointer(const DebugInfo& debug, ValueDescriptor& value) {
  value.isPointer = 0;
  const TypeComponent* component = FindComponent(debug, value, value.type);
  if (!component || component->tag != kPointerTag) return false;
  value.pointerSpace = memclass::kNone;  // three bytes: tag, high, low
  value.pointerSize = 3;
  PayloadReader reader(*component);
  const int32_t target = reader.TypeIndex();
  if (!reader.ok()) return false;
  TakePointerTarget(debug, value, target);
  // The answer is true even when the target's size is unknown, which keeps ClassifySymbolType from
  // trying the spaced form.
  return true;
}

bool ClassifySpacedPointer(const DebugInfo& debug, ValueDescriptor& value) {
  value.isPointer = 0;
  const TypeComponent* component = FindComponent(debug, value, value.type);
  if (!component || component->tag != kSpacedPointerTag) return false;
  const int32_t target = PointerForm(*component, value);
  if (target < 0) return false;
  TakePointerTarget(debug, value, target);
  return true;
}

bool TakeBitField(const DebugInfo& debug, ValueDescriptor& value, int32_t type) {
  if (type < basictype::kFirstComponent) return false;
  const TypeComponent* component = FindComponent(debug, value.scope, value.moduleIndex, type);
  if (!component || component->tag != kThreeByteTag || component->payload.size() != 3)
    return false;
  const int32_t integer = component->payload[0];
  const int start = component->payload[1], width = component->payload[2];
  if (integer < basictype::kSignedChar || integer > basictype::kUnsignedInt) return false;
  // Basic codes need no component lookup, hence scope 0 and module -1. Example: an unsigned int
  // has 16 bits, so start 12 with width 4 fits but width 5 is refused.
  const int bits = TypeSize(debug, integer, 0, -1) * 8;
  if (width < 1 || start + width > bits) return false;
  // Every check comes before these writes, so a refused field leaves the value as it was.
  value.type = integer;
  value.bitStart = uint8_t(start);
  value.bitWidth = uint8_t(width);
  return true;
}

void ClassifySymbolType(const DebugInfo& debug, ValueDescriptor& value) {
  ClassifyArray(debug, value);
  if (!ClassifyPointer(debug, value)) ClassifySpacedPointer(debug, value);
}

}  // namespace tarx
