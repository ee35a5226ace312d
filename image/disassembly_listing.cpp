/*
 * Writes the disassembly listing file and rebuilds DebugInfo's DisassemblyMap. The code length is
 * chosen first, then the file is opened and the buffers are allocated. DllDisTest then fills the
 * marks for the code bytes, and ListingWalk steps through code and marks to produce one text line
 * per step. Each instruction step maps its start address to that step's 1-based line number, and
 * the whole text goes out in one fwrite.
 */
#include "image/disassembly_listing.h"

#include <algorithm>
#include <cstdio>
#include <new>
#include <vector>

#include "dialoglib/fennix_exports.h"
#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/listing_lines.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

bool WriteDisassemblyListing(const MachineState& machine, const ProgramImage& image,
                             bool ext_rom_on_target, DebugInfo& debug,
                             const std::string& directory, Reporter& reporter) {
  int32_t length = image.CodeSize;
  if (ext_rom_on_target && image.TargetRomLast != 0)
    length = std::max(length, image.TargetRomLast + 1);
  // Clamped to the code space, e.g. CodeSize 0x800 with an external ROM ending at 0x1FFF gives
  // 0x2000, unless kCodeSpaceSize is smaller.
  length = std::min(length, int32_t(kCodeSpaceSize));
  if (length <= 0) return false;

  const std::string path = directory + "/" + kDisassemblyListingFile;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    reporter.Message(image_text::kFileOpenError);
    return false;
  }
  // The file is already opened with "wb", so if allocation fails below it is left truncated and
  // empty.
  std::vector<uint8_t> code, marks;
  std::string text;
  try {
    code = ListingCode(machine, length);
    marks.assign(size_t(length) + 2, 0);
    text.reserve(size_t(length) * 24);
  } catch (const std::bad_alloc&) {
    reporter.Message(listing_text::kNotEnoughMemory);
    std::fclose(file);
    return false;
  }
  DllDisTest(marks.data(), code.data(), length);

  // Cleared only after the file and buffers succeeded, so earlier failures keep the previous map.
  debug.DisassemblyMap.clear();
  int32_t line = 1;
  ListingWalk walk(code.data(), marks.data(), length);
  while (!walk.done()) {
    const ListingStep step = walk.Next();
    // line counts every emitted line, instruction or not, so map entries are file line numbers.
    if (step.instruction) debug.DisassemblyMap.push_back({step.start, line});
    AppendListingLine(text, step.start, code.data() + step.start, step.count, step.text);
    text += '\n';
    ++line;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // fclose runs even when fwrite fell short; the result is true only if both succeeded.
  return std::fclose(file) == 0 && written;
}

}  // namespace tarx
