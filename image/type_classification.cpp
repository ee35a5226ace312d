#include "image/type_classification.h"

#include "image/type_components.h"

namespace tarx {

namespace {

// Sets isPointer and elementSize from targetType.
void TakePointerTarget(const DebugInfo& debug, ValueDescriptor& value, int32_t target) {
  value.targetType = target;
  const int32_t size = TypeSize(debug, target, value.scope, value.moduleIndex);
  if (size >= 0) {
    value.elementSize = size;
    value.isPointer = 1;
  }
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
  if (!component || component->tag != kStructureTag) return -1;
  PayloadReader reader(*component);
  const uint16_t size = reader.Word();
  return reader.ok() ? size : -1;
}

bool ClassifyArray(const DebugInfo& debug, ValueDescriptor& value) {
  value.isArray = 0;
  if (value.memoryClass < memclass::kXdata || value.memoryClass > memclass::kIdata) return false;
  const TypeComponent* component = FindComponent(debug, value, value.type);
  if (!component || component->tag != kArrayTag) return false;
  PayloadReader reader(*component);
  const uint8_t count = reader.Byte();
  if (!reader.ok() || count >= kMaxDimensions) return false;
  int32_t dims[kMaxDimensions] = {};
  for (int i = 0; i < count; ++i) dims[i] = reader.Word();
  const int32_t element = reader.TypeIndex();
  if (!reader.ok()) return false;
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
  PayloadReader reader(*component);
  const int32_t target = reader.TypeIndex();
  if (!reader.ok()) return false;
  TakePointerTarget(debug, value, target);
  return true;
}

bool ClassifySpacedPointer(const DebugInfo& debug, ValueDescriptor& value) {
  value.isPointer = 0;
  const TypeComponent* component = FindComponent(debug, value, value.type);
  if (!component || component->tag != kSpacedPointerTag) return false;
  PayloadReader reader(*component);
  const uint8_t kind = reader.Byte();
  reader.Byte();
  const uint8_t space = reader.Byte();
  const uint8_t flag = reader.Byte();
  reader.Skip(3);
  const int32_t target = reader.TypeIndex();
  if (!reader.ok() || flag != 1) return false;
  uint8_t memory_class = value.memoryClass;
  if (kind == 2) {
    switch (space) {
      case 1: memory_class = memclass::kIdata; break;
      case 2: memory_class = memclass::kXdata; break;
      case 4: memory_class = memclass::kData; break;
      case 5: memory_class = memclass::kCode; break;
      default: return false;
    }
  } else if (kind != 1 && kind != 3) {
    return false;
  }
  value.memoryClass = memory_class;
  TakePointerTarget(debug, value, target);
  return true;
}

void ClassifySymbolType(const DebugInfo& debug, ValueDescriptor& value) {
  ClassifyArray(debug, value);
  if (!ClassifyPointer(debug, value)) ClassifySpacedPointer(debug, value);
}

}  // namespace tarx
