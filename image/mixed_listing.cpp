// "mixdisas.txt": the disassembly with the source lines interleaved (declared in
// disassembly_listing.h).
#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "dialoglib/fennix_exports.h"
#include "image/code_image.h"
#include "image/debug_info.h"
#include "image/disassembly_listing.h"
#include "image/input_file.h"
#include "image/listing_lines.h"
#include "image/source_files.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"

namespace tarx {

namespace {

// The source file of the module being listed, read whole (a regular file of sane size only: a
// pipe or a device named by a module would never end). A read is one line, or at most 998
// characters of a longer one (the rest comes with the next read).
class SourceReader {
 public:
  // Opens the path (found without regard to case when the exact one does not exist).
  void Open(const std::string& path) {
    Close();
    open_ = ReadInputFile(path, kMaxTextFileSize, text_) == InputFileStatus::kOk;
    if (!open_) {
      const std::string found = FindPathNoCase(path);
      if (!found.empty()) open_ = ReadInputFile(found, kMaxTextFileSize, text_) == InputFileStatus::kOk;
    }
  }
  void Close() {
    text_.clear();
    at_ = 0;
    open_ = false;
  }
  bool is_open() const { return open_; }

  // The next read without its line end; false at the end of the file.
  bool Read(std::string& line) {
    line.clear();
    if (at_ >= text_.size()) return false;
    while (line.size() < kMaxRead && at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '\n') {
        // A CR LF line end reads as one line end, as a text-mode read gives it.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
      }
      line += c;
    }
    return true;
  }

 private:
  static constexpr size_t kMaxRead = 998;
  std::string text_;
  size_t at_ = 0;
  bool open_ = false;
};

}  // namespace

bool WriteMixedListing(const MachineState& machine, const ProgramImage& image, DebugInfo& debug,
                       const std::string& directory, Reporter& reporter) {
  const int32_t length = std::min(image.CodeSize, int32_t(kCodeSpaceSize));
  if (length <= 0) return false;

  const std::string path = directory + "/" + kMixedListingFile;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    reporter.Message(image_text::kFileOpenError);
    return false;
  }
  std::vector<uint8_t> code, marks;
  std::vector<int32_t> copied;  // per module: source lines already in the listing
  std::string text;
  try {
    code = ListingCode(machine, length);
    marks.assign(size_t(length) + 2, 0);
    copied.assign(size_t(debug.ModuleCount()), 0);
    text.reserve(size_t(length) * 24);
  } catch (const std::bad_alloc&) {
    reporter.Message(listing_text::kNotEnoughMemory);
    std::fclose(file);
    return false;
  }
  DllDisTest(marks.data(), code.data(), length);

  debug.MixedMap.clear();
  int32_t line = 1;
  SourceReader source;
  bool have_current = false;
  std::string current_path, source_line;
  ListingWalk walk(code.data(), marks.data(), length);
  while (!walk.done()) {
    const ExactLine exact = FindExactLine(debug, walk.cursor());
    if (exact.found && exact.module >= 0 && exact.module < int(copied.size())) {
      const DebugModule& module = debug.ModuleTable[size_t(exact.module)];
      int32_t& counter = copied[size_t(exact.module)];
      if (!have_current || module.source_path != current_path) {
        have_current = true;
        current_path = module.source_path;
        source.Open(current_path);
        for (int32_t k = 0; source.is_open() && k < counter; ++k)
          if (!source.Read(source_line)) break;
      }
      if (counter < exact.line && source.is_open()) {
        for (int32_t k = counter; k < exact.line && source.Read(source_line); ++k) {
          text += ';';
          text += source_line;
          text += '\n';
          ++line;
        }
        counter = exact.line;
      }
    }
    const ListingStep step = walk.Next();
    if (step.instruction) debug.MixedMap.push_back({step.start, line});
    AppendListingLine(text, step.start, code.data() + step.start, step.count, step.text);
    text += '\n';
    ++line;
  }
  source.Close();
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace tarx
