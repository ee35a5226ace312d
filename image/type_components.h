// Reading the compiler's type components for a value: which table a descriptor's indices refer
// to, and the payload fields (type indices, 16-bit words) with every read kept inside the payload.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image/debug_info.h"
#include "image/value_descriptor.h"

namespace tarx {

// The type-component table a descriptor's indices refer to: scope 1 the current procedure's
// (CurrentModule, CurrentProcedure), scope 0 the table of module moduleIndex. Null when the
// indices name no table.
const TypeList* ComponentTable(const DebugInfo& debug, int32_t scope,
                                                 int32_t module_index);
inline const TypeList* ComponentTable(const DebugInfo& debug,
                                                        const ValueDescriptor& value) {
  return ComponentTable(debug, value.scope, value.moduleIndex);
}

// The component an absolute index (32 and up) names in the descriptor's table; null when the
// index is a basic type or falls outside the table.
const TypeComponent* FindComponent(const DebugInfo& debug, int32_t scope, int32_t module_index,
                                   int32_t absolute_index);
inline const TypeComponent* FindComponent(const DebugInfo& debug, const ValueDescriptor& value,
                                          int32_t absolute_index) {
  return FindComponent(debug, value.scope, value.moduleIndex, absolute_index);
}

// A cursor over one component's payload. Every read fails (and stays failed) once it would
// pass the payload's end.
class PayloadReader {
 public:
  explicit PayloadReader(const TypeComponent& component)
      : bytes_(component.payload), base_(component.index_base) {}

  bool ok() const { return ok_; }
  size_t position() const { return pos_; }
  void Skip(size_t count);
  uint8_t Byte();
  // Unsigned 16-bit, least significant byte first.
  uint16_t Word();
  // A type index: one byte, or after the escape 31 an unsigned 16-bit value high byte first;
  // made absolute with the component's index base when it is 32 or more.
  int32_t TypeIndex();
  // `length` characters.
  std::string Text(size_t length);

 private:
  const std::vector<uint8_t>& bytes_;
  int32_t base_;
  size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace tarx
