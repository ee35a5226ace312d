// The debug model of an SDCC link (read from its .cdb) written as OMF-51 debug records, so that
// the absolute module the linker stand-in makes carries types, statics, locals in registers and
// on the stack, and the mark that its values are stored least significant byte first.
#pragma once

#include <vector>

#include "image/debug_info.h"
#include "image/omf_reader.h"
#include "tools/toolchain/omf_rewrite.h"

namespace tarx::toolchain {

// The module level: the layout mark, the publics with their types (0x20 + 0x22 type 1), the
// file statics with theirs (0x20 + 0x22 type 0), and `extra_publics` (plain DATA symbols such as
// "?C_IBP", the frame pointer of reentrant functions).
std::vector<OmfRecord> ModuleDebugRecords(const DebugModule& module,
                                          const std::vector<DebugSymbol>& extra_publics);

// A procedure's locals with their types (0x20 + 0x22 type 0), for behind its begin-procedure
// scope.
std::vector<OmfRecord> ProcedureDebugRecords(const DebugProcedure& procedure);

}  // namespace tarx::toolchain
