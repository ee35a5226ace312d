/*
 * Derives what an entry records from an evaluated value, and builds the type names and status-pane
 * texts from that record.
 */
#include "workbench/windows/watch_entry.h"

#include <cstdio>

namespace tarx {

WatchEntryData EntryDataOf(const ValueDescriptor& value) {
  WatchEntryData entry;
  entry.address = value.address;
  entry.memoryClass = value.memoryClass;
  entry.type = value.type;
  entry.scope = value.scope;
  entry.isPointer = value.isPointer;
  // A new entry shows its own type, and its forcedType starts as that same type.
  entry.useDefaultType = 1;
  entry.forcedType = value.type;
  return entry;
}

std::string BasicTypeName(int32_t type) {
  static const char* const kNames[] = {"untyped",      "bit",         "signed char",
                                       "unsigned char", "signed int",  "unsigned int",
                                       "signed long",  "unsigned long", "float",
                                       "double"};
  // Codes 0 to 9 index the table directly; kFloat2 is named "float" too, and any other code gives
  // an empty name.
  if (type >= 0 && type <= 9) return kNames[type];
  if (type == basictype::kFloat2) return "float";
  return {};
}

WatchStatusTexts StatusTextsOf(const WatchEntryData& entry) {
  WatchStatusTexts texts;
  // An entry that does not evaluate leaves all three panes empty.
  if (entry.type < 0) return texts;
  if (entry.memoryClass == memclass::kNumber) {
    texts.address = "Number";
  } else if (entry.address == -1) {
    texts.address = "Address: Unknown";
  } else {
    texts.address = "Address: ";
    switch (entry.memoryClass) {
      case memclass::kXdata: texts.address += "(XDATA)"; break;
      case memclass::kData: texts.address += "(DATA)"; break;
      case memclass::kIdata: texts.address += "(IDATA)"; break;
      case memclass::kBit: texts.address += "(BIT)"; break;
      default: break;
    }
    // An address above 0xFFFF shows only the class. A DATA entry at 0x30 gives "Address:
    // (DATA)0x0030".
    if (entry.address >= 0 && entry.address <= 0xFFFF) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "0x%04X", unsigned(entry.address));
      texts.address += buffer;
    }
    texts.scope = entry.scope == 1 ? "Local" : "Global";
  }
  // The pointer check comes first, so a pointer never shows a basic type name.
  if (entry.isPointer)
    texts.type = "Type: {Pointer}";
  else if (IsScalarType(entry.ShownType()))
    texts.type = "Type: " + BasicTypeName(entry.ShownType());
  else
    texts.type = "Type: {......}";
  return texts;
}

}  // namespace tarx
