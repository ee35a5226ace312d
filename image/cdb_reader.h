// SDCC's debug file (.cdb) read into the same debug model as an OMF-51 module: one module per
// compiled source with its line table, its functions as procedures with their address ranges and
// locals, its globals and file statics, and the types of every variable as type components.
// Values of these modules are laid out least significant byte first.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include "image/debug_info.h"

namespace tarx {

// The global symbols of an SDCC link map ("     0000000B  _bp    _bp"): name with its leading
// '_' -> address. Empty when the map cannot be read.
using LinkMapSymbols = std::unordered_map<std::string, int>;
LinkMapSymbols ReadLinkMap(const std::string& map_path);

// Replaces the debug tables with what `text` holds; `path` is where the text came from (sources
// are looked for beside it). The link map gives the frame pointer "_bp" of reentrant functions;
// the places the debug file leaves out (bit variables) come from the modules' relocated
// listings beside `path` ("module.rst", found without regard to case), else from the link map.
// False with a reason in `error` when the text is no debug file.
bool ParseCdb(std::string_view text, const std::string& path, const LinkMapSymbols& map,
              DebugInfo& debug, std::string& error);

// Reads a .cdb file with the link map beside it (same name, ".map") and resolves the source
// paths. False with a reason in `error` (the file cannot be read, or is no debug file); the
// tables are then empty.
bool LoadCdbFile(const std::string& path, DebugInfo& debug, std::string& error);

// The debug file of a program file: "prog.cdb" beside "prog.ihx" or "prog.hex", found without
// regard to case. Empty when there is none.
std::string CdbBesideProgram(const std::string& program_path);

}  // namespace tarx
