/*
 * Turns a debug symbol into the two texts the project-parameters window shows: a type text and a
 * memory-class address text. SymbolTypeText copies the symbol into a ValueDescriptor and lets the
 * array classifier, then the two pointer classifiers, decide the shape. NameOfType then names the
 * element or target type. SymbolAddressText needs only the symbol's class and offset.
 */
#include "workbench/windows/symbol_descriptions.h"

#include <cstdio>

#include "image/structure_members.h"
#include "image/type_classification.h"
#include "workbench/windows/watch_entry.h"

namespace tarx {

namespace {

// A type named by its basic name, or as a structure, or "unknown type".
std::string NameOfType(const DebugInfo& debug, ValueDescriptor value, int32_t type) {
  if (IsScalarType(type)) return BasicTypeName(type);
  // `value` is a by-value copy, so setting its type here leaves the caller's descriptor untouched.
  value.type = type;
  std::string name;
  if (!CompositeTypeName(debug, value, name) || name.empty()) return "unknown type";
  return name;
}

}  // namespace

std::string SymbolTypeText(const DebugInfo& debug, const DebugSymbol& symbol, int scope,
                           int module) {
  // Code symbols skip classification: a type index of 0 gives "untyped", anything else "function".
  if (symbol.memory_class == memclass::kCode)
    return symbol.type_index != 0 ? "function" : "untyped";
  if (IsScalarType(symbol.type_index)) return BasicTypeName(symbol.type_index);
  ValueDescriptor value;
  value.type = symbol.type_index;
  value.memoryClass = symbol.memory_class;
  value.address = symbol.offset;
  value.scope = scope;
  value.moduleIndex = module;
  // ClassifyArray fills targetType and dims; the loop stops at kMaxDimensions even when dimCount
  // is larger. An int element type with dims {2, 5} gives "signed int[2][5]".
  if (ClassifyArray(debug, value)) {
    std::string text = NameOfType(debug, value, value.targetType);
    for (int i = 0; i < value.dimCount && i < kMaxDimensions; ++i)
      text += "[" + std::to_string(value.dims[i]) + "]";
    return text;
  }
  // Arrays are tested before pointers, and a pointer gets exactly one "*" after its target's name.
  if (ClassifyPointer(debug, value) || ClassifySpacedPointer(debug, value))
    return NameOfType(debug, value, value.targetType) + "*";
  return NameOfType(debug, value, symbol.type_index);
}

std::string SymbolAddressText(const DebugSymbol& symbol) {
  static const char* const kPrefixes[] = {"CODE:", "XDATA:", "DATA:", "IDATA:", "BIT:"};
  // Classes 0 to 4 index the prefix table; every class from 5 up is labelled as a typeless number.
  const char* prefix =
      symbol.memory_class < 5 ? kPrefixes[symbol.memory_class] : "TYPELESS NUMBER:";
  char digits[16];
  // Only the low 16 bits are printed, zero-padded to four digits. Offset 0x30 in class 2 gives
  // "DATA:0030", and 0x12345 would print "2345".
  std::snprintf(digits, sizeof digits, "%04X", unsigned(symbol.offset) & 0xFFFFu);
  return std::string(prefix) + digits;
}

}  // namespace tarx
