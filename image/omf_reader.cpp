// The module pass and the content pass of the OMF-51 reader, and the validation that decides
// whether a file is an OMF-51 module at all.
#include "image/omf_reader.h"

#include <algorithm>
#include <memory>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/input_file.h"
#include "image/line_table_fixes.h"
#include "image/omf_debug_items.h"
#include "image/omf_records.h"
#include "image/source_files.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

namespace {

constexpr int kBeginModule = 0, kBeginProcedure = 2, kEndProcedure = 5;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string text;
  if (ReadInputFile(path, kMaxOmfFileSize, text) != InputFileStatus::kOk) return false;
  bytes.assign(text.begin(), text.end());
  return true;
}

// What the module pass asks of the records again and again, computed once: the tables of both
// levels, every procedure, and for each record where the next source-name record and the next
// begin-procedure scope are. Work and memory stay linear in the file's size, however many
// modules and procedures the file holds.
struct ModulePassIndex {
  std::vector<OmfRecord> records;
  DebugStream module_level;
  DebugStream procedure_level;
  std::shared_ptr<std::vector<DebugProcedure>> procedures =
      std::make_shared<std::vector<DebugProcedure>>();
  std::vector<size_t> next_source;     // index of the first source-name record at or after r
  std::vector<size_t> next_procedure;  // number of begin-procedure scopes before record r
  std::vector<size_t> next_module;     // index of the first begin-module scope at or after r

  explicit ModulePassIndex(const OmfFile& file)
      : records(IndexRecords(file)),
        module_level(BuildDebugStream(records, DebugLevel::kModule)),
        procedure_level(BuildDebugStream(records, DebugLevel::kProcedure)) {
    const size_t count = records.size();
    next_source.assign(count + 1, count);
    for (size_t r = count; r-- > 0;)
      next_source[r] = records[r].type == kSourceNameRecord ? r : next_source[r + 1];
    next_module.assign(count + 1, count);
    for (size_t r = count; r-- > 0;)
      next_module[r] = records[r].type == kScopeRecord && BlockType(records[r]) == kBeginModule
                           ? r
                           : next_module[r + 1];
    // A procedure's code range runs from its scope to the first end-procedure scope: the
    // ranges of all start points, from the back.
    std::vector<CodeRange> range_from(count + 1, CodeRange{-1, 0});
    std::vector<bool> seen_from(count + 1, false);
    for (size_t r = count; r-- > 0;) {
      const OmfRecord& record = records[r];
      if (record.type == kScopeRecord && BlockType(record) == kEndProcedure) continue;
      range_from[r] = range_from[r + 1];
      seen_from[r] = seen_from[r + 1];
      if (record.type != kContentRecord || record.content_size < 3) continue;
      const int32_t offset = record.content[1] | (record.content[2] << 8);
      const int32_t last = offset + record.length - 5;
      range_from[r] = seen_from[r] ? CodeRange{std::min(range_from[r].low, offset),
                                               std::max(range_from[r].high, last)}
                                   : CodeRange{offset, last};
      seen_from[r] = true;
    }
    next_procedure.assign(count + 1, 0);
    for (size_t r = 0; r < count; ++r) {
      next_procedure[r] = procedures->size();
      const OmfRecord& record = records[r];
      if (record.type != kScopeRecord || BlockType(record) != kBeginProcedure) continue;
      DebugProcedure procedure;
      procedure.name = ScopeName(record);
      procedure.symbols = procedure_level.SymbolsFrom(r + 1);
      procedure.types = procedure_level.TypesFrom(r + 1);
      procedure.low = range_from[r + 1].low;
      procedure.high = range_from[r + 1].high;
      procedures->push_back(std::move(procedure));
    }
    next_procedure[count] = procedures->size();
  }
};

// LoadProcedures: every begin-procedure scope from record b to the end of the file, each with
// its locals and its code range; one nameless placeholder when there is none.
void LoadProcedures(const ModulePassIndex& index, size_t b, DebugModule& module) {
  const size_t first = index.next_procedure[b], total = index.procedures->size();
  if (first == total) {
    DebugProcedure placeholder;
    placeholder.symbols = index.procedure_level.SymbolsFrom(b);
    placeholder.types = index.procedure_level.TypesFrom(b);
    module.procedures.push_back(std::move(placeholder));
    return;
  }
  module.procedures = SharedList<DebugProcedure>(index.procedures, first, total);
}

