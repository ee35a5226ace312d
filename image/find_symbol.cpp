// Which symbol a name denotes, in the scope of the stopped program, and where the reentrant
// stack pointers of the C run-time are.
#include <filesystem>

#include "image/debug_info.h"
#include "image/source_files.h"

namespace tarx {

namespace {

enum class Which { kAll, kShared, kFileLocal };

const DebugSymbol* FindIn(const SymbolList& symbols, const std::string& name,
                          Which which = Which::kAll) {
  for (const DebugSymbol& symbol : symbols) {
    if (symbol.name != name) continue;
    if (which == Which::kShared && symbol.file_local) continue;
    if (which == Which::kFileLocal && !symbol.file_local) continue;
    return &symbol;
  }
  return nullptr;
}

// A module's own table: its file's statics (its own records, which come before the publics of
// the modules after it), then the symbols it shares.
const DebugSymbol* FindModuleSymbol(const DebugModule& module, const std::string& name) {
  if (const DebugSymbol* symbol = FindIn(module.statics, name)) return symbol;
  return FindIn(module.symbols, name);
}

void Take(const DebugSymbol& symbol, SymbolLookup& out) {
  out.symbol = &symbol;
  out.memory_class = symbol.memory_class;
  out.address = symbol.offset;
  out.type_index = symbol.type_index;
}

}  // namespace

bool FindSymbol(const DebugInfo& debug, const uint8_t* internal_memory, bool target_started,
                const std::string& name, bool global_only, SymbolLookup& out) {
  out = SymbolLookup{};
  bool found = false;
  const int current_module = debug.CurrentModule, current_procedure = debug.CurrentProcedure;
  const bool module_set = current_module >= 0 && current_module < debug.ModuleCount();
  if (!global_only) {
    if (!target_started) return false;
    if (module_set) {
      const DebugModule& module = debug.ModuleTable[size_t(current_module)];
      const bool procedure_set =
          current_procedure >= 0 && current_procedure < int(module.procedures.size());
      if (procedure_set) {
        const DebugProcedure& procedure = module.procedures[size_t(current_procedure)];
        if (const DebugSymbol* symbol = FindIn(procedure.symbols, name)) {
          Take(*symbol, out);
          out.scope = kProcedureScope;
          out.module = current_module;
          out.procedure = current_procedure;
          out.types = &procedure.types;
          found = true;
        } else if (const DebugSymbol* symbol = FindIn(module.statics, name)) {
          // The statics of the stopped program's own file come before publics elsewhere.
          Take(*symbol, out);
          out.scope = kModuleScope;
          out.module = current_module;
          out.types = &module.types;
          found = true;
        }
      } else if (const DebugSymbol* symbol = FindModuleSymbol(module, name)) {
        // Only a module is current: a module-level hit keeps the module scope so that its
        // composite type resolves in the module's table.
        Take(*symbol, out);
        out.scope = kModuleScope;
        out.module = current_module;
        out.types = &module.types;
        found = true;
      }
    }
  }
  // Publics (and whatever else a module lists) keep priority over a file's static of the
  // same name in another module. Modules share their public symbols with the modules before
  // them: a table inside one that was searched in vain is passed over, which keeps a search
  // linear in the number of symbols.
  for (Which which : {Which::kShared, Which::kFileLocal}) {
    const SymbolList* searched = nullptr;
    for (int m = 0; !found && m < debug.ModuleCount(); ++m) {
      const DebugModule& module = debug.ModuleTable[size_t(m)];
      const SymbolList& list = which == Which::kShared ? module.symbols : module.statics;
      if (searched && list.IsWithin(*searched)) continue;
      searched = &list;
      if (const DebugSymbol* symbol = FindIn(list, name, which)) {
        Take(*symbol, out);
        out.scope = kModuleScope;
        out.module = m;
        out.types = &module.types;
        found = true;
      }
    }
  }
  if (!found) return false;
  if (global_only) return out.memory_class == kDataClass && out.address <= 0x7F;

  auto byte_at = [&](int address) -> int {
    return internal_memory && address >= 0 && address < 0x180 ? internal_memory[address] : 0;
  };
  switch (out.memory_class) {
    case kXdataStackClass:
      out.memory_class = kXdataClass;
      out.address = (out.address + byte_at(debug.XbpLocation) * 256 +
                     byte_at(debug.XbpLocation + 1)) & 0xFFFF;
      break;
    case kPdataStackClass:
      out.memory_class = kXdataClass;
      out.address = (out.address + 0xFF00 + byte_at(debug.PbpLocation)) & 0xFFFF;
      break;
    case kIdataStackClass:
      out.memory_class = kIdataClass;
      out.address = (out.address + byte_at(debug.IbpLocation)) & 0xFF;
      break;
    default:
      break;
  }
  return true;
}

void LocateReentrantStacks(DebugInfo& debug) {
  struct Pointer {
    const char* name;
    int32_t* location;
  } pointers[] = {{"?C_XBP", &debug.XbpLocation},
                  {"?C_PBP", &debug.PbpLocation},
                  {"?C_IBP", &debug.IbpLocation}};
  for (const Pointer& pointer : pointers) {
    SymbolLookup lookup;
    if (FindSymbol(debug, nullptr, false, pointer.name, true, lookup))
      *pointer.location = lookup.address;
  }
}

int ModuleOfSourceFile(const DebugInfo& debug, const std::string& path) {
  // "dir/../main.c" and "main.c" name one file.
  auto tidy = [](const std::string& p) {
    return std::filesystem::path(p).lexically_normal().string();
  };
  const std::string wanted = tidy(path);
  for (int m = 0; m < debug.ModuleCount(); ++m)
    if (EqualNoCase(tidy(debug.ModuleTable[size_t(m)].source_path), wanted)) return m;
  return -1;
}

}  // namespace tarx
