// The debug-information tables the OMF-51 reader fills and the queries every other part asks of
// them: which module, line and procedure an address belongs to, where a line's code starts and
// ends, which symbol a name denotes. One `DebugInfo` instance per workbench (tests and the
// terminal front end make their own).
//
// Companion headers: image/code_image.h (CodeSize, HEX/binary loaders and writers, AUTO load
// order, after-load rules), image/omf_reader.h (LoadOmfFile, CountOmfModules).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "image/shared_list.h"
#include "image/value_layout.h"

namespace tarx {

class MachineState;
class Reporter;
struct ProgramImage;

// Module numbers carried by source views.
inline constexpr int kNoModule = -1;
inline constexpr int kDisassemblyModule = -2;  // "disassam.txt"
inline constexpr int kMixedModule = -3;        // "mixdisas.txt"

// Memory classes of symbols and values.
enum MemoryClass : int32_t {
  kCodeClass = 0,
  kXdataClass = 1,
  kDataClass = 2,
  kIdataClass = 3,
  kBitClass = 4,
  kNumberClass = 5,
  kXdataStackClass = 9,   // local on the XDATA reentrant stack
  kPdataStackClass = 10,  // local on the PDATA reentrant stack
  kIdataStackClass = 11,  // local on the IDATA reentrant stack
};

// A module's display choice: where run control shows the program counter.
enum DisplayChoice : int32_t {
  kShowSource = 0,
  kShowDisassembly = 1,
  kShowMixed = 2,  // "Source and Disassemble"
};

// Type-component tags of the type-definition record (0x20).
enum TypeTag : uint8_t {
  kMemberListTag = 0x20,
  kPointerTag = 0x21,
  kArrayTag = 0x22,
  kPairTag = 0x23,
  kTypeNameTag = 0x24,
  kStructureTag = 0x25,
  kThreeByteTag = 0x26,
  kIndexAndWordTag = 0x27,
  kSpacedPointerTag = 0x28,
};

struct TypeComponent {
  uint8_t tag = 0;
  std::vector<uint8_t> payload;  // exactly the payload bytes after the tag
  // Number of components the owning table held before this component's record was added; a
  // relative index i >= 32 inside the payload is absolute i + index_base.
  int32_t index_base = 0;
};

struct DebugSymbol {
  uint8_t segment_id = 0;
  std::string name;
  uint8_t memory_class = 0;  // the symbol information byte as read (MemoryClass values)
  int32_t offset = 0;        // address or value, from the 16-bit field
  int32_t type_index = 0;    // absolute for its table (32 = the table's first component)
  // A file-scope static: found in its own module first, after every public elsewhere.
  bool file_local = false;
};

// A table's symbols and type components. The reader numbers the type components of all tables of
// one level across the whole file, so a table may show components before its own: every type
// index its symbols and components hold still names the component the file meant.
using SymbolList = SharedList<DebugSymbol>;
using TypeList = SharedList<TypeComponent>;

struct DebugProcedure {
  std::string name;  // empty for the placeholder procedure
  SymbolList symbols;
  TypeList types;
  int32_t low = -1;  // code range; low -1 (high 0) when the procedure has no content
  int32_t high = -1;
};

// Addresses low..high, both inclusive.
struct CodePiece {
  int32_t low = 0;
  int32_t high = 0;
};

struct DebugModule {
  // The begin-module scope name, replaced by the source-name record's name when there is one.
  std::string name;
  // Where the source file is (after ResolveSourcePaths); what views and listings open.
  std::string source_path;
  bool has_source_name = false;  // a source-name record (0x24) belonged to this module
  SymbolList symbols;
  // The file-scope statics of the module's own records (file_local set), kept apart from the
  // symbols it shares with the modules before it.
  SymbolList statics;
  TypeList types;
  SharedList<DebugProcedure> procedures;
  int32_t low = -1;  // code range, -1/-1 when the module has no content
  int32_t high = -1;
  // The code the module's own content records fill, ascending and merged. Linkers interleave
  // modules, so low..high may hold other modules' code; address lookups ask these pieces when
  // there are any.
  std::vector<CodePiece> code_pieces;
  // Line table: parallel arrays, one entry per run of equal addresses, in file order.
  std::vector<int32_t> line_numbers;
  std::vector<int32_t> line_addresses;
  // Lines whose code begins at the address of a later line that holds the entry there (SDCC
  // gives a statement that needs no code of its own the next one's address): (line, address),
  // ascending by line, so that such a line can still be asked for its address.
  std::vector<std::pair<int32_t, int32_t>> shared_lines;
  // Entry indices in ascending address order (stable), built by IndexLineTable after a load:
  // compilers write a module's functions in source order, not address order, so lookups by
  // address go through it. Empty (or stale) means the table is walked as it stands.
  std::vector<int32_t> address_order;
  int32_t display = kShowSource;  // DisplayChoice
  ValueLayout layout = ValueLayout::kHighFirst;  // how its compiler stores values
  // Last-write time of source_path at load (nanoseconds since the epoch), 0 when not found.
  int64_t source_time = 0;

