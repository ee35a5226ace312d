// What every "Load As..." shares: the order of the readers for AUTO, the "Invalid type file"
// rule, and the size check that ends each load.
#include "image/code_image.h"
#include "image/cdb_reader.h"
#include "image/debug_info.h"
#include "image/input_file.h"
#include "image/omf_reader.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

namespace {

// An Intel HEX file that SDCC linked has its debug file beside it ("prog.cdb"). A damaged one
// is reported; the code stays loaded either way.
void LoadDebugFileBeside(const std::string& program_path, DebugInfo& debug, Reporter& reporter) {
  const std::string cdb = CdbBesideProgram(program_path);
  if (cdb.empty()) return;
  std::string error;
  if (!LoadCdbFile(cdb, debug, error))
    reporter.Message(std::string(image_text::kDebugFileNotRead) + " " + error + " (" + cdb + ")");
}

}  // namespace

int LoadCodeFile(const std::string& path, LoadType type, int start_address, MachineState& machine,
                 ProgramImage& image, DebugInfo& debug, Reporter& reporter) {
  // A folder, a device or an oversized file is refused with what is wrong with it, before any
  // reader runs and before code memory is cleared.
  std::string problem;
  const size_t bound = type == LoadType::kHex ? kMaxHexFileSize : kMaxOmfFileSize;
  const InputFileStatus status = CheckInputFile(path, bound, problem, type == LoadType::kBinary);
  if (status == InputFileStatus::kNotRegularFile || status == InputFileStatus::kTooLarge) {
    ReleaseDebugInfo(debug, image);
    reporter.Message(problem + ".");
    return -1;
  }
  if (image.ClearCodeOnLoad) machine.CodeMemory.fill(0x00);
  const int start = start_address & 0xFFFF;
  int result = 0;
  switch (type) {
    case LoadType::kOmf:
      ReleaseDebugInfo(debug, image);
      result = LoadOmfFile(path, machine, image, debug, reporter);
      // The OMF reader is silent about a file it cannot open.
      if (result < 0) reporter.Message(image_text::kFileOpenError);
      break;
    case LoadType::kHex:
      result = LoadHexFile(path, start, machine, image, debug, reporter);
      if (result > 0) LoadDebugFileBeside(path, debug, reporter);
      break;
    case LoadType::kBinary:
      result = LoadBinaryFile(path, start, machine, image, debug, reporter);
      break;
    case LoadType::kAuto:
      ReleaseDebugInfo(debug, image);
      result = LoadOmfFile(path, machine, image, debug, reporter);
      // A file the OMF reader cannot open is not tried twice more: one "File open error.".
      if (result < 0) {
        reporter.Message(image_text::kFileOpenError);
        break;
      }
      if (result == 0) {
        result = LoadHexFile(path, 0, machine, image, debug, reporter);
        if (result > 0) LoadDebugFileBeside(path, debug, reporter);
      }
      if (result <= 0) result = LoadBinaryFile(path, 0, machine, image, debug, reporter);
      break;
  }
  if (result == 0) reporter.Message(image_text::kInvalidTypeFile);
  return result;
}

bool CodeSizeWarning(int32_t code_size, int32_t on_chip_rom_last, int32_t program_last,
                     bool ext_rom_on_target) {
  if (on_chip_rom_last != 0) return code_size - 1 > on_chip_rom_last;
  if (ext_rom_on_target) return code_size > 0;
  return code_size - 1 > program_last;
}

void AfterLoadChecks(int load_result, const ProgramImage& image, const DebugInfo& debug,
                     int32_t on_chip_rom_last, int32_t program_last, bool ext_rom_on_target,
                     Reporter& reporter) {
  (void)load_result;  // the size rule looks at CodeSize whatever the result
  if (CodeSizeWarning(image.CodeSize, on_chip_rom_last, program_last, ext_rom_on_target))
    reporter.Message(image_text::kCodeTooLarge);
  if (debug.on_modules_changed) debug.on_modules_changed();
}

}  // namespace tarx
