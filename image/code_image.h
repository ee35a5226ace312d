// The program image: how CodeMemory is filled from Intel HEX and binary files, written back, and
// what every load shares (CodeSize, the AUTO order, the size warning). The OMF-51 reader is in
// image/omf_reader.h; the debug tables in image/debug_info.h.
#pragma once

#include <cstdint>
#include <string>

namespace tarx {

class DebugInfo;
class MachineState;
class Reporter;

// Message-box texts of loading and saving, exactly as the user sees them.
namespace image_text {
inline constexpr const char* kFileOpenError = "File open error.";           // string 133
inline constexpr const char* kInvalidTypeFile = "Invalid type file";         // string 136
inline constexpr const char* kCantFindEmulator = "Can't find emulater.";     // string 137
inline constexpr const char* kCodeTooLarge =
    "Code size is larger than  internal programe rom's. ";                   // string 150
inline constexpr const char* kCantLoadAllDebug = "Can't load all debug messages.";  // string 151
inline constexpr const char* kDebugFileNotRead = "The debug file was not read:";
inline constexpr const char* kLoadingFile = "Loading File...";               // string 164
inline constexpr const char* kDisassembling = "Disassemble...";              // string 161
inline constexpr const char* kLoadingFileOk = "Loading File OK.";            // string 32789
inline constexpr const char* kDownLoading = "DownLoading...";                // string 162
inline constexpr const char* kDownLoadingOk = "DownLoading OK.";             // string 163
inline constexpr const char* kSourcesModified =
    "Some source files have been modified,continue?";                        // string 135
}  // namespace image_text

// The loaded program's extent; one instance per workbench.
struct ProgramImage {
  // One past the highest code address the last load filled; 0 = nothing loaded. <= 0x10000.
  int32_t CodeSize = 0;
  // Last address of the target board's ROM read by "Load Target Rom"; 0 at start.
  int32_t TargetRomLast = 0;
  // Environment option "Clear code buffer when loading code".
  bool ClearCodeOnLoad = true;
};

// Hexadecimal text to integer; any character that is no hex digit counts as the digit 0.
int HexTextToInt(const std::string& text);

// Each loader runs ReleaseDebugInfo first. 1 when at least one byte was stored, 0 when none,
// -1 when the file cannot be opened or is no regular file ("File open error." reported). A
// record with a wrong checksum is loaded, with a warning naming its line.
int LoadHexFile(const std::string& path, int start_offset, MachineState& machine,
                ProgramImage& image, DebugInfo& debug, Reporter& reporter);
// The reading part of LoadHexFile over text already in memory (no release, no file).
int LoadHexText(const std::string& text, int start_offset, MachineState& machine,
                ProgramImage& image);
// The line (1-based) of the first HEX record whose checksum byte is present and wrong, 0 when
// every record is right or carries none; and the warning a load shows for it.
int FirstBadHexChecksumLine(const std::string& text);
std::string BadHexChecksumText(int line);
// 1 after reading, -1 when the file cannot be opened ("File open error." reported).
int LoadBinaryFile(const std::string& path, int start_address, MachineState& machine,
                   ProgramImage& image, DebugInfo& debug, Reporter& reporter);

// Bytes 0 .. SaveLength-1 of CodeMemory: CodeSize, or with an external target ROM the larger of
// CodeSize and TargetRomLast + 1.
int SaveLength(const ProgramImage& image, bool ext_rom_on_target);
// The whole Intel HEX text of code memory's first `length` bytes, end record included.
std::string HexFileText(const MachineState& machine, int length);
// Both writers go through a temporary file and a rename: a file that cannot be created gives
// "File open error.", a write that fails (WriteFailedText) leaves the old file untouched. True
// when the file was written.
std::string WriteFailedText(const std::string& path, int error);
bool SaveHexFile(const std::string& path, const MachineState& machine, const ProgramImage& image,
                 bool ext_rom_on_target, Reporter& reporter);
bool SaveBinaryFile(const std::string& path, const MachineState& machine,
                    const ProgramImage& image, bool ext_rom_on_target, Reporter& reporter);

// The file types of the "FileType" dialog, in its radio order.
enum class LoadType : int { kOmf = 0, kHex = 1, kBinary = 2, kAuto = 3 };

// Steps 5, 7 and 8 of "Load As...": clear CodeMemory when ClearCodeOnLoad is set, load by type
// (AUTO: OMF, then HEX, then binary), report "Invalid type file" for a result of exactly 0.
// Returns the load result for AfterLoadSequence.
int LoadCodeFile(const std::string& path, LoadType type, int start_address, MachineState& machine,
                 ProgramImage& image, DebugInfo& debug, Reporter& reporter);

// The size rule of the after-load sequence: true when the code does not fit the chip's program
// ROM and "Code size is larger than  internal programe rom's. " is to be shown.
bool CodeSizeWarning(int32_t code_size, int32_t on_chip_rom_last, int32_t program_last,
                     bool ext_rom_on_target);

// The steps of AfterLoadSequence that belong to no window: the output lines it writes for a
// result, the size warning (shown through the reporter) and the modules-changed notice. Windows,
// listings and the download are the caller's (they run between `Disassemble...` and this call).
void AfterLoadChecks(int load_result, const ProgramImage& image, const DebugInfo& debug,
                     int32_t on_chip_rom_last, int32_t program_last, bool ext_rom_on_target,
                     Reporter& reporter);

}  // namespace tarx
