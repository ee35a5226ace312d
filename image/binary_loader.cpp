// A raw binary image: the file's bytes from the start address upward.
#include <cstdio>
#include <memory>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

int LoadBinaryFile(const std::string& path, int start_address, MachineState& machine,
                   ProgramImage& image, DebugInfo& debug, Reporter& reporter) {
  ReleaseDebugInfo(debug, image);
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    reporter.Message(image_text::kFileOpenError);
    return -1;
  }
  int address = start_address & 0xFFFF;
  for (int c; address < kCodeSpaceSize && (c = std::fgetc(file.get())) != EOF; ++address)
    machine.CodeMemory[size_t(address)] = uint8_t(c);
  image.CodeSize = address;
  return 1;
}

}  // namespace tarx
