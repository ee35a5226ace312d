#include "tools/toolchain/omf_debug_records.h"

namespace tarx::toolchain {

namespace {

constexpr uint8_t kTypes = 0x20, kExtendedItems = 0x22;
constexpr uint8_t kLocals = 0, kPublics = 1;
constexpr size_t kRecordLimit = 60000;  // content bytes of one record, well inside 16 bits

void PutIndex(std::vector<uint8_t>& out, int32_t index) {
  if (index >= 0 && index < 256 && index != 31) {
    out.push_back(uint8_t(index));
  } else {
    out.push_back(31);
    out.push_back(uint8_t(index >> 8));
    out.push_back(uint8_t(index));
  }
}

// `typed`: the component indices of the table are written with the items; basic types always.
std::vector<uint8_t> Item(const DebugSymbol& symbol, bool typed) {
  std::vector<uint8_t> item = {0, symbol.memory_class, uint8_t(symbol.offset),
                               uint8_t(symbol.offset >> 8)};
  PutIndex(item, typed || symbol.type_index < 32 ? symbol.type_index : 0);
  const size_t length = symbol.name.size() < 255 ? symbol.name.size() : 255;
  item.push_back(uint8_t(length));
  item.insert(item.end(), symbol.name.begin(), symbol.name.begin() + std::ptrdiff_t(length));
  return item;
}

// The whole table as one type-definition record: its indices are those of the table (the
// record's first component is 32). Empty when the table does not fit one record.
bool TypeRecord(const TypeList& types, OmfRecord& record) {
  record = OmfRecord{kTypes, {}};
  for (const TypeComponent& component : types) {
    record.content.push_back(component.tag);
    record.content.insert(record.content.end(), component.payload.begin(),
                          component.payload.end());
  }
  return record.content.size() <= kRecordLimit;
}

// Symbols in pairs of a type record and an items record of `definition`; each pair repeats
// the table, as items index the components of the record right before them.
void AddPairs(const std::vector<const DebugSymbol*>& symbols, const TypeList& types,
              uint8_t definition,
              std::vector<OmfRecord>& out) {
  if (symbols.empty()) return;
  OmfRecord type_record;
  const bool typed = TypeRecord(types, type_record);
  OmfRecord items{kExtendedItems, {definition}};
  auto flush = [&] {
    if (items.content.size() <= 1) return;
    out.push_back(typed ? type_record : OmfRecord{kTypes, {}});  // an empty one keeps the pair
    out.push_back(std::move(items));
    items = OmfRecord{kExtendedItems, {definition}};
  };
  for (const DebugSymbol* symbol : symbols) {
    const std::vector<uint8_t> item = Item(*symbol, typed);
    if (items.content.size() + item.size() > kRecordLimit) flush();
    items.content.insert(items.content.end(), item.begin(), item.end());
  }
  flush();
}

}  // namespace

std::vector<OmfRecord> ModuleDebugRecords(const DebugModule& module,
                                          const std::vector<DebugSymbol>& extra_publics) {
  std::vector<OmfRecord> out;
  out.push_back(OmfRecord{kExtendedItems,
                          {kValueLayoutDefinition, uint8_t(module.layout == ValueLayout::kLowFirst)}});
  std::vector<const DebugSymbol*> publics, statics;
  for (const DebugSymbol& symbol : module.symbols)
    (symbol.file_local ? statics : publics).push_back(&symbol);
  for (const DebugSymbol& symbol : module.statics) statics.push_back(&symbol);
  AddPairs(publics, module.types, kPublics, out);
  AddPairs(statics, module.types, kLocals, out);
  std::vector<const DebugSymbol*> extra;
  for (const DebugSymbol& symbol : extra_publics) extra.push_back(&symbol);
  AddPairs(extra, {}, kPublics, out);
  return out;
}

std::vector<OmfRecord> ProcedureDebugRecords(const DebugProcedure& procedure) {
  std::vector<OmfRecord> out;
  std::vector<const DebugSymbol*> locals;
  for (const DebugSymbol& symbol : procedure.symbols) locals.push_back(&symbol);
  AddPairs(locals, procedure.types, kLocals, out);
  return out;
}

}  // namespace tarx::toolchain
