/*
 * Reads an SDCC debug text file into the shared DebugInfo model, one module per compiled source
 * plus one per assembler module known only from line records. CdbParser::Parse splits the text
 * into records: module, symbol, function and type records attach to the latest CdbModule, and link
 * records go through TakeLink into the address, line and function-range tables. ParseCdb then
 * feeds TakeListing the relocated listings of modules whose bit variables got no link address.
 * Build runs last because it reads every table the earlier steps fill, placing each symbol through
 * PlaceSymbol and merging procedure ranges into each module's code pieces.
 */
#include "image/cdb_reader.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "image/cdb_types.h"
#include "image/register_symbol.h"
#include "image/source_files.h"

namespace tarx {

namespace {

// One "S:" or "F:" record: scope$name$level_block$sequence(type),space,on_stack,stack[,[regs]].
struct CdbSymbol {
  // Used as the lookup key into addresses_ and listed_ when the symbol is placed.
  std::string key;    // everything before the type, the "L:" records' key for its address
  char scope = 'G';   // G global, F file static, L local
  // For 'L' records, only the part after the last '.' is kept, so locals match their function by
  // its bare name.
  std::string owner;  // F: the file; L: the function
  std::string name;
  std::string type;   // the chain with its parentheses
  // The first field after the type: 'R' means registers, 'H' and 'J' are bit spaces, and
  // SpaceClass maps the others.
  char space = 'Z';
  bool on_stack = false;
  int stack = 0;
  std::vector<std::string> registers;
};

// Every record after an "M:" line belongs to this module until the next "M:" line.
struct CdbModule {
  std::string name;  // of the "M:" record
  std::vector<CdbSymbol> symbols;
  std::vector<CdbSymbol> functions;
  std::map<std::string, CdbStructure> structures;
};

// Strips trailing carriage returns and blanks, so files with CRLF line ends parse the same way.
std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == ' ')) text.remove_suffix(1);
  return text;
}