// LoadModule: one module whose begin-module record is record p - 1. `previous_b` is where the
// module before it read its records from: a module whose source-name search lands on the same
// record (only in a file whose source-name records are out of step with its modules) gets that
// module's name and code range but no line table of its own.
size_t LoadModule(const OmfFile& file, const ModulePassIndex& index, size_t p, size_t previous_b,
                  DebugModule& module, const DebugInfo& debug, const std::string& omf_path) {
  const size_t count = index.records.size();
  size_t b = p;
  const size_t source = p < count ? index.next_source[p] : count;
  if (source < count) {
    module.name = SourceRecordName(index.records[source]);
    module.has_source_name = true;
    b = source + 1;
  }
  const size_t b_position = b < count ? index.records[b].position : file.size();
  if (module.has_source_name) LoadProcedures(index, b, module);
  const bool repeated = module.has_source_name && b == previous_b;
  if (!repeated) {
    LoadLineTable(file, b_position, module);
    if (EqualNoCase(SplitFileName(module.name).extension, ".lst"))
      RenumberFromListing(module, omf_path, debug.search_places);
  }
  module.symbols = index.module_level.SymbolsFrom(b);
  module.types = index.module_level.TypesFrom(b);
  if (!repeated) module.statics = index.module_level.StaticsBetween(b, index.next_module[b]);
  OmfRecord record;
  for (size_t q = index.records[p - 1].next; file.RecordAt(q, record); q = record.next) {
    if (record.type == kScopeRecord && BlockType(record) == kBeginModule) break;
    if (record.type == kExtendedDebugItemsRecord && record.content_size >= 2 &&
        record.content[0] == kValueLayoutDefinition)
      module.layout = record.content[1] == 1 ? ValueLayout::kLowFirst : ValueLayout::kHighFirst;
  }
  const CodeRange range = ScanCodeRange(file, b_position, DebugLevel::kModule);
  module.low = range.low;
  module.high = range.high;
  if (!repeated) module.code_pieces = ScanCodePieces(file, b_position);
  if (!module.has_source_name) {
    DebugProcedure placeholder;
    placeholder.low = module.low;
    placeholder.high = module.high;
    module.procedures.push_back(std::move(placeholder));
  }
  return b;
}

void LoadContent(const OmfFile& file, MachineState& machine, ProgramImage& image) {
  OmfRecord record;
  for (size_t p = 0; file.RecordAt(p, record); p = record.next) {
    if (record.type != kContentRecord || record.content_size < 3) continue;
    const int32_t offset = record.content[1] | (record.content[2] << 8);
    for (int i = 3; i < record.content_size; ++i) {
      const int32_t address = offset + i - 3;
      if (address >= kCodeSpaceSize) break;
      machine.CodeMemory[size_t(address)] = record.content[i];
      if (address + 1 > image.CodeSize) image.CodeSize = address + 1;
    }
  }
}

// The file up to the end of its module: bytes after the module end record are padding. Empty
// when the records do not frame the file up to there.
const std::vector<uint8_t>& WithoutPadding(const std::vector<uint8_t>& bytes,
                                           std::vector<uint8_t>& trimmed) {
  const size_t end = OmfFile(bytes).FramedEnd();
  if (end == bytes.size()) return bytes;
  trimmed.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(end));
  return trimmed;
}

}  // namespace

int CountOmfModules(const std::vector<uint8_t>& whole) {
  std::vector<uint8_t> trimmed;
  const std::vector<uint8_t>& bytes = WithoutPadding(whole, trimmed);
  if (bytes.empty() && !whole.empty()) return 0;
  const OmfFile file(bytes);
  bool valid = false;
  size_t after_header = 0;
  OmfRecord record;
  for (size_t p = 0; file.RecordAt(p, record); p = record.next) {
    if (record.type == kModuleHeaderRecord) {
      valid = file.ChecksumOk(record);
      after_header = record.next;
    } else if (record.type == kModuleEndRecord) {
      if (!file.ChecksumOk(record)) valid = false;
      break;
    }
  }
  if (!valid) return 0;
  int sources = 0;
  for (size_t p = after_header; file.RecordAt(p, record); p = record.next) {
    if (record.type != kSourceNameRecord) continue;
    if (!file.ChecksumOk(record)) return 0;
    ++sources;
  }
  if (sources > 0) return sources;
  int modules = 0;
  for (size_t p = after_header; file.RecordAt(p, record); p = record.next) {
    if (record.type != kScopeRecord || BlockType(record) != kBeginModule) continue;
    if (!file.ChecksumOk(record)) return 0;
    ++modules;
  }
  return modules;
}

int LoadOmfFile(const std::string& path, MachineState& machine, ProgramImage& image,
                DebugInfo& debug, Reporter& reporter) {
  image.CodeSize = 0;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return -1;
  return LoadOmfImage(bytes, path, machine, image, debug, reporter);
}

int LoadOmfImage(const std::vector<uint8_t>& whole, const std::string& path, MachineState& machine,
                 ProgramImage& image, DebugInfo& debug, Reporter& reporter) {
  image.CodeSize = 0;
  const int count = CountOmfModules(whole);
  if (count == 0) return 0;
  std::vector<uint8_t> trimmed;
  const std::vector<uint8_t>& bytes = WithoutPadding(whole, trimmed);

  const OmfFile file(bytes);
  const ModulePassIndex index(file);
  debug.omf_path = path;
  debug.ModuleTable.assign(size_t(count), DebugModule{});
  int filled = 0;
  size_t previous_b = size_t(-1);
  for (size_t r = 0; filled < count && r < index.records.size(); ++r) {
    const OmfRecord& record = index.records[r];
    if (record.type != kScopeRecord || BlockType(record) != kBeginModule) continue;
    DebugModule& module = debug.ModuleTable[size_t(filled++)];
    module.name = ScopeName(record);
    previous_b = LoadModule(file, index, r + 1, previous_b, module, debug, path);
    if (!module.has_source_name && !NormalizeStatementLines(module, path, debug.search_places))
      reporter.Message(image_text::kCantLoadAllDebug);
  }

  for (DebugModule& module : debug.ModuleTable) IndexLineTable(module);
  LoadContent(file, machine, image);
  LocateReentrantStacks(debug);
  ResolveSourcePaths(debug, path);
  return image.CodeSize;
}

}  // namespace tarx
