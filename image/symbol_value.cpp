#include "image/symbol_value.h"

#include "image/type_classification.h"

namespace tarx {

bool FindSymbolValue(const ValueContext& context, const std::string& name, ValueDescriptor& out,
                     bool global_only) {
  out.valid = 0;
  out.isPointer = 0;
  SymbolLookup lookup;
  if (!FindSymbol(context.debug, context.machine.InternalMemory.data(),
                  context.run.TargetStarted.load() != 0, name, global_only, lookup))
    return false;
  out.memoryClass = uint8_t(lookup.memory_class);
  out.address = lookup.address;
  out.type = lookup.type_index;
  out.scope = lookup.scope == kProcedureScope ? 1 : 0;
  out.moduleIndex = lookup.module;
  if (!global_only) ClassifySymbolType(context.debug, out);
  return true;
}

}  // namespace tarx
