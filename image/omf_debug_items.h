// The debug records of one module or procedure: symbols and type components (LoadSymbols), line
// tables (LoadLineTable) and code ranges (ScanCodeRange). Each walks the file's records from a
// given position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "image/debug_info.h"
#include "image/omf_records.h"

namespace tarx {

enum class DebugLevel { kModule, kProcedure };

// Symbols and type components into `symbols`/`types`. Module level walks to the end of the file;
// procedure level stops after an end-procedure or begin-module scope.
void LoadSymbols(const OmfFile& file, size_t start, DebugLevel level,
                 std::vector<DebugSymbol>& symbols, std::vector<TypeComponent>& types);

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
