#include "image/symbol_value.h"

#include "image/register_symbol.h"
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
  out.registerCount = 0;
  if (lookup.memory_class == kRegisterClass) {
    // Held in registers of the bank the program runs in now.
    const int bank = context.machine.InternalMemory[sfr::PSW] & 0x18;
    out.registerCount = uint8_t(DecodeRegisterList(lookup.address, bank, out.registers));
    if (out.registerCount == 0) return false;
    out.memoryClass = memclass::kData;
    out.address = out.registers[0];
  }
  out.layout = lookup.module >= 0 && lookup.module < context.debug.ModuleCount()
                   ? context.debug.ModuleTable[size_t(lookup.module)].layout
                   : ValueLayout::kHighFirst;
  if (global_only) return true;
  ClassifySymbolType(context.debug, out);
  // A generic pointer the compiler keeps in R1..R3 has its tag in R3, its high byte in R2 and
  // its low byte in R1: the reverse of its order in memory.
  if (out.isPointer && out.pointerSpace == memclass::kNone && out.registerCount == 0 &&
      out.memoryClass == memclass::kData && out.address == 1 &&
      out.layout == ValueLayout::kHighFirst) {
    out.registerCount = 3;
    out.registers[0] = 3;
    out.registers[1] = 2;
    out.registers[2] = 1;
  }
  return true;
}

}  // namespace tarx