// Succeeds only when the whole text is hex digits: "00A0" gives 160, while "1G" and an empty text
// give false.
bool Hex(std::string_view text, int& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// Reads leading digits and yields 0 when there are none, so "12x" gives 12 and "" gives 0.
int Decimal(std::string_view text) {
  int value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// The fields of a symbol record after its "S:" or "F:".
bool ParseSymbol(std::string_view text, CdbSymbol& symbol) {
  const size_t open = text.find('(');
  if (open == std::string_view::npos) return false;
  // Counts nesting so that parentheses inside the type chain do not end it early; close is the ')'
  // that matches the first '('.
  int depth = 0;
  size_t close = std::string_view::npos;
  for (size_t i = open; i < text.size(); ++i) {
    if (text[i] == '(') ++depth;
    if (text[i] == ')' && --depth == 0) {
      close = i;
      break;
    }
  }
  if (close == std::string_view::npos) return false;
  symbol.key = std::string(text.substr(0, open));
  symbol.type = std::string(text.substr(open, close - open + 1));
  // For example, "Fmain$count$0_0$0" gives scope 'F', owner "main" and name "count". A key that
  // starts with '$' has no scope and is rejected.
  const std::string_view key = symbol.key;
  const size_t first = key.find('$');
  if (first == std::string_view::npos || first == 0) return false;
  symbol.scope = key[0];
  symbol.owner = std::string(key.substr(1, first - 1));
  if (symbol.scope == 'L') {  // "Lmodule.function" or "Lfunction"
    const size_t dot = symbol.owner.rfind('.');
    if (dot != std::string::npos) symbol.owner = symbol.owner.substr(dot + 1);
  }
  const size_t second = key.find('$', first + 1);
  // Without a second '$', the name runs to the end of the key.
  symbol.name = std::string(key.substr(first + 1, second - first - 1));
  if (symbol.name.empty()) return false;

  // The comma-separated fields after the type run until a '[' starts the register list.
  std::string_view rest = text.substr(close + 1);
  if (!rest.empty() && rest.front() == ',') rest.remove_prefix(1);
  std::vector<std::string_view> fields;
  while (!rest.empty() && rest.front() != '[') {
    const size_t comma = rest.find(',');
    fields.push_back(rest.substr(0, comma));
    if (comma == std::string_view::npos) {
      rest = {};
      break;
    }
    rest.remove_prefix(comma + 1);
  }
  if (fields.empty() || fields[0].empty()) return false;
  symbol.space = fields[0][0];
  // The symbol counts as on the stack only when the second field is exactly "1"; a missing third
  // field gives offset 0.
  symbol.on_stack = fields.size() > 1 && fields[1] == "1";
  symbol.stack = fields.size() > 2 ? Decimal(fields[2]) : 0;
  if (!rest.empty() && rest.front() == '[') {
    // The list runs up to the ']'. Without one, the rest of the record is taken.
    std::string_view list = rest.substr(1, rest.find(']') - 1);
    while (!list.empty()) {
      const size_t comma = list.find(',');
      symbol.registers.emplace_back(list.substr(0, comma));
      if (comma == std::string_view::npos) break;
      list.remove_prefix(comma + 1);
    }
  }
  return true;
}

// "T:Fmodule$name[({offset}S:S$member$level$seq(type),Z,0,0)...]".
bool ParseStructure(std::string_view text, CdbStructure& structure) {
  // The structure name lies between the first '$' and the '[' that opens the member list.
  const size_t dollar = text.find('$'), open = text.find('[');
  if (dollar == std::string_view::npos || open == std::string_view::npos || open < dollar)
    return false;
  structure.name = std::string(text.substr(dollar + 1, open - dollar - 1));
  size_t at = open + 1;
  // Each member entry starts with "({"; at+2 skips both characters, so "({2}S:..." gives offset 2.
  while (at < text.size() && text[at] == '(') {
    const size_t brace = text.find('}', at);
    if (brace == std::string_view::npos) return false;
    CdbMember member;
    member.offset = Decimal(text.substr(at + 2, brace - at - 2));
    // The member is a symbol record "S:S$name$...(type),Z,0,0" closed by the entry's ")".
    const size_t symbol_at = brace + 1;
    if (text.substr(symbol_at, 2) != "S:") return false;
    // The scan starts at the entry's own '(', so the depth count skips the member type's
    // parentheses and ends at the ')' that closes the entry.
    int depth = 0;
    size_t end = std::string_view::npos;
    for (size_t i = at; i < text.size(); ++i) {
      if (text[i] == '(') ++depth;
      if (text[i] == ')' && --depth == 0) {
        end = i;
        break;
      }
    }
    if (end == std::string_view::npos) return false;
    CdbSymbol fields;
    // The member record uses scope 'S'. Only its name and type are kept; its space and stack
    // fields are ignored.
    if (!ParseSymbol(text.substr(symbol_at + 2, end - symbol_at - 2), fields)) return false;
    member.name = fields.name;
    member.type = fields.type;
    structure.members.push_back(std::move(member));
    at = end + 1;
  }
  // A structure with no member entries still parses successfully.
  return true;
}

// The memory class of an address space letter; false for spaces that hold no variable.
bool SpaceClass(char space, uint8_t& memory_class) {
  switch (space) {
    case 'C': case 'D': memory_class = kCodeClass; return true;
    case 'E': case 'I': memory_class = kDataClass; return true;  // lower RAM, SFRs
    case 'F': case 'P': memory_class = kXdataClass; return true;
    case 'G': memory_class = kIdataClass; return true;
    case 'H': case 'J': memory_class = kBitClass; return true;
    default: return false;
  }
}

// -1 means the bound was not seen: low comes from a "G$name$0$0" link, high from its "XG" twin.
struct Range {
  int low = -1;
  int high = -1;
};

class CdbParser {
 public:
  // Only a reference to the map is held, so the map must outlive the parser.
  explicit CdbParser(const LinkMapSymbols& map) : map_(map) {}
  bool Parse(std::string_view text, std::string& error);
  // Modules with bit variables the debug file gives no address (their relocated listing does).
  std::vector<std::string> ModulesWithUnplacedBits() const;
  void TakeListing(std::string_view text);
  void Build(DebugInfo& debug) const;

 private:
  void TakeLink(std::string_view text);
  void BuildModule(const CdbModule& source, DebugModule& module) const;
  bool PlaceSymbol(const CdbSymbol& cdb, CdbTypeBuilder& types, DebugSymbol& symbol) const;

  const LinkMapSymbols& map_;
  std::vector<CdbModule> modules_;
  std::unordered_map<std::string, int> addresses_;       // symbol key -> address
  std::unordered_map<std::string, int> listed_;          // ... from relocated listings
  std::unordered_map<std::string, Range> functions_;     // "G$name" / "Fmod$name" -> range
  // Keys are lowercased file names, and entries stay in file order; BuildModule relies on this
  // order when it merges equal addresses.
  std::map<std::string, std::vector<std::pair<int, int>>> c_lines_;    // file -> (line, address)
  std::map<std::string, std::vector<std::pair<int, int>>> asm_lines_;  // module -> ...
};

bool CdbParser::Parse(std::string_view text, std::string& error) {
  int line_number = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    // A last line without a newline is still read.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++line_number;
    if (line.empty()) continue;
    // Any non-empty line without the "X:" shape fails the whole parse, and the error reports the
    // 1-based line number.
    if (line.size() < 2 || line[1] != ':') {
      error = "line " + std::to_string(line_number) + " is no debug record";
      return false;
    }
    const std::string_view body = line.substr(2);
    switch (line[0]) {
      case 'M':
        modules_.push_back({std::string(body), {}, {}, {}});
        break;
      case 'S':
      case 'F': {
        CdbSymbol symbol;
        // A symbol or type record that comes before any module record is reported as damaged.
        if (modules_.empty() || !ParseSymbol(body, symbol)) {
          error = "line " + std::to_string(line_number) + ": damaged symbol record";
          return false;
        }
        (line[0] == 'F' ? modules_.back().functions : modules_.back().symbols)
            .push_back(std::move(symbol));
        break;
      }
      case 'T': {
        CdbStructure structure;
        if (modules_.empty() || !ParseStructure(body, structure)) {
          error = "line " + std::to_string(line_number) + ": damaged type record";
          return false;
        }
        // If two structures share a name, the later one replaces the earlier.
        modules_.back().structures[structure.name] = std::move(structure);
        break;
      }
      case 'L':
        TakeLink(body);
        break;
      default:
        break;  // records of other kinds carry nothing the debugger uses
    }
  }
  // A file holding only C line records and no module record fails here.
  if (modules_.empty() && asm_lines_.empty()) {
    error = "no module records";
    return false;
  }
  return true;
}

// "C$file$line$level$seq:ADDR", "A$module$line:ADDR", "G$name$0$0:ADDR" (a function's start),
// "XG$name$0$0:ADDR" (its end) or a symbol's key and address.
void CdbParser::TakeLink(std::string_view body) {
  const size_t colon = body.rfind(':');
  if (colon == std::string_view::npos) return;
  int address = 0;
  if (!Hex(body.substr(colon + 1), address)) return;
  const std::string_view key = body.substr(0, colon);
  // field(n) is the text after the n-th '$' up to the next one: "C$main.c$12$1$1" gives "main.c"
  // for 1 and "12" for 2.
  auto field = [&](size_t n) {
    size_t start = 0;
    for (size_t i = 0; i < n; ++i) {
      start = key.find('$', start);
      if (start == std::string_view::npos) return std::string_view();
      ++start;
    }
    return key.substr(start, key.find('$', start) - start);
  };
  if (key.size() > 2 && key[0] == 'C' && key[1] == '$') {
    c_lines_[LowerAscii(std::string(field(1)))].emplace_back(Decimal(field(2)), address);
    return;
  }
  if (key.size() > 2 && key[0] == 'A' && key[1] == '$') {
    asm_lines_[std::string(field(1))].emplace_back(Decimal(field(2)), address);
    return;
  }
  // Every other key keeps its address, function bounds included; a repeated key keeps the last
  // address.
  addresses_[std::string(key)] = address;
  // A function's start and end carry the level "0$0" in place of the symbol's "0_0$0".
  const bool end = key[0] == 'X';
  const std::string_view function = end ? key.substr(1) : key;
  // "G$main$0$0" gives range key "G$main" and sets its low bound, and "XG$main$0$0" sets its high
  // bound. "G$x$0_0$0" ends in "$0_0$0", so it only records an address.
  const size_t second = function.find('$', function.find('$') + 1);
  if (second == std::string_view::npos || function.substr(second) != "$0$0") return;
  Range& range = functions_[std::string(function.substr(0, second))];
  (end ? range.high : range.low) = address;
}

bool CdbParser::PlaceSymbol(const CdbSymbol& cdb, CdbTypeBuilder& types,
                            DebugSymbol& symbol) const {
  symbol.name = cdb.name;
  symbol.file_local = cdb.scope == 'F';
  // Register names are encoded together; a list that cannot be encoded leaves the symbol with no
  // place.
  if (cdb.space == 'R') {
    std::vector<int> codes;
    for (const std::string& name : cdb.registers) codes.push_back(RegisterCode(name));
    const int32_t offset = EncodeRegisterList(codes);
    symbol.memory_class = offset < 0 ? kNoPlaceClass : kRegisterClass;
    symbol.offset = offset < 0 ? 0 : offset;
  } else if (cdb.on_stack) {
    // Relative to the frame pointer of the internal (B) or external (A) stack.
    symbol.memory_class = cdb.space == 'A' ? kPdataStackClass : kIdataStackClass;
    // Masked to 16 bits, so an offset of -2 is stored as 0xFFFE.
    symbol.offset = cdb.stack & 0xFFFF;
  } else {
    uint8_t memory_class = 0;
    if (!SpaceClass(cdb.space, memory_class)) return false;
    // The link's address; for a global the debug file leaves out (bits), the map's.
    int place = -1;
    if (const auto address = addresses_.find(cdb.key); address != addresses_.end())
      place = address->second;
    else if (const auto listed = listed_.find(cdb.key); listed != listed_.end())
      place = listed->second;
    else if (const auto mapped = map_.find("_" + cdb.name); cdb.scope == 'G' && mapped != map_.end())
      place = mapped->second;
    // Locals without an address are kept with no place, but globals and statics without one are
    // dropped.
    if (place < 0 && cdb.scope != 'L') return false;  // optimised away: no place
    symbol.memory_class = place < 0 ? kNoPlaceClass : memory_class;
    symbol.offset = place < 0 ? 0 : place;
  }
  // Bit spaces 'H' and 'J' are flagged so the type builder can mark the value as a bit.
  symbol.type_index = types.TypeOf(cdb.type, cdb.space == 'H' || cdb.space == 'J');
  return true;
}

std::vector<std::string> CdbParser::ModulesWithUnplacedBits() const {
  std::vector<std::string> names;
  for (const CdbModule& module : modules_) {
    const bool unplaced = std::any_of(
        module.symbols.begin(), module.symbols.end(), [&](const CdbSymbol& symbol) {
          // Only 'H' variables count, and TakeListing is asked for these modules alone.
          return symbol.space == 'H' && !symbol.on_stack && !addresses_.contains(symbol.key);
        });
    if (unplaced) names.push_back(module.name);
  }
  return names;
}

// A relocated assembler listing (.rst): a debug key defined at the location counter
// ("G$flag$0_0$0==.") takes the address of the label on the next line, which the linker wrote
// into the listing ("      000004      53 _flag::").
void CdbParser::TakeListing(std::string_view text) {
  // Holds the key from a "==." line until the following line is read; it is cleared after that one
  // line whether or not an address was found.
  std::string pending;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view line = Trimmed(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!pending.empty()) {
      const size_t start = line.find_first_not_of(' ');
      const size_t stop = line.find(' ', start);
      int address = 0;
      // The line must end in ':' and its first word must be hex: "      000004      53 _flag::"
      // gives 4.
      if (start != std::string_view::npos && line.back() == ':' &&
          Hex(line.substr(start, stop - start), address))
        listed_.emplace(pending, address);
      pending.clear();
    }
    if (line.size() > 3 && line.substr(line.size() - 3) == "==.") {
      const size_t blank = line.rfind(' ');
      // The key is the last word without "==.": "G$flag$0_0$0==." gives "G$flag$0_0$0".
      pending = std::string(line.substr(blank + 1, line.size() - 3 - blank - 1));
    }
  }
}

