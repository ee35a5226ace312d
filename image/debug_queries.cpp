// The address and line queries over the debug tables. Lookups by address walk one module's line
// table; lookups by line use HalvingSearch.
#include "image/debug_info.h"

#include <algorithm>
#include <numeric>

namespace tarx {

namespace {

bool ValidModule(const DebugInfo& debug, int module) {
  return module >= 0 && module < debug.ModuleCount();
}

bool InModuleRange(const DebugModule& module, int address) {
  return module.low <= address && address <= module.high && module.low >= 0;
}

// The module's own code holds the address.
bool InModuleCode(const DebugModule& module, int address) {
  if (module.code_pieces.empty()) return InModuleRange(module, address);
  const auto after = std::upper_bound(
      module.code_pieces.begin(), module.code_pieces.end(), address,
      [](int key, const CodePiece& piece) { return key < piece.low; });
  return after != module.code_pieces.begin() && address <= (after - 1)->high;
}

// The line at `address` (exact) or the line of the entry with the highest address below it; no
// line when no entry lies above the address (the code after a module's last line belongs to no
// line) or none lies below. Entries are taken in address order whatever their order in the table.
struct WalkResult {
  bool exact = false;
  int line = -1;
  int entry_address = -1;  // address of the entry that gave the line
};
WalkResult WalkLineTable(const DebugModule& module, int address, bool exact_only) {
  const std::vector<int32_t>& addresses = module.line_addresses;
  const int count = module.LineCount();
  const std::vector<int32_t>& order = module.address_order;
  if (int(order.size()) == count) {
    const auto at = std::lower_bound(order.begin(), order.end(), address,
                                     [&](int32_t entry, int key) {
                                       return addresses[size_t(entry)] < key;
                                     });
    if (at != order.end() && addresses[size_t(*at)] == address)
      return {true, module.line_numbers[size_t(*at)], address};
    if (exact_only || at == order.end() || at == order.begin()) return {};
    return {false, module.line_numbers[size_t(*(at - 1))], addresses[size_t(*(at - 1))]};
  }
  // Not indexed: the same answer by one pass over the table.
  int below = -1;
  bool above = false;
  for (int i = 0; i < count; ++i) {
    const int32_t entry = addresses[size_t(i)];
    if (entry == address) return {true, module.line_numbers[size_t(i)], address};
    if (entry > address) above = true;
    else if (below < 0 || entry >= addresses[size_t(below)]) below = i;
  }
  if (exact_only || !above || below < 0) return {};
  return {false, module.line_numbers[size_t(below)], addresses[size_t(below)]};
}

// A line found below a procedure's start belongs to the code before it: a procedure without line
// records of its own (a code fragment the compiler shares between functions, "L?0048") has no
// source line, and the stop shows the disassembly instead of a neighbour's line.
WalkResult InsideProcedure(WalkResult walk, const DebugProcedure& procedure) {
  if (walk.line >= 0 && procedure.low >= 0 && walk.entry_address < procedure.low) return {};
  return walk;
}

// The entry whose address equals `address` (the first in table order), or -1.
int ExactEntry(const DebugModule& module, int address) {
  const int count = module.LineCount();
  const std::vector<int32_t>& order = module.address_order;
  if (int(order.size()) != count) {
    for (int i = 0; i < count; ++i)
      if (module.line_addresses[size_t(i)] == address) return i;
    return -1;
  }
  const auto at = std::lower_bound(order.begin(), order.end(), address,
                                   [&](int32_t entry, int key) {
                                     return module.line_addresses[size_t(entry)] < key;
                                   });
  return at != order.end() && module.line_addresses[size_t(*at)] == address ? *at : -1;
}

const std::vector<ListingPair>* ListingMap(const DebugInfo& debug, int module) {
  if (module == kDisassemblyModule) return &debug.DisassemblyMap;
  if (module == kMixedModule) return &debug.MixedMap;
  return nullptr;
}

}  // namespace

int HalvingSearch(const int32_t* array, int count, int32_t key) {
  int lo = 0, hi = count, span = count;
  while (span >= 4) {
    span /= 2;
    const int mid = lo + span;
    if (array[mid] == key) return mid;
    if (array[mid] > key) hi = mid;
    else lo = mid;
  }
  for (int i = lo; i < hi; ++i)
    if (array[i] == key) return i;
  return -1;
}

void IndexLineTable(DebugModule& module) {
  module.address_order.resize(module.line_addresses.size());
  std::iota(module.address_order.begin(), module.address_order.end(), 0);
  std::stable_sort(module.address_order.begin(), module.address_order.end(),
                   [&](int32_t a, int32_t b) {
                     return module.line_addresses[size_t(a)] < module.line_addresses[size_t(b)];
                   });
}

SourcePosition FindSourcePosition(const DebugInfo& debug, int address) {
  SourcePosition position;
  for (int m = 0; m < debug.ModuleCount(); ++m) {
    const DebugModule& module = debug.ModuleTable[size_t(m)];
    if (!InModuleCode(module, address)) continue;
    position.module = m;
    WalkResult walk = WalkLineTable(module, address, false);
    for (size_t p = 0; p < module.procedures.size(); ++p) {
      const DebugProcedure& procedure = module.procedures[p];
      if (procedure.low <= address && address <= procedure.high && procedure.low >= 0) {
        position.procedure = int(p);
        walk = InsideProcedure(walk, procedure);
        break;
      }
    }
    position.exact = walk.exact;
    position.line = walk.line;
    break;
  }
  return position;
}

ExactLine FindExactLine(const DebugInfo& debug, int address) {
  for (int m = 0; m < debug.ModuleCount(); ++m) {
    const DebugModule& module = debug.ModuleTable[size_t(m)];
    if (!InModuleRange(module, address)) continue;
    const int i = ExactEntry(module, address);
    if (i >= 0) return {true, module.line_numbers[size_t(i)], m};
  }
  return {};
}

int LineOfAddress(const DebugInfo& debug, int address, int module, bool exact_only) {
  if (const std::vector<ListingPair>* map = ListingMap(debug, module)) {
    for (const ListingPair& pair : *map) {
      if (pair.address == address) return pair.line;
      if (pair.address > address) break;
    }
    return -1;
  }
  if (!ValidModule(debug, module)) return -1;
  const DebugModule& table = debug.ModuleTable[size_t(module)];
  if (!InModuleRange(table, address)) return -1;
  return WalkLineTable(table, address, exact_only).line;
}

int AddressOfLine(const DebugInfo& debug, int editor_line, int module) {
  if (const std::vector<ListingPair>* map = ListingMap(debug, module)) {
    // Pairs ascend in both values: halve over the line values.
    int lo = 0, hi = int(map->size()), span = hi;
    const int32_t key = editor_line + 1;
    while (span >= 4) {
      span /= 2;
      const int mid = lo + span;
      if ((*map)[size_t(mid)].line == key) return (*map)[size_t(mid)].address;
      if ((*map)[size_t(mid)].line > key) hi = mid;
      else lo = mid;
    }
    for (int i = lo; i < hi; ++i)
      if ((*map)[size_t(i)].line == key) return (*map)[size_t(i)].address;
    return -1;
  }
  if (!ValidModule(debug, module)) return -1;
  const DebugModule& table = debug.ModuleTable[size_t(module)];
  const int i = HalvingSearch(table.line_numbers.data(), table.LineCount(), editor_line + 1);
  if (i >= 0) return table.line_addresses[size_t(i)];
  const auto shared = std::lower_bound(table.shared_lines.begin(), table.shared_lines.end(),
                                       std::pair<int32_t, int32_t>(editor_line + 1, -1));
  return shared != table.shared_lines.end() && shared->first == editor_line + 1 ? shared->second
                                                                                : -1;
}

ProcedureLine LineInProcedure(const DebugInfo& debug, int address, int module, int procedure) {
  if (!ValidModule(debug, module)) return {};
  const DebugModule& table = debug.ModuleTable[size_t(module)];
  if (procedure < 0 || procedure >= int(table.procedures.size())) return {};
  const DebugProcedure& range = table.procedures[size_t(procedure)];
  if (range.low < 0 || address < range.low || address > range.high) return {};
  const WalkResult walk = InsideProcedure(WalkLineTable(table, address, false), range);
  return {walk.exact, walk.line};
}

LineSpan LineExtent(const DebugInfo& debug, int line) {
  const int m = debug.CurrentModule, p = debug.CurrentProcedure;
  if (!ValidModule(debug, m)) return {};
  const DebugModule& module = debug.ModuleTable[size_t(m)];
  if (p < 0 || p >= int(module.procedures.size())) return {};
  const DebugProcedure& procedure = module.procedures[size_t(p)];
  const int i = HalvingSearch(module.line_numbers.data(), module.LineCount(), line);
  if (i < 0) return {};
  LineSpan span;
  span.start = module.line_addresses[size_t(i)];
  if (span.start < procedure.low || span.start > procedure.high) return {};
  span.end = procedure.high;
  if (i + 1 < module.LineCount()) {
    const int following = module.line_addresses[size_t(i) + 1];
    if (following >= span.start && following <= procedure.high) {
      span.next = following;
      span.end = following - 1;
    }
  }
  span.found = true;
  return span;
}

}  // namespace tarx
