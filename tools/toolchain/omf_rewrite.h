// Turns the absolute OMF-51 module SDCC's linker writes into one the debugger binds to its
// sources: every module built from a source gets a source-name record (0x24) naming that
// file right after its begin-module scope, followed by its line numbers taken from the link's
// debug file (.cdb: "C$file$line..." for C, "A$module$line" for assembler), in place of the
// linker's own (which lack some lines of C and all of assembler). An assembler module also
// gets a copy of its code inside its scope, so its code range is known. The empty wrapper
// module the linker puts first is dropped, and modules without a source (the start-up and
// library code) move behind the ones with a source.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tarx {
class DebugInfo;
}

namespace tarx::toolchain {

struct OmfRecord {
  uint8_t type = 0;
  std::vector<uint8_t> content;  // without the length and the checksum
};

// False when the bytes do not split into whole records with valid checksums.
bool ParseOmfRecords(const std::string& bytes, std::vector<OmfRecord>& records);
std::string EncodeOmfRecords(const std::vector<OmfRecord>& records);

struct LineEntry {
  int line = 0;
  int address = 0;
};

struct CdbLines {
  std::map<std::string, std::vector<LineEntry>> c_by_file;      // key: file name, upper case
  std::map<std::string, std::vector<LineEntry>> asm_by_module;  // key: source file stem
};
CdbLines ParseCdbLines(const std::string& cdb_text);

struct ModuleSource {
  std::string module;    // module name as the object names it
  std::string source;    // the file name written into the source-name record
  bool assembler = false;
  int code_size = 0;     // size of its CSEG area (assembler modules)
};

// False when the module has no header or end record. With `typed` (the link's debug file read
// into the debug model) every compiled module also gets its types, publics, statics, locals and
// value-layout mark, and the first one the public "?C_IBP" at `frame_pointer` (when >= 0).
bool RewriteOmf(const std::vector<OmfRecord>& in, const std::vector<ModuleSource>& sources,
                const CdbLines& lines, std::vector<OmfRecord>& out,
                const DebugInfo* typed = nullptr, int frame_pointer = -1);

}  // namespace tarx::toolchain
