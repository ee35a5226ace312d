// Any bytes as an Intel HEX file, at a start offset taken from the input, and the checksum
// scan over them.
#include <cstddef>
#include <cstdint>
#include <string>

#include "image/code_image.h"
#include "target/core/machine_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tarx;
  static MachineState machine;
  ProgramImage image;
  const int start = size >= 2 ? (data[0] << 8 | data[1]) : 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const int result = LoadHexText(text, start, machine, image);
  if (result != 0 && result != 1) __builtin_trap();
  if (image.CodeSize < 0 || image.CodeSize > kCodeSpaceSize) __builtin_trap();
  HexTextToInt(text);
  // The checksum scan names a line of the text, or none.
  const int bad_line = FirstBadHexChecksumLine(text);
  if (bad_line < 0 || size_t(bad_line) > size + 1) __builtin_trap();
  return 0;
}
