/*
 * Turns a typed function name into a code address in two passes over the module table. The first
 * pass returns the `low` address of a matching procedure. The second returns the offset, masked to
 * 16 bits, of a matching CODE-class symbol. Each pass skips a module whose list lies within the
 * list searched just before it, so shared tails are scanned once. SameName supplies the
 * case-insensitive match with the optional leading underscore.
 */
#include "tools/cli/function_location.h"

#include <cctype>

#include "image/debug_info.h"

namespace tarx::cli {

namespace {

// Example: stored "_LCD_Init" and typed "lcd_init" differ in size, so the first compare fails; the
// stored name starts with '_' and the typed one does not, so "LCD_Init" is compared ignoring case
// and matches.
bool SameName(const std::string& stored, const std::string& typed) {
  auto equal = [](const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  };
  if (equal(stored, typed)) return true;
  return stored.size() > 1 && stored[0] == '_' && typed[0] != '_' &&
         equal(stored.substr(1), typed);
}

}  // namespace

long FunctionAddress(const DebugInfo& debug, const std::string& name) {
  // An empty name returns -1 without searching.
  if (name.empty()) return -1;
  // Modules share the procedures and symbols of the modules after them: a list inside one
  // already searched is passed over.
  const SharedList<DebugProcedure>* searched_procedures = nullptr;
  for (const DebugModule& module : debug.ModuleTable) {
    // Only the list searched most recently is compared, so a module whose list lies within it is
    // passed over.
    if (searched_procedures && module.procedures.IsWithin(*searched_procedures)) continue;
    searched_procedures = &module.procedures;
    for (const DebugProcedure& procedure : module.procedures)
      if (procedure.low >= 0 && !procedure.name.empty() && SameName(procedure.name, name))
        return procedure.low;
  }
  const SymbolList* searched_symbols = nullptr;
  for (const DebugModule& module : debug.ModuleTable) {
    if (searched_symbols && module.symbols.IsWithin(*searched_symbols)) continue;
    searched_symbols = &module.symbols;
    // Only symbols of kCodeClass count, and the offset is cut to the 16-bit code address space.
    for (const DebugSymbol& symbol : module.symbols)
      if (symbol.memory_class == kCodeClass && SameName(symbol.name, name))
        return symbol.offset & 0xFFFF;
  }
  // Reached when neither pass found the name.
  return -1;
}

}  // namespace tarx::cli
