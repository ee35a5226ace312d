// One evaluated variable term: its value, its type, where it lives and, for arrays and pointers,
// what it holds. A plain value record, copied freely.
#pragma once

#include <cstdint>

#include "image/value_layout.h"

namespace tarx {

// Memory classes of symbols and descriptors (the symbol information byte of the debug records).
namespace memclass {
inline constexpr uint8_t kCode = 0, kXdata = 1, kData = 2, kIdata = 3, kBit = 4, kNumber = 5;
// Locals on the XDATA, PDATA and IDATA reentrant stacks (symbol records only).
inline constexpr uint8_t kXdataStack = 9, kPdataStack = 10, kIdataStack = 11;
inline constexpr uint8_t kNone = 0xFF;
}  // namespace memclass

// Basic type codes (type values below 32; 32 and up are absolute type-component indices).
namespace basictype {
inline constexpr int32_t kUntyped = 0, kBit = 1, kSignedChar = 2, kUnsignedChar = 3,
                         kSignedInt = 4, kUnsignedInt = 5, kSignedLong = 6, kUnsignedLong = 7,
                         kFloat = 8, kDouble = 9, kFloat2 = 12;
inline constexpr int32_t kFirstComponent = 32;
}  // namespace basictype

// Codes below 10, and 12, are read, written and sized as plain values.
constexpr bool IsScalarType(int32_t type) { return (type >= 0 && type < 10) || type == 12; }
constexpr bool IsFloatType(int32_t type) { return type == 8 || type == 9 || type == 12; }

inline constexpr int kMaxDimensions = 10;

inline constexpr int kMaxRegisterBytes = 4;

struct ValueDescriptor {
  int32_t valid = 0;        // 1 once the value fields hold the variable's value
  int32_t isPointer = 0;    // the type is a pointer whose target size is known
  float floatValue = 0.0f;  // value of the float types
  int32_t intValue = 0;     // value of the other types
  int32_t type = -1;        // basic code or absolute component index; -1 no operand
  int32_t address = -1;     // -1 computed or literal; the number itself for class kNumber
  uint8_t memoryClass = memclass::kNone;
  int32_t scope = 0;        // 1: components of (CurrentModule, CurrentProcedure); 0: moduleIndex
  int32_t isArray = 0;      // the type is an array whose element size is known
  int32_t targetType = 0;   // element type of an array, target type of a pointer
  uint8_t dimCount = 0;     // dimensions still to index, at most 9
  int32_t dims[kMaxDimensions] = {};  // bounds, outermost first
  int32_t elementSize = 0;  // size of the element or pointer target
  int32_t moduleIndex = -1; // module whose components apply when scope is 0
  ValueLayout layout = ValueLayout::kHighFirst;  // byte order of the variable's compiler
  // A value held in registers: the internal-RAM index of each of its bytes in memory order (byte
  // i is what would lie at address + i); 0 bytes means the value lies at address.
  uint8_t registerCount = 0;
  int16_t registers[kMaxRegisterBytes] = {};
  // A pointer's own form: kNone for a generic pointer (three bytes whose tag names the space),
  // otherwise the space a memory-specific pointer of pointerSize (1 or 2) bytes points into.
  uint8_t pointerSpace = memclass::kNone;
  uint8_t pointerSize = 3;
  // A bit-field: the value is bits bitStart.. (bitWidth of them) of the integer of `type` at the
  // place; bitWidth 0 for a whole value.
  uint8_t bitStart = 0;
  uint8_t bitWidth = 0;
};

}  // namespace tarx