void CdbParser::BuildModule(const CdbModule& source, DebugModule& module) const {
  module.layout = ValueLayout::kLowFirst;
  module.has_source_name = true;
  // The module's source: the C file whose lines name the module, else the module's name.
  std::string file = source.name + ".c";
  for (const auto& [name, lines] : c_lines_) {
    (void)lines;
    if (EqualNoCase(SplitFileName(name).file, source.name)) {
      file = name;
      break;
    }
  }
  module.name = file;
  // The keys are already lowercase, so the fallback name is lowercased to match them.
  if (const auto lines = c_lines_.find(LowerAscii(file)); lines != c_lines_.end()) {
    for (const auto& [line, address] : lines->second) {
      if (!module.line_addresses.empty() && module.line_addresses.back() == address) {
        // Lines without code of their own share the address of the next line that has some
        // (a function's head and its first statement): the code there is the later line's.
        // The debug file lists such records in no useful order, so the highest line wins.
        const int32_t lower = std::min(module.line_numbers.back(), line);
        module.line_numbers.back() = std::max(module.line_numbers.back(), line);
        module.shared_lines.emplace_back(lower, address);
      } else {
        module.line_addresses.push_back(address);
        module.line_numbers.push_back(line);
      }
    }
  }

  std::sort(module.shared_lines.begin(), module.shared_lines.end());
  std::vector<TypeComponent> module_table;
  // One type table serves the module's globals; each procedure builds its own table for its
  // locals.
  CdbTypeBuilder module_types(module_table, source.structures);
  // SDCC marks a function's end before the last moves of its return value and its RET (in the
  // large model, say): the instructions of the module's assembler lines just after the mark, up
  // to the next function, are the function's too.
  std::vector<int> starts;
  for (const CdbSymbol& function : source.functions) {
    const auto range =
        functions_.find(std::string(1, function.scope) + function.owner + "$" + function.name);
    if (range != functions_.end() && range->second.low >= 0) starts.push_back(range->second.low);
  }
  const auto asm_lines = asm_lines_.find(source.name);
  // For example, with low 0x100, an end mark at 0x120 and the next function starting at 0x128, the
  // limit is min(0x130, 0x128) = 0x128, and asm lines at 0x122 and 0x125 give 0x125. Without asm
  // lines or an end mark, the result is max(end_mark, low).
  auto code_end = [&](int low, int end_mark) {
    int high = std::max(end_mark, low);
    if (asm_lines == asm_lines_.end() || end_mark < 0) return high;
    int limit = end_mark + 16;
    for (int start : starts)
      if (start > end_mark) limit = std::min(limit, start);
    for (const auto& [line, address] : asm_lines->second)
      if (address > end_mark && address < limit) high = std::max(high, address);
    return high;
  };
  for (const CdbSymbol& function : source.functions) {
    DebugProcedure procedure;
    procedure.name = function.name;
    // Builds the same key as TakeLink's ranges: "G$name" for globals (the owner is empty) or
    // "Fmod$name" for statics.
    const std::string key = std::string(1, function.scope) + function.owner + "$" + function.name;
    if (const auto range = functions_.find(key); range != functions_.end()) {
      procedure.low = range->second.low;
      procedure.high = code_end(range->second.low, range->second.high);
    }
    std::vector<TypeComponent> local_table;
    CdbTypeBuilder local_types(local_table, source.structures);
    // Locals are matched to a function by the function's bare name alone.
    for (const CdbSymbol& symbol : source.symbols) {
      if (symbol.scope != 'L' || symbol.owner != function.name) continue;
      DebugSymbol local;
      if (PlaceSymbol(symbol, local_types, local)) procedure.symbols.push_back(std::move(local));
    }
    procedure.types = std::move(local_table);
    module.procedures.push_back(std::move(procedure));
  }
  for (const CdbSymbol& symbol : source.symbols) {
    if (symbol.scope == 'L') continue;
    DebugSymbol global;
    // Symbol records with "DF" in the type and space 'C' become CODE symbols at their start
    // address, which call_stack's RoutineAt uses when there is no procedure. Such a record is
    // skipped when no start was linked.
    if (symbol.type.find("DF") != std::string::npos && symbol.space == 'C') {
      // A function: its name at its start address.
      const std::string key = std::string(1, symbol.scope) + symbol.owner + "$" + symbol.name;
      const auto range = functions_.find(key);
      if (range == functions_.end() || range->second.low < 0) continue;
      global.name = symbol.name;
      global.memory_class = kCodeClass;
      global.offset = range->second.low;
      global.file_local = symbol.scope == 'F';
      (global.file_local ? module.statics : module.symbols).push_back(std::move(global));
      continue;
    }
    if (PlaceSymbol(symbol, module_types, global))
      (global.file_local ? module.statics : module.symbols).push_back(std::move(global));
  }
  module.types = std::move(module_table);
}

