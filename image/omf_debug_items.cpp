/*
 * Turns OMF records into debug data. IndexRecords lists the records, and BuildDebugStream parses
 * symbol items and type components in one pass. It keeps running counts per record, so a module or
 * procedure that begins at record r can take its slice of the shared vectors. LoadLineTable,
 * ScanCodeRange and ScanCodePieces walk the file from a record position up to the next boundary
 * scope record.
 */
#include "image/omf_debug_items.h"

#include <algorithm>

#include "image/omf_reader.h"

namespace tarx {

namespace {

// Block types that BlockType reads from scope records.
constexpr int kBeginModule = 0, kBeginProcedure = 2, kEndProcedure = 5;
// Definition types, taken from the first content byte of a debug items record.
constexpr int kLocalSymbols = 0, kPublicSymbols = 1, kLineNumbers = 3;

bool IsDebugItems(uint8_t type) {
  return type == kDebugItemsRecord || type == kExtendedDebugItemsRecord;
}

// Empty content gives -1, which matches no definition type.
int DefinitionType(const OmfRecord& record) {
  return record.content_size > 0 ? record.content[0] : -1;
}

// At procedure level only local symbols count. At module level plain debug items give locals and
// publics, but extended ones give only publics; their module-level locals are handled as file
// statics.
bool Accepted(DebugLevel level, uint8_t record_type, int definition) {
  if (level == DebugLevel::kProcedure) return definition == kLocalSymbols;
  if (record_type == kDebugItemsRecord)
    return definition == kLocalSymbols || definition == kPublicSymbols;
  return definition == kPublicSymbols;
}

// Bytes a type index takes at `reader`'s position; false when it runs past the record.
bool SkipIndex(ContentReader& reader) {
  // The index is read only to move past it; its value is discarded.
  int index = 0;
  return reader.TypeIndex(index);
}

bool SkipName(ContentReader& reader) {
  int length = 0;
  // A name is a length byte followed by that many bytes.
  return reader.Byte(length) && reader.Skip(length);
}

// Advances over one component's payload; false when it runs past the record.
bool SkipPayload(uint8_t tag, ContentReader& reader) {
  int count = 0;
  switch (tag) {
    case kMemberListTag:
      // A member list is a word count, then for each member two bytes, a type index and a name.
      if (!reader.Word(count)) return false;
      for (int i = 0; i < count; ++i)
        if (!reader.Skip(2) || !SkipIndex(reader) || !SkipName(reader)) return false;
      return true;
    case kPointerTag:
      return SkipIndex(reader);
    case kArrayTag:
      // An array is a dimension count byte, two bytes per dimension, then the element type index.
      return reader.Byte(count) && reader.Skip(2 * count) && SkipIndex(reader);
    case kPairTag:
      return SkipIndex(reader) && SkipIndex(reader);
    case kTypeNameTag:
      return SkipIndex(reader) && SkipName(reader);
    case kStructureTag:
      return reader.Skip(2) && SkipIndex(reader) && SkipIndex(reader);
    case kThreeByteTag:
      return reader.Skip(3);
    case kIndexAndWordTag:
      return SkipIndex(reader) && reader.Skip(2);
    case kSpacedPointerTag:
      return reader.Skip(7) && SkipIndex(reader);
    default:
      // An unknown tag has no payload, so the next byte is read as a new tag.
      return true;
  }
}

}  // namespace

std::vector<TypeComponent> ParseTypeComponents(const OmfRecord& record, int32_t index_base) {
  std::vector<TypeComponent> components;
  ContentReader reader(record);
  while (reader.remaining() > 0) {
    int tag = 0;
    reader.Byte(tag);
    const int payload_start = reader.position();
    // A payload that runs past the record drops this component and ends the parse; the earlier
    // components are kept.
    if (!SkipPayload(uint8_t(tag), reader)) break;
    TypeComponent component;
    component.tag = uint8_t(tag);
    // The stored payload excludes the tag byte.
    component.payload.assign(record.content + payload_start, record.content + reader.position());
    component.index_base = index_base;
    components.push_back(std::move(component));
  }
  return components;
}

void ParseSymbolItems(const OmfRecord& record, int32_t base, std::vector<DebugSymbol>& symbols) {
  ContentReader reader(record);
  reader.Skip(1);  // definition type
  while (reader.remaining() > 0) {
    int segment = 0, memory_class = 0, offset = 0, type = 0;
    std::string name;
    if (!reader.Byte(segment) || !reader.Byte(memory_class) || !reader.Word(offset) ||
        !reader.TypeIndex(type) || !reader.Name(name))
      break;
    DebugSymbol symbol;
    symbol.segment_id = uint8_t(segment);
    symbol.memory_class = uint8_t(memory_class);
    symbol.offset = offset;
    // Indices below 32 are kept as they are. Higher ones are shifted by base. Example: with 5
    // components already gathered, base is 36, so 32 becomes 37 and 33 becomes 38.
    symbol.type_index = type >= 32 ? type - 31 + base : type;
    symbol.name = std::move(name);
    symbols.push_back(std::move(symbol));
  }
}

std::vector<OmfRecord> IndexRecords(const OmfFile& file) {
  std::vector<OmfRecord> records;
  OmfRecord record;
  for (size_t position = 0; file.RecordAt(position, record); position = record.next)
    records.push_back(record);
  return records;
}

DebugStream BuildDebugStream(const std::vector<OmfRecord>& records, DebugLevel level) {
  DebugStream stream;
  std::vector<DebugSymbol>& symbols = *stream.symbols;
  std::vector<TypeComponent>& types = *stream.types;
  const size_t count = records.size();
  // Each prefix array has count + 1 entries: entry r is the size before record r and the last is
  // the total, so [before[a], before[b]) is the slice for records a to b.
  stream.symbols_before.assign(count + 1, 0);
  stream.types_before.assign(count + 1, 0);
  std::vector<DebugSymbol>& statics = *stream.statics;
  stream.statics_before.assign(count + 1, 0);
  // File-scope statics: the compiler writes them as local items of the module's own level,
  // outside every procedure. They belong to the module whose records hold them only, so they
  // are kept apart from the publics every earlier module shares.
  int procedure_depth = 0;
  auto file_static = [&](const OmfRecord& items) {
    return level == DebugLevel::kModule && procedure_depth == 0 &&
           items.type == kExtendedDebugItemsRecord && DefinitionType(items) == kLocalSymbols;
  };
  auto ParseStatics = [&](const OmfRecord& items, int32_t base) {
    const size_t first = statics.size();
    ParseSymbolItems(items, base, statics);
    for (size_t i = first; i < statics.size(); ++i) statics[i].file_local = true;
  };
  for (size_t r = 0; r < count; ++r) {
    stream.symbols_before[r] = symbols.size();
    stream.types_before[r] = types.size();
    stream.statics_before[r] = statics.size();
    const OmfRecord& record = records[r];
    // The base is taken before this record's components are appended. Type indices in the paired
    // items are therefore mapped relative to the component count so far.
    const int32_t base = 31 + int32_t(types.size());
    if (record.type == kScopeRecord) {
      const int block = BlockType(record);
      if (block == kBeginProcedure) ++procedure_depth;
      if (block == kEndProcedure && procedure_depth > 0) --procedure_depth;
      // Beginning a module resets the depth, so unbalanced procedure scopes do not carry over.
      if (block == kBeginModule) procedure_depth = 0;
      continue;
    }
    if (record.type == kTypeDefinitionRecord) {
      // Counts only with its extended debug items right behind it.
      if (r + 1 >= count || records[r + 1].type != kExtendedDebugItemsRecord) continue;
      const OmfRecord& items = records[r + 1];
      if (Accepted(level, kExtendedDebugItemsRecord, DefinitionType(items)))
        ParseSymbolItems(items, base, symbols);
      else if (file_static(items))
        ParseStatics(items, base);
      else
        continue;
      std::vector<TypeComponent> components = ParseTypeComponents(record, int32_t(types.size()));
      for (TypeComponent& component : components) types.push_back(std::move(component));
      ++r;  // the pair's debug items are taken
      // The taken items record gets the same counts as the type record, so a slice starting at
      // either one includes the pair.
      stream.symbols_before[r] = stream.symbols_before[r - 1];
      stream.types_before[r] = stream.types_before[r - 1];
      stream.statics_before[r] = stream.statics_before[r - 1];
      continue;
    }
    if (IsDebugItems(record.type) && Accepted(level, record.type, DefinitionType(record)))
      ParseSymbolItems(record, base, symbols);
    else if (file_static(record))
      ParseStatics(record, base);
  }
  stream.symbols_before[count] = symbols.size();
  stream.statics_before[count] = statics.size();
  stream.types_before[count] = types.size();
  if (level == DebugLevel::kProcedure) {
    // stop[r] is the first record at or after r that ends a procedure or begins a module, or count
    // when there is none. Example: begin procedure, items, end procedure gives stop = 2, 2, 2, 3.
    stream.stop.assign(count + 1, count);
    for (size_t r = count; r-- > 0;) {
      const int block = records[r].type == kScopeRecord ? BlockType(records[r]) : -1;
      stream.stop[r] = block == kEndProcedure || block == kBeginModule ? r : stream.stop[r + 1];
    }
  }
  return stream;
}

SymbolList DebugStream::SymbolsFrom(size_t start) const {
  return SymbolList(symbols, symbols_before[start], symbols_before[End(start)]);
}

TypeList DebugStream::TypesFrom(size_t start) const {
  // Types always start at component 0, because mapped indices count from the first component of
  // the whole stream.
  return TypeList(types, 0, types_before[End(start)]);
}

SymbolList DebugStream::StaticsBetween(size_t start, size_t end) const {
  return SymbolList(statics, statics_before[start], statics_before[end]);
}

void LoadLineTable(const OmfFile& file, size_t start, DebugModule& module) {
  module.line_numbers.clear();
  module.line_addresses.clear();
  OmfRecord record;
  for (size_t position = start; file.RecordAt(position, record); position = record.next) {
    if (record.type == kScopeRecord && BlockType(record) == kBeginModule) break;
    if (!IsDebugItems(record.type) || DefinitionType(record) != kLineNumbers) continue;
    // The item count comes from the record length at five bytes per item; a short read still stops
    // the loop early.
    const int items = (record.length - 2) / 5;
    ContentReader reader(record);
    reader.Skip(1);
    for (int i = 0; i < items; ++i) {
      int segment = 0, offset = 0, line = 0;
      if (!reader.Byte(segment) || !reader.Word(offset) || !reader.Word(line)) break;
      // Only adjacent items at the same address merge, and the later line replaces the earlier
      // one.
      if (!module.line_addresses.empty() && module.line_addresses.back() == offset) {
        module.line_numbers.back() = line;  // same run: the last line wins
      } else {
        module.line_addresses.push_back(offset);
        module.line_numbers.push_back(line);
      }
    }
  }
}

CodeRange ScanCodeRange(const OmfFile& file, size_t start, DebugLevel level) {
  int32_t low = 0x7FFFFFFF, high = -1;
  bool seen = false;
  OmfRecord record;
  for (size_t position = start; file.RecordAt(position, record); position = record.next) {
    if (record.type == kScopeRecord) {
      const int block = BlockType(record);
      if (level == DebugLevel::kModule && block == kBeginModule) break;
      if (level == DebugLevel::kProcedure && block == kEndProcedure) break;
      continue;
    }
    if (record.type != kContentRecord || record.content_size < 3) continue;
    // The offset is content bytes 1 and 2, low byte first.
    const int32_t offset = record.content[1] | (record.content[2] << 8);
    low = std::min(low, offset);
    // Example: offset 0x100 and length 9 give high 0x104.
    high = std::max(high, offset + record.length - 5);
    seen = true;
  }
  // With no content records, module level gives {-1, -1} and procedure level gives {-1, 0}.
  if (!seen) return level == DebugLevel::kModule ? CodeRange{-1, -1} : CodeRange{-1, 0};
  return {low, high};
}

std::vector<CodePiece> ScanCodePieces(const OmfFile& file, size_t start) {
  std::vector<CodePiece> pieces;
  OmfRecord record;
  for (size_t position = start; file.RecordAt(position, record); position = record.next) {
    if (record.type == kScopeRecord && BlockType(record) == kBeginModule) break;
    if (record.type != kContentRecord || record.content_size <= 3) continue;
    const int32_t offset = record.content[1] | (record.content[2] << 8);
    pieces.push_back({offset, offset + record.content_size - 4});
  }
  std::sort(pieces.begin(), pieces.end(),
            [](const CodePiece& a, const CodePiece& b) { return a.low < b.low; });
  std::vector<CodePiece> merged;
  for (const CodePiece& piece : pieces) {
    // Overlapping or touching pieces merge. Example: 0x10-0x1F and 0x20-0x2F become 0x10-0x2F.
    if (!merged.empty() && piece.low <= merged.back().high + 1)
      merged.back().high = std::max(merged.back().high, piece.high);
    else
      merged.push_back(piece);
  }
  return merged;
}

}  // namespace tarx