  int LineCount() const { return int(line_numbers.size()); }
};

// One (code address, listing line) pair of a generated listing; lines are 1-based.
struct ListingPair {
  int32_t address = 0;
  int32_t line = 0;
};

// Places, besides the ones the reader derives from the OMF file, where sources, include files and
// listings named in the debug records are looked for (in this order after the parent of the OMF
// file's directory).
struct SourceSearchPlaces {
  std::vector<std::string> project_dirs;  // the open project's directory, then its files' dirs
  std::vector<std::string> user_dirs;     // source directories the user added
};

class DebugInfo {
 public:
  std::vector<DebugModule> ModuleTable;
  int ModuleCount() const { return int(ModuleTable.size()); }

  // Scope of the stopped program; set by run control, -1 = none.
  int32_t CurrentModule = -1;
  int32_t CurrentProcedure = -1;

  // Internal-RAM locations of the reentrant stack pointers; survive releases.
  int32_t XbpLocation = 0x09;
  int32_t PbpLocation = 0x08;
  int32_t IbpLocation = 0x0A;

  // Address maps of the listing pseudo-modules, ascending; filled by the listing writer.
  std::vector<ListingPair> DisassemblyMap;  // module -2
  std::vector<ListingPair> MixedMap;        // module -3

  SourceSearchPlaces search_places;
  std::string omf_path;  // the OMF file of the last load (empty after HEX/binary loads)

  // Run by ReleaseDebugInfo after CodeSize is cleared: the breakpoint removal that belongs to
  // unloading a program. Installed by the breakpoints code.
  std::function<void()> on_release_breakpoints;
  // Run at the end of ReleaseDebugInfo (and after a load): open source views look their module
  // up again. Installed by the workbench.
  std::function<void()> on_modules_changed;
};

// --- Queries (none changes the tables) ---

// Exact-match binary search of an ascending array; index or -1.
int HalvingSearch(const int32_t* array, int count, int32_t key);

struct SourcePosition {
  bool exact = false;
  int line = -1;
  int module = -1;
  int procedure = -1;
};
// The first module whose code holds the address (its code pieces, or low..high for a module
// without pieces); its line at or before the address.
SourcePosition FindSourcePosition(const DebugInfo& debug, int address);

struct ExactLine {
  bool found = false;
  int line = -1;
  int module = -1;
};
// The first module with an exact line-table entry for the address.
ExactLine FindExactLine(const DebugInfo& debug, int address);

// module: an index, -1, -2 (disassembly) or -3 (mixed). -1 when no line.
int LineOfAddress(const DebugInfo& debug, int address, int module, bool exact_only);
// editor_line is 0-based; line tables are 1-based. -1 when no address.
int AddressOfLine(const DebugInfo& debug, int editor_line, int module);

struct ProcedureLine {
  bool exact = false;
  int line = -1;
};
ProcedureLine LineInProcedure(const DebugInfo& debug, int address, int module, int procedure);

struct LineSpan {
  bool found = false;
  int start = -1;
  int end = -1;
  int next = -1;  // the next line's address, -1 when none
};
// The code of a source line of CurrentModule inside CurrentProcedure (stepping over a line).
LineSpan LineExtent(const DebugInfo& debug, int line);

// What FindSymbol found: the symbol's place before type classification (arrays, pointers), which
// the types-and-values code adds on top.
enum SymbolScope : int32_t { kProcedureScope = 0, kModuleScope = 1 };
struct SymbolLookup {
  int32_t memory_class = 0;  // after the reentrant-stack adjustment
  int32_t address = 0;
  int32_t type_index = 0;
  int32_t scope = kModuleScope;
  int32_t module = -1;
  int32_t procedure = -1;  // the procedure whose symbols held it, -1 otherwise
  const DebugSymbol* symbol = nullptr;
  const TypeList* types = nullptr;  // the table its type index refers to
};
// Steps of the symbol search: current procedure, then the current module (its statics when a
// procedure is current, all its symbols otherwise; both only while target_started), then every
// module's symbols other than statics, then every module's statics. global_only finds only DATA symbols at 0x00-0x7F. Locals on the reentrant
// stacks get their address from the stack pointers in `internal_memory` (384 bytes).
bool FindSymbol(const DebugInfo& debug, const uint8_t* internal_memory, bool target_started,
                const std::string& name, bool global_only, SymbolLookup& out);

// The first module whose source path equals the path (without regard to case), or -1.
int ModuleOfSourceFile(const DebugInfo& debug, const std::string& path);

// Some module's source now has a last-write time other than the one recorded at load.
bool SourcesChangedSinceLoad(const DebugInfo& debug);

// CodeSize = 0, breakpoint removal hook, free the tables, modules-changed hook.
void ReleaseDebugInfo(DebugInfo& debug, ProgramImage& image);

// Builds a module's address_order; run after every change to its line table.
void IndexLineTable(DebugModule& module);

// --- Post-load steps (run by LoadOmfFile; public for tests and tools) ---

// Source paths from module names (the OMF directory, or the name's own drive and directory; .c,
// .asm for .lst/.asm, .a51 kept, .plm otherwise), then the extra places to look; records times.
void ResolveSourcePaths(DebugInfo& debug, const std::string& omf_path);
// ?C_XBP/?C_PBP/?C_IBP from the public DATA symbols.
void LocateReentrantStacks(DebugInfo& debug);

// Last-write time of a file in nanoseconds since the epoch, 0 when it does not exist.
int64_t FileWriteTime(const std::string& path);

}  // namespace tarx
