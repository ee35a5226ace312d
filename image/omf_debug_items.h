// The debug records of the modules and procedures: symbols and type components (one stream per
// level over the whole file, of which every table is a window), line tables (LoadLineTable) and
// code ranges (ScanCodeRange).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "image/debug_info.h"
#include "image/omf_records.h"

namespace tarx {

enum class DebugLevel { kModule, kProcedure };

// The symbols and type components a walk over every record of the file takes at one level, with
// the type components numbered across the whole file. A table whose walk starts at record r
// holds symbols symbols_before[r] .. symbols_before[e] - 1, where e is the record its walk stops
// at (module level: the end of the file; procedure level: `stop[r]`, the next end-procedure or
// begin-module scope), and refers to components below types_before[e].
struct DebugStream {
  std::shared_ptr<std::vector<DebugSymbol>> symbols = std::make_shared<std::vector<DebugSymbol>>();
  std::shared_ptr<std::vector<TypeComponent>> types =
      std::make_shared<std::vector<TypeComponent>>();
  std::vector<size_t> symbols_before;  // per record index, one more for the end of the file
  std::vector<size_t> types_before;
  std::vector<size_t> stop;            // procedure level only
  // Module level: the file-scope statics (local items outside every procedure), file_local set,
  // with their count before each record.
  std::shared_ptr<std::vector<DebugSymbol>> statics = std::make_shared<std::vector<DebugSymbol>>();
  std::vector<size_t> statics_before;

  // The table of a walk that starts at record `start` (an index into the records).
  SymbolList SymbolsFrom(size_t start) const;
  TypeList TypesFrom(size_t start) const;
  // The statics of records start .. end - 1.
  SymbolList StaticsBetween(size_t start, size_t end) const;

 private:
  size_t End(size_t start) const { return stop.empty() ? symbols_before.size() - 1 : stop[start]; }
};
DebugStream BuildDebugStream(const std::vector<OmfRecord>& records, DebugLevel level);

// Every record of the file in order (the walk ends at a record that runs past the end).
std::vector<OmfRecord> IndexRecords(const OmfFile& file);

// The line table from `start` to the next begin-module scope: one entry per run of consecutive
// equal addresses, holding the run's last line number, in file order.
void LoadLineTable(const OmfFile& file, size_t start, DebugModule& module);

struct CodeRange {
  int32_t low = -1;
  int32_t high = -1;
};
// Module level stops at the next begin-module scope (-1/-1 without content); procedure level at
// the first end-procedure scope (-1/0 without content).
CodeRange ScanCodeRange(const OmfFile& file, size_t start, DebugLevel level);

// The pieces of code the content records from `start` to the next begin-module scope fill,
// ascending, touching pieces merged.
std::vector<CodePiece> ScanCodePieces(const OmfFile& file, size_t start);

// The components of one type-definition record; a component that runs past the record ends
// the list (it and the rest are dropped).
std::vector<TypeComponent> ParseTypeComponents(const OmfRecord& record, int32_t index_base);

// The symbol items of a debug-items record (after its definition-type byte); an item that runs
// past the record ends the list. Type indices >= 32 become i - 31 + base.
void ParseSymbolItems(const OmfRecord& record, int32_t base, std::vector<DebugSymbol>& symbols);

}  // namespace tarx