void CdbParser::Build(DebugInfo& debug) const {
  debug.ModuleTable.clear();
  for (const CdbModule& source : modules_) {
    DebugModule module;
    BuildModule(source, module);
    debug.ModuleTable.push_back(std::move(module));
  }
  // Assembler modules: line records but no module record of their own.
  for (const auto& [name, lines] : asm_lines_) {
    // Line records of a module that also has a module record belong to that compiled module.
    const bool compiled = std::any_of(modules_.begin(), modules_.end(),
                                      [&](const CdbModule& m) { return m.name == name; });
    if (compiled) continue;
    DebugModule module;
    module.name = name + ".asm";
    module.has_source_name = true;
    module.layout = ValueLayout::kLowFirst;
    for (const auto& [line, address] : lines) {
      module.line_addresses.push_back(address);
      module.line_numbers.push_back(line);
    }
    debug.ModuleTable.push_back(std::move(module));
  }
  // Code pieces are the procedure ranges, or else the span of the line addresses. Once sorted,
  // touching or overlapping pieces merge: [0x100,0x120] and [0x121,0x140] become [0x100,0x140].
  for (DebugModule& module : debug.ModuleTable) {
    std::vector<CodePiece> pieces;
    for (const DebugProcedure& procedure : module.procedures)
      if (procedure.low >= 0) pieces.push_back({procedure.low, procedure.high});
    if (pieces.empty() && !module.line_addresses.empty()) {
      const auto [low, high] =
          std::minmax_element(module.line_addresses.begin(), module.line_addresses.end());
      pieces.push_back({*low, *high});
    }
    std::sort(pieces.begin(), pieces.end(),
              [](const CodePiece& a, const CodePiece& b) { return a.low < b.low; });
    for (const CodePiece& piece : pieces) {
      if (!module.code_pieces.empty() && piece.low <= module.code_pieces.back().high + 1)
        module.code_pieces.back().high = std::max(module.code_pieces.back().high, piece.high);
      else
        module.code_pieces.push_back(piece);
    }
    if (!module.code_pieces.empty()) {
      module.low = module.code_pieces.front().low;
      module.high = module.code_pieces.back().high;
    }
    if (module.procedures.empty()) {
      // This placeholder has an empty name, so RoutineAt in call_stack shows the module name for
      // it.
      DebugProcedure placeholder;  // the whole module, as for modules without functions
      placeholder.low = module.low;
      placeholder.high = module.high;
      module.procedures.push_back(std::move(placeholder));
    }
    // Runs only after the line tables are complete.
    IndexLineTable(module);
  }
}

}  // namespace

