/*
 * Answers run control's debug queries from one DebugInfo. Calls that take a module index check it
 * first and fall back to a default: the disassembly display, an empty path, an empty span or
 * false. The position and line queries hand the whole DebugInfo to the free tarx functions of the
 * same name, then copy the result structs they return into the PcPosition and the out-parameters
 * the interface uses.
 */
#include "image/debug_queries_adapter.h"

namespace tarx {

int DebugInfoQueries::DisplayChoice(int module) const {
  // Any index outside 0..ModuleCount()-1, such as the negative pseudo-modules of the listings,
  // reads as the disassembly display.
  return valid(module) ? debug_.ModuleTable[module].display : display::kDisassembly;
}

void DebugInfoQueries::SetDisplayChoice(int module, int choice) {
  // An out-of-range module is ignored, so the choice is only kept for real modules.
  if (valid(module)) debug_.ModuleTable[module].display = choice;
}

std::string DebugInfoQueries::ModuleSourcePath(int module) const {
  return valid(module) ? debug_.ModuleTable[module].source_path : std::string();
}

bool DebugInfoQueries::ProcedureRange(int module, int procedure, int& low, int& high) const {
  if (!valid(module)) return false;
  const auto& procedures = debug_.ModuleTable[module].procedures;
  // The procedure index is checked against this module's own table; on false, low and high keep
  // whatever the caller had in them.
  if (procedure < 0 || procedure >= int(procedures.size())) return false;
  low = procedures[procedure].low;
  high = procedures[procedure].high;
  return true;
}

std::span<const int32_t> DebugInfoQueries::LineAddresses(int module) const {
  if (!valid(module)) return {};
  return debug_.ModuleTable[module].line_addresses;
}

PcPosition DebugInfoQueries::FindSourcePosition(int address) const {
  const SourcePosition pos = tarx::FindSourcePosition(debug_, address);
  // Brace initialisation is positional, so this order must match the declaration order of
  // PcPosition's members.
  return {pos.exact, pos.line, pos.module, pos.procedure};
}

int DebugInfoQueries::LineOfAddress(int address, int module_number, bool exact_only) const {
  return tarx::LineOfAddress(debug_, address, module_number, exact_only);
}

int DebugInfoQueries::AddressOfLine(int editor_line, int module_number) const {
  return tarx::AddressOfLine(debug_, editor_line, module_number);
}

bool DebugInfoQueries::LineInProcedure(int address, int module, int procedure, int& line) const {
  const ProcedureLine found = tarx::LineInProcedure(debug_, address, module, procedure);
  // line is written even when the match is not exact; only the return value tells the two cases
  // apart.
  line = found.line;
  return found.exact;
}

bool DebugInfoQueries::LineExtent(int line, int& start, int& end, int& next) const {
  const LineSpan span = tarx::LineExtent(debug_, line);
  start = span.start;
  end = span.end;
  next = span.next;
  // All three outputs are written even when found is false.
  return span.found;
}

bool DebugInfoQueries::SourcesChangedSinceLoad() const {
  return tarx::SourcesChangedSinceLoad(debug_);
}

}  // namespace tarx
