/*
 * Rewrites the absolute OMF-51 module that the SDCC link writes, so that each module names its
 * source file and carries its line numbers and, where the link's debug file has them, its types
 * and symbols. ParseOmfRecords checks and splits the byte stream into type and content, dropping
 * each checksum, and EncodeOmfRecords adds the checksums back. RewriteOmf first builds a 64K code
 * image from the content records, then splits the body into begin-module to end-module groups.
 * Groups whose module is in `sources` get a source-name record, line records built from
 * ParseCdbLines, and typed records from omf_debug_records. The output keeps the header first and
 * the end record last.
 */
#include "tools/toolchain/omf_rewrite.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <sstream>

#include "image/source_files.h"
#include "project/path_names.h"
#include "tools/toolchain/omf_debug_records.h"
#include "tools/toolchain/toolchain_support.h"

namespace tarx::toolchain {

namespace {

// Scope block types and debug record kinds share values: kEndModule is the first content byte of a
// scope record (0x10), kLineNumbers that of a debug record (0x12).
constexpr uint8_t kHeader = 0x02, kEnd = 0x04, kContent = 0x06, kScope = 0x10, kDebug = 0x12,
                  kSourceName = 0x24;
constexpr uint8_t kBeginModule = 0, kBeginProcedure = 2, kEndModule = 3, kLineNumbers = 3;
// Each line entry takes 5 bytes, so a full record holds 1 + 200 * 5 = 1001 content bytes.
constexpr size_t kLinesPerRecord = 200;
constexpr size_t kBytesPerContentRecord = 1024;

bool IsScope(const OmfRecord& r, uint8_t block) {
  return r.type == kScope && !r.content.empty() && r.content[0] == block;
}

// content[1] is the name length, clamped to the bytes present, so a short record yields a shorter
// name rather than a read past its end.
std::string ScopeName(const OmfRecord& r) {
  if (r.content.size() < 2) return {};
  const size_t length = std::min<size_t>(r.content[1], r.content.size() - 2);
  return std::string(r.content.begin() + 2, r.content.begin() + 2 + long(length));
}

// Least significant byte first: 0x1234 is written as 34 12.
void PutWord(std::vector<uint8_t>& out, int value) {
  out.push_back(uint8_t(value & 0xFF));
  out.push_back(uint8_t((value >> 8) & 0xFF));
}

// The stable sort keeps the debug file's order among entries that share an address; each entry is
// segment id 0, address, then line.
std::vector<OmfRecord> LineRecords(std::vector<LineEntry> lines) {
  std::stable_sort(lines.begin(), lines.end(),
                   [](const LineEntry& a, const LineEntry& b) { return a.address < b.address; });
  std::vector<OmfRecord> records;
  for (size_t i = 0; i < lines.size(); i += kLinesPerRecord) {
    OmfRecord r{kDebug, {kLineNumbers}};
    for (size_t j = i; j < lines.size() && j < i + kLinesPerRecord; ++j) {
      r.content.push_back(0);  // segment id
      PutWord(r.content, lines[j].address);
      PutWord(r.content, lines[j].line);
    }
    records.push_back(std::move(r));
  }
  return records;
}

// Bytes that no content record set are -1 in `code` and are written as 0. For example, low 0x100
// and high 0x500 give one 1024-byte record at 0x100 and a 1-byte record at 0x500.
std::vector<OmfRecord> ContentRecords(const std::array<int, 0x10000>& code, int low, int high) {
  std::vector<OmfRecord> records;
  for (int start = low; start <= high; start += int(kBytesPerContentRecord)) {
    OmfRecord r{kContent, {0}};
    PutWord(r.content, start);
    for (int a = start; a <= high && a < start + int(kBytesPerContentRecord); ++a)
      r.content.push_back(uint8_t(code[size_t(a)] < 0 ? 0 : code[size_t(a)]));
    records.push_back(std::move(r));
  }
  return records;
}

// SDCC's linker sets bit 6 of a symbol's information byte; the debugger takes the byte as the
// memory class (0 CODE .. 5 number), so only the class stays.
OmfRecord WithPlainMemoryClasses(OmfRecord r) {
  // Only debug records of definition type 0 or 1 hold symbol items; line numbers and the rest pass
  // through unchanged.
  if (r.type != kDebug || r.content.empty() || r.content[0] > 1) return r;
  size_t p = 1;
  const size_t end = r.content.size();
  // An item is segment id, information byte, 2-byte offset, a 1-byte type index or 31 plus two
  // bytes, and a length-prefixed name; the loop needs the fixed part and one index byte. The mask
  // applies only when the low three bits form a class 0 to 5, so 0x42 becomes 0x02 and 0x46 stays
  // as it is.
  while (p + 5 <= end) {
    uint8_t& info = r.content[p + 1];
    if ((info & 0x07) <= 5) info &= 0x07;
    p += 4;
    p += (r.content[p] == 31) ? 3 : 1;  // type index
    if (p >= end) break;
    p += 1 + r.content[p];  // name
  }
  return r;
}

}  // namespace

// Record layout: type, 16-bit length counting content plus checksum, content, checksum, with all
// bytes summing to 0 mod 256. A length of 0 leaves no room for the checksum. Any truncated or bad
// record returns false and leaves only the records before it.
bool ParseOmfRecords(const std::string& bytes, std::vector<OmfRecord>& records) {
  records.clear();
  size_t pos = 0;
  while (pos < bytes.size()) {
    if (pos + 3 > bytes.size()) return false;
    const size_t length = uint8_t(bytes[pos + 1]) | size_t(uint8_t(bytes[pos + 2])) << 8;
    if (length < 1 || pos + 3 + length > bytes.size()) return false;
    uint8_t sum = 0;
    for (size_t i = pos; i < pos + 3 + length; ++i) sum = uint8_t(sum + uint8_t(bytes[i]));
    if (sum != 0) return false;
    OmfRecord r;
    r.type = uint8_t(bytes[pos]);
    r.content.assign(bytes.begin() + long(pos + 3), bytes.begin() + long(pos + 2 + length));
    records.push_back(std::move(r));
    pos += 3 + length;
  }
  return true;
}

// The length counts the checksum byte, and the checksum is the two's complement of the sum of the
// other bytes; a sum of 0x37 gives 0xC9.
std::string EncodeOmfRecords(const std::vector<OmfRecord>& records) {
  std::string out;
  for (const OmfRecord& r : records) {
    const size_t length = r.content.size() + 1;
    std::string record;
    record += char(r.type);
    record += char(length & 0xFF);
    record += char((length >> 8) & 0xFF);
    record.append(r.content.begin(), r.content.end());
    uint8_t sum = 0;
    for (char c : record) sum = uint8_t(sum + uint8_t(c));
    record += char(uint8_t(0x100 - sum));
    out += record;
  }
  return out;
}

CdbLines ParseCdbLines(const std::string& cdb_text) {
  CdbLines lines;
  std::istringstream in(cdb_text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("L:C$", 0) != 0 && line.rfind("L:A$", 0) != 0) continue;
    const size_t colon = line.rfind(':');
    // Without an address, the last colon is the one at index 1 of "L:C$".
    if (colon < 4) continue;
    const int address = int(std::strtol(line.c_str() + colon + 1, nullptr, 16));
    // C$file$line$level$block / A$module$line
    const std::string body = line.substr(4, colon - 4);
    const size_t first = body.find('$');
    if (first == std::string::npos) continue;
    const std::string name = body.substr(0, first);
    const int number = std::atoi(body.c_str() + first + 1);
    if (number <= 0) continue;
    if (line[2] == 'C')
      lines.c_by_file[ToUpperAscii(name)].push_back({number, address});
    else
      lines.asm_by_module[name].push_back({number, address});
  }
  return lines;
}

