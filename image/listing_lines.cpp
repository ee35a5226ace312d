/*
 * Builds the listing lines from a padded copy of code memory. ListingWalk::Next lets
 * DllDisAssemble51Code advance the cursor past one instruction. When trace marks are given, it
 * cuts a line short at a marked start, so the lines after it begin on traced starts.
 */
#include "image/listing_lines.h"

#include <algorithm>
#include <cstring>

#include "dialoglib/fennix_exports.h"
#include "target/core/machine_state.h"

namespace tarx {

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

void AppendListingLine(std::string& out, int32_t address, const uint8_t* bytes, int count,
                       const char* text) {
  char line[15];
  line[0] = ' ';
  // Example: address 0x1A2F is shifted by 12, 8, 4 and 0 and gives "1A2F"; only the low 16 bits
  // appear.
  for (int i = 0; i < 4; ++i) line[1 + i] = kHexDigits[(address >> (12 - 4 * i)) & 15];
  std::memset(line + 5, ' ', sizeof line - 5);
  // At most three bytes are shown; the blank-filled columns stay blank for missing ones.
  for (int i = 0; i < count && i < 3; ++i) {
    line[7 + 2 * i] = kHexDigits[bytes[i] >> 4];
    line[8 + 2 * i] = kHexDigits[bytes[i] & 15];
  }
  out.append(line, sizeof line);
  out.append(text);
}

std::vector<uint8_t> ListingCode(const MachineState& machine, int32_t length) {
  // The buffer holds length + 2 zero bytes; the copy is bounded by the code memory size, so bytes
  // past it stay 0.
  std::vector<uint8_t> code(size_t(std::max(length, 0)) + 2, 0);
  const size_t copied = std::min(code.size(), machine.CodeMemory.size());
  std::copy_n(machine.CodeMemory.begin(), copied, code.begin());
  return code;
}

ListingStep ListingWalk::Next() {
  ListingStep step;
  step.start = cursor_;
  DllDisAssemble51Code(code_, &cursor_, step.text);
  step.instruction = true;
  // A step that starts on a marked instruction start is kept whole. Only an unmarked start is
  // checked for a marked start inside its bytes.
  if (marks_ != nullptr && marks_[step.start] == 0) {
    // A would-be instruction that covers a traced instruction start shows only the bytes in
    // front of it, and the walk resumes there.
    for (int32_t a = step.start + 1; a < cursor_; ++a) {
      if (marks_[a] != 0) {
        cursor_ = a;
        std::strcpy(step.text, listing_text::kUnaligned);
        step.instruction = false;
        break;
      }
    }
  }
  step.count = cursor_ - step.start;
  return step;
}

}  // namespace tarx
