// The listings the workbench writes into ProgramDirectory after every load: "disassam.txt", the
// disassembly of the whole code image, and "mixdisas.txt", the same with the program's source
// lines interleaved as ";" comments. Each fills its address map in DebugInfo (DisassemblyMap,
// MixedMap), which answers LineOfAddress and AddressOfLine for the pseudo-modules -2 and -3.
#pragma once

#include <cstdint>
#include <string>

namespace tarx {

class DebugInfo;
class MachineState;
class Reporter;
struct ProgramImage;

inline constexpr const char* kDisassemblyListingFile = "disassam.txt";
inline constexpr const char* kMixedListingFile = "mixdisas.txt";

// Rewrites directory/"disassam.txt" and DisassemblyMap over CodeSize bytes, or with the target's
// external ROM (ext_rom_on_target and TargetRomLast not 0) the larger of CodeSize and
// TargetRomLast + 1. Nothing happens for a length of 0. "File open error." when the file cannot
// be created (the map stays), "Not enough memory" when the marks cannot be allocated. Returns
// true when the file was rewritten, so that an open disassembly window reloads it.
bool WriteDisassemblyListing(const MachineState& machine, const ProgramImage& image,
                             bool ext_rom_on_target, DebugInfo& debug,
                             const std::string& directory, Reporter& reporter);

// Rewrites directory/"mixdisas.txt" and MixedMap over CodeSize bytes: before the first
// instruction whose address a module's line table gives exactly for line L, that module's
// source lines up to L not yet copied are written as ";" + the line (bytes unchanged). Same
// failures and result as WriteDisassemblyListing.
bool WriteMixedListing(const MachineState& machine, const ProgramImage& image, DebugInfo& debug,
                       const std::string& directory, Reporter& reporter);

}  // namespace tarx
