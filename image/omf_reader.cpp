// The module pass and the content pass of the OMF-51 reader, and the validation that decides
// whether a file is an OMF-51 module at all.
#include "image/omf_reader.h"

#include <fstream>
#include <iterator>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/line_table_fixes.h"
#include "image/omf_debug_items.h"
#include "image/omf_records.h"
#include "image/source_files.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

namespace {

constexpr int kBeginModule = 0, kBeginProcedure = 2;

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// LoadProcedures: every begin-procedure scope from b to the end of the file, each with its
// locals and its code range; one nameless placeholder when there is none.
void LoadProcedures(const OmfFile& file, size_t b, DebugModule& module) {
  OmfRecord record;
  int count = 0;
  for (size_t p = b; file.RecordAt(p, record); p = record.next)
    if (record.type == kScopeRecord && BlockType(record) == kBeginProcedure) ++count;
  if (count == 0) {
    DebugProcedure placeholder;
    LoadSymbols(file, b, DebugLevel::kProcedure, placeholder.symbols, placeholder.types);
    module.procedures.push_back(std::move(placeholder));
    return;
  }
  module.procedures.reserve(size_t(count));
  for (size_t p = b; int(module.procedures.size()) < count && file.RecordAt(p, record);
       p = record.next) {
    if (record.type != kScopeRecord || BlockType(record) != kBeginProcedure) continue;
    DebugProcedure procedure;
    procedure.name = ScopeName(record);
    LoadSymbols(file, record.next, DebugLevel::kProcedure, procedure.symbols, procedure.types);
    const CodeRange range = ScanCodeRange(file, record.next, DebugLevel::kProcedure);
    procedure.low = range.low;
    procedure.high = range.high;
    module.procedures.push_back(std::move(procedure));
  }
}

// LoadModule: one module whose begin-module record ends at p.
void LoadModule(const OmfFile& file, size_t p, DebugModule& module, const DebugInfo& debug,
                const std::string& omf_path) {
  size_t b = p;
  OmfRecord record;
  for (size_t q = p; file.RecordAt(q, record); q = record.next) {
    if (record.type != kSourceNameRecord) continue;
    module.name = SourceRecordName(record);
    module.has_source_name = true;
    b = record.next;
    break;
  }
  if (module.has_source_name) LoadProcedures(file, b, module);
  LoadLineTable(file, b, module);
  if (EqualNoCase(SplitFileName(module.name).extension, ".lst"))
    RenumberFromListing(module, omf_path, debug.search_places);
  LoadSymbols(file, b, DebugLevel::kModule, module.symbols, module.types);
  for (size_t q = p; file.RecordAt(q, record); q = record.next) {
    if (record.type == kScopeRecord && BlockType(record) == kBeginModule) break;
    if (record.type == kExtendedDebugItemsRecord && record.content_size >= 2 &&
        record.content[0] == kValueLayoutDefinition)
      module.layout = record.content[1] == 1 ? ValueLayout::kLowFirst : ValueLayout::kHighFirst;
  }
  const CodeRange range = ScanCodeRange(file, b, DebugLevel::kModule);
  module.low = range.low;
  module.high = range.high;
  module.code_pieces = ScanCodePieces(file, b);
  if (!module.has_source_name) {
    DebugProcedure placeholder;
    placeholder.low = module.low;
    placeholder.high = module.high;
    module.procedures.push_back(std::move(placeholder));
  }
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
  debug.omf_path = path;
  debug.ModuleTable.assign(size_t(count), DebugModule{});
  int filled = 0;
  OmfRecord record;
  for (size_t p = 0; filled < count && file.RecordAt(p, record); p = record.next) {
    if (record.type != kScopeRecord || BlockType(record) != kBeginModule) continue;
    DebugModule& module = debug.ModuleTable[size_t(filled++)];
    module.name = ScopeName(record);
    LoadModule(file, record.next, module, debug, path);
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