// Keeps lines whose first word is exactly 8 hex digits and whose second word starts with '_' and
// has more characters after it. A repeated name keeps its first address, and an unreadable file
// gives an empty map.
LinkMapSymbols ReadLinkMap(const std::string& map_path) {
  LinkMapSymbols symbols;
  std::ifstream in(map_path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string address, name;
    int value = 0;
    if (!(words >> address >> name) || name.size() < 2 || name[0] != '_' ||
        address.size() != 8 || !Hex(address, value))
      continue;
    symbols.emplace(name, value);
  }
  return symbols;
}

namespace {

// The file beside `path` with the same stem and `extension`, found without regard to case.
std::string Beside(const std::string& path, const std::string& extension) {
  // For example, "dir/prog.ihx" with ".cdb" looks for "dir/prog.cdb" ignoring case.
  const std::filesystem::path p(path);
  return FindPathNoCase((p.parent_path() / p.stem()).string() + extension);
}

}  // namespace

bool ParseCdb(std::string_view text, const std::string& path, const LinkMapSymbols& map,
              DebugInfo& debug, std::string& error) {
  CdbParser parser(map);
  debug.ModuleTable.clear();
  if (!parser.Parse(text, error)) return false;
  // Bit variables have their addresses only in the modules' relocated listings beside it.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  // A module whose listing is missing keeps its bits unplaced unless the link map gives their
  // address.
  for (const std::string& module : parser.ModulesWithUnplacedBits()) {
    const std::string listing = FindPathNoCase((folder / (module + ".rst")).string());
    if (listing.empty()) continue;
    std::ifstream in(listing, std::ios::binary);
    std::ostringstream listing_text;
    listing_text << in.rdbuf();
    parser.TakeListing(listing_text.str());
  }
  // Must follow the listings, because PlaceSymbol reads listed_.
  parser.Build(debug);
  debug.omf_path = path;
  // "_bp" is accepted only at an internal address of 0x7F or below.
  if (const auto bp = map.find("_bp"); bp != map.end() && bp->second <= 0x7F)
    debug.IbpLocation = bp->second;
  return true;
}

bool LoadCdbFile(const std::string& path, DebugInfo& debug, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read " + path;
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  const std::string map = Beside(path, ".map");
  // Without a map beside the file, an empty map is used, so only link and listing addresses place
  // symbols.
  if (!ParseCdb(text.str(), path, map.empty() ? LinkMapSymbols() : ReadLinkMap(map), debug,
                error)) {
    debug.ModuleTable.clear();
    return false;
  }
  // Source paths are resolved only after a successful parse.
  ResolveSourcePaths(debug, path);
  return true;
}

std::string CdbBesideProgram(const std::string& program_path) {
  return Beside(program_path, ".cdb");
}

}  // namespace tarx
