// How the project-parameters window describes a symbol of the debug information: its type
// ("unsigned char", "signed int[2][5]", "struct(union) point*", "function") and its address
// ("DATA:0030").
#pragma once

#include <string>

#include "image/debug_info.h"

namespace tarx {

// The type text of a symbol. `scope` 1 reads its type components from the current module and
// procedure (a procedure's local), 0 from module `module`.
std::string SymbolTypeText(const DebugInfo& debug, const DebugSymbol& symbol, int scope,
                           int module);

// The memory class prefix ("CODE:", "XDATA:", "DATA:", "IDATA:", "BIT:", else
// "TYPELESS NUMBER:") and the offset as four hexadecimal digits.
std::string SymbolAddressText(const DebugSymbol& symbol);

// A symbol can be dragged into the variable window: anything but CODE.
inline bool SymbolCanBeWatched(const DebugSymbol& symbol) { return symbol.memory_class != 0; }

}  // namespace tarx