bool RewriteOmf(const std::vector<OmfRecord>& in, const std::vector<ModuleSource>& sources,
                const CdbLines& lines, std::vector<OmfRecord>& out, const DebugInfo* typed,
                int frame_pointer) {
  out.clear();
  // The frame pointer of reentrant functions, for locals on the internal stack.
  std::vector<DebugSymbol> extra_publics;
  if (typed && frame_pointer >= 0) {
    DebugSymbol bp;
    bp.name = "?C_IBP";
    bp.memory_class = 2;  // DATA
    bp.offset = frame_pointer;
    extra_publics.push_back(bp);
  }
  if (in.size() < 2 || in.front().type != kHeader || in.back().type != kEnd) return false;

  // The code image, for copying an assembler module's bytes into its scope.
  std::array<int, 0x10000> code;
  // content[0] is the segment id and content[1..2] the start address; bytes past 0xFFFF are
  // dropped.
  code.fill(-1);
  for (const OmfRecord& r : in) {
    if (r.type != kContent || r.content.size() < 3) continue;
    const int offset = r.content[1] | r.content[2] << 8;
    for (size_t i = 3; i < r.content.size(); ++i)
      if (offset + int(i) - 3 < 0x10000) code[size_t(offset + int(i) - 3)] = r.content[i];
  }

  // Split the body into module groups (begin-module .. end-module) and loose records.
  std::vector<std::vector<OmfRecord>> groups;
  std::vector<OmfRecord> loose;
  bool inside = false;
  // The header and end record are excluded; a begin-module without its end-module takes every
  // record up to the end.
  for (size_t i = 1; i + 1 < in.size(); ++i) {
    const OmfRecord& r = in[i];
    if (!inside && IsScope(r, kBeginModule)) {
      groups.emplace_back();
      inside = true;
    }
    if (inside) {
      groups.back().push_back(r);
      if (IsScope(r, kEndModule)) inside = false;
    } else {
      loose.push_back(r);
    }
  }

  std::vector<std::vector<OmfRecord>> with_source, without_source;
  for (std::vector<OmfRecord>& group : groups) {
    const std::string name = ScopeName(group.front());
    const auto source = std::find_if(sources.begin(), sources.end(),
                                     [&](const ModuleSource& s) { return s.module == name; });
    if (source == sources.end()) {
      // A group with only a begin and an end record is dropped.
      const bool empty = group.size() <= 2;
      if (!empty) without_source.push_back(std::move(group));
      continue;
    }
    std::vector<OmfRecord> rewritten{group.front()};
    // The three zero bytes are followed by the file name, length-prefixed and cut to 255 bytes.
    OmfRecord name_record{kSourceName, {0, 0, 0}};
    const std::string file = source->source.substr(0, 255);
    name_record.content.push_back(uint8_t(file.size()));
    name_record.content.insert(name_record.content.end(), file.begin(), file.end());
    rewritten.push_back(std::move(name_record));

    std::vector<LineEntry> module_lines;
    if (source->assembler) {
      // The assembler names its line symbols after the source file.
      auto found = lines.asm_by_module.find(PlainName(StemOf(source->source)));
      // Falls back to the module name when no line symbols carry the source's plain stem.
      if (found == lines.asm_by_module.end()) found = lines.asm_by_module.find(name);
      if (found != lines.asm_by_module.end()) module_lines = found->second;
    } else {
      // The compiler numbered a copy of the source named plainly (see C51).
      const auto found = lines.c_by_file.find(ToUpperAscii(PlainName(StemOf(source->source)) + ".c"));
      if (found != lines.c_by_file.end()) module_lines = found->second;
    }
    for (OmfRecord& r : LineRecords(module_lines)) rewritten.push_back(std::move(r));

    // The compiled module's types, statics and locals from the link's debug file, in place of
    // the linker's untyped symbols.
    const DebugModule* model = nullptr;
    // When several debug modules match by file name, the last one wins.
    if (typed && !source->assembler)
      for (const DebugModule& m : typed->ModuleTable)
        if (EqualsIgnoringCase(SplitFileName(m.name).file, name)) model = &m;
    if (model) {
      for (OmfRecord& r : ModuleDebugRecords(*model, extra_publics)) rewritten.push_back(std::move(r));
      // Clearing the list puts ?C_IBP into the first typed module only.
      extra_publics.clear();
    }

    bool has_content = false;
    for (size_t i = 1; i < group.size(); ++i) {
      const OmfRecord& r = group[i];
      // The linker's own line records are dropped, since LineRecords has already replaced them.
      if (r.type == kDebug && !r.content.empty() && r.content[0] == kLineNumbers) continue;
      if (model && r.type == kDebug && !r.content.empty() && r.content[0] <= 1) continue;
      // Each procedure's locals go right behind its begin-procedure scope, matched by exact name.
      if (model && IsScope(r, kBeginProcedure)) {
        rewritten.push_back(r);
        const std::string procedure_name = ScopeName(r);
        for (const DebugProcedure& procedure : model->procedures)
          if (procedure.name == procedure_name)
            for (OmfRecord& d : ProcedureDebugRecords(procedure)) rewritten.push_back(std::move(d));
        continue;
      }
      if (r.type == kContent) has_content = true;
      // An assembler module with no content of its own gets the image bytes from its lowest line
      // address for code_size bytes, placed before its end-module. Lines from 0x200 with code_size
      // 0x30 copy 0x200 to 0x22F.
      if (IsScope(r, kEndModule) && !has_content && source->assembler && !module_lines.empty() &&
          source->code_size > 0) {
        int low = module_lines.front().address;
        for (const LineEntry& e : module_lines) low = std::min(low, e.address);
        const int high = std::min(0xFFFF, low + source->code_size - 1);
        for (OmfRecord& c : ContentRecords(code, low, high)) rewritten.push_back(std::move(c));
      }
      rewritten.push_back(WithPlainMemoryClasses(r));
    }
    with_source.push_back(std::move(rewritten));
  }

  // Matched modules come first, then unmatched modules, then the loose records.
  out.push_back(in.front());
  for (auto& group : with_source) out.insert(out.end(), group.begin(), group.end());
  for (auto& group : without_source) out.insert(out.end(), group.begin(), group.end());
  out.insert(out.end(), loose.begin(), loose.end());
  out.push_back(in.back());
  return true;
}

}  // namespace tarx::toolchain
