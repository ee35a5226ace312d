// A raw binary image: the file's bytes from the start address upward.
#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/input_file.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

int LoadBinaryFile(const std::string& path, int start_address, MachineState& machine,
                   ProgramImage& image, DebugInfo& debug, Reporter& reporter) {
  ReleaseDebugInfo(debug, image);
  int address = start_address & 0xFFFF;
  // Bytes past the end of code memory are dropped: only the part that fits is read.
  std::string bytes;
  if (ReadInputFile(path, size_t(kCodeSpaceSize - address), bytes, true) != InputFileStatus::kOk) {
    reporter.Message(image_text::kFileOpenError);
    return -1;
  }
  for (char c : bytes) machine.CodeMemory[size_t(address++)] = uint8_t(c);
  image.CodeSize = address;
  return 1;
}

}  // namespace tarx
