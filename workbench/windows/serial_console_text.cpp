/*
 * Turns transmitted bytes into runs of plain text and hex escapes, merging neighbours of the same
 * kind. after_cr_ and column_ persist between calls, so a CR LF split across batches still makes
 * one line and line length keeps counting across batches.
 */
#include "workbench/windows/serial_console_text.h"

namespace tarx {

std::vector<SerialTextRun> SerialTextDecoder::Decode(const std::string& bytes, int line_limit) {
  std::vector<SerialTextRun> runs;
  auto append = [&runs](const std::string& text, bool escape) {
    if (runs.empty() || runs.back().escape != escape) runs.push_back({std::string(), escape});
    runs.back().text += text;
  };
  auto new_line = [&] {
    append("\n", false);
    column_ = 0;
  };
  static const char kHex[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    const bool cr_before = after_cr_;
    after_cr_ = byte == '\r';
    if (byte == '\r') {
      new_line();
      continue;
    }
    if (byte == '\n') {
      // An LF right after a CR, even one from the previous batch, adds nothing.
      if (!cr_before) new_line();
      continue;
    }
    if (column_ >= line_limit) new_line();
    if (byte == '\t' || (byte >= 0x20 && byte < 0x7F)) {
      append(std::string(1, c), false);
      ++column_;
    } else {
      append(std::string{'\\', 'x', kHex[byte >> 4], kHex[byte & 15]}, true);
      // An escape counts as four columns toward line_limit.
      column_ += 4;
    }
  }
  return runs;
}

void SerialTextDecoder::Reset() {
  after_cr_ = false;
  column_ = 0;
}

}  // namespace tarx
