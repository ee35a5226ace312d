/*
 * Finds the type-component table that a descriptor's indices select, and the component an absolute
 * index names in it. PayloadReader then reads that component's payload; its reads never pass the
 * payload's end. Its failure flag stays set once a read fails, so a caller may check ok() once
 * after a run of reads.
 */
#include "image/type_components.h"

namespace tarx {

const TypeList* ComponentTable(const DebugInfo& debug, int32_t scope,
                                                 int32_t module_index) {
  // Any scope other than 1 takes module_index as given.
  const int32_t module = scope == 1 ? debug.CurrentModule : module_index;
  if (module < 0 || module >= debug.ModuleCount()) return nullptr;
  const DebugModule& entry = debug.ModuleTable[module];
  if (scope != 1) return &entry.types;
  const int32_t procedure = debug.CurrentProcedure;
  if (procedure < 0 || procedure >= int32_t(entry.procedures.size())) return nullptr;
  return &entry.procedures[procedure].types;
}

const TypeComponent* FindComponent(const DebugInfo& debug, int32_t scope, int32_t module_index,
                                   int32_t absolute_index) {
  if (absolute_index < basictype::kFirstComponent) return nullptr;
  const TypeList* table = ComponentTable(debug, scope, module_index);
  if (!table) return nullptr;
  // Example: absolute index 32 is entry 0, and 40 is entry 8.
  const int64_t entry = int64_t(absolute_index) - basictype::kFirstComponent;
  if (entry >= int64_t(table->size())) return nullptr;
  return &(*table)[size_t(entry)];
}

void PayloadReader::Skip(size_t count) {
  // Compared against the bytes left, not against pos_ + count, so a huge count cannot wrap around.
  if (!ok_ || count > bytes_.size() - pos_) {
    ok_ = false;
    return;
  }
  pos_ += count;
}

uint8_t PayloadReader::Byte() {
  if (!ok_ || pos_ >= bytes_.size()) {
    ok_ = false;
    return 0;
  }
  return bytes_[pos_++];
}

uint16_t PayloadReader::Word() {
  const uint8_t low = Byte();
  const uint8_t high = Byte();
  return ok_ ? uint16_t(high << 8 | low) : 0;
}

int32_t PayloadReader::TypeIndex() {
  int32_t index = Byte();
  // Example: bytes 31, 0x01, 0x02 give 0x0102 = 258. A plain byte 40 with base 100 gives 140,
  // while 5 stays the basic code 5.
  if (index == 31) {
    const uint8_t high = Byte();
    const uint8_t low = Byte();
    index = high << 8 | low;
  }
  if (!ok_) return -1;
  return index >= basictype::kFirstComponent ? index + base_ : index;
}

std::string PayloadReader::Text(size_t length) {
  const size_t start = pos_;
  Skip(length);
  if (!ok_) return {};
  return std::string(bytes_.begin() + start, bytes_.begin() + start + length);
}

}  // namespace tarx
