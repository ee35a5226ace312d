// What each entry of the variable window carries besides its two texts, and the texts derived
// from it: type names and the three status-bar panes.
#pragma once

#include <cstdint>
#include <string>

#include "image/value_descriptor.h"

namespace tarx {

struct WatchEntryData {
  int32_t address = -1;  // -1 for a computed value or a literal
  uint8_t memoryClass = memclass::kNone;
  int32_t type = -1;     // evaluated type; -1 while the text does not evaluate
  int32_t scope = 0;     // 1 local, 0 global
  int32_t isPointer = 0;
  int32_t useDefaultType = 1;  // 0: shown as forcedType
  int32_t forcedType = 0;

  // The type the value is shown and written in.
  int32_t ShownType() const { return useDefaultType ? type : forcedType; }
};

WatchEntryData EntryDataOf(const ValueDescriptor& value);

// "untyped", "bit", "signed char" ... "double" for the basic codes (float for 8 and 12); empty
// for anything else.
std::string BasicTypeName(int32_t type);

// The status-bar panes of an entry: "Address: ..." , "Local"/"Global", "Type: ...". All three
// are empty for an entry that does not evaluate.
struct WatchStatusTexts {
  std::string address;
  std::string scope;
  std::string type;
};
WatchStatusTexts StatusTextsOf(const WatchEntryData& entry);

}  // namespace tarx
