// The OMF-51 reader: absolute object modules as the linker writes them, with the extension
// records 0x20 (types), 0x22 (extended debug items) and 0x24 (source name).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarx {

class DebugInfo;
class MachineState;
class Reporter;
struct ProgramImage;

// Record types the reader knows.
enum OmfRecordType : uint8_t {
  kModuleHeaderRecord = 0x02,
  kModuleEndRecord = 0x04,
  kContentRecord = 0x06,
  kScopeRecord = 0x10,
  kDebugItemsRecord = 0x12,
  kTypeDefinitionRecord = 0x20,
  kExtendedDebugItemsRecord = 0x22,
  kSourceNameRecord = 0x24,
};

// Definition type of an extended debug-items record that marks how the module's compiler stored
// values: its one byte after the definition type is 1 for least significant byte first (SDCC,
// written by our linker stand-in), 0 for most significant first (the default).
inline constexpr uint8_t kValueLayoutDefinition = 0x4C;

// Fills CodeMemory, CodeSize and debug.ModuleTable (the caller has run ReleaseDebugInfo).
// Returns CodeSize (> 0), 0 when the file is no valid OMF-51 module or holds no content, -1 when
// it cannot be opened (no message here). Shows "Can't load all debug messages." for a PL/M
// module whose source or include file is missing.
int LoadOmfFile(const std::string& path, MachineState& machine, ProgramImage& image,
                DebugInfo& debug, Reporter& reporter);

// LoadOmfFile over the file's bytes already in memory; `path` places the relative source names.
int LoadOmfImage(const std::vector<uint8_t>& bytes, const std::string& path, MachineState& machine,
                 ProgramImage& image, DebugInfo& debug, Reporter& reporter);

// The validation pass over the file's bytes: the number of modules, 0 when not an OMF file.
int CountOmfModules(const std::vector<uint8_t>& file);

}  // namespace tarx
