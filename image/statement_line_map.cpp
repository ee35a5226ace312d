// PL/M-51 line tables hold statement numbers; the source is read to turn them into lines.
#include <cstdio>
#include <memory>

#include "image/debug_info.h"
#include "image/input_file.h"
#include "image/line_table_fixes.h"
#include "image/source_files.h"

namespace tarx {

namespace {

constexpr size_t kMaxRead = 997;  // characters per read of a line
constexpr int kMaxIncludeDepth = 32;

struct MapBuilder {
  const std::string& omf_path;
  const SourceSearchPlaces& places;
  std::vector<uint16_t>& map;
  bool comment = false;

  bool Process(const std::string& path, int outer_line, int depth);
};

// The include name's drive and directory when it has them, else the including file's. A
// relative directory counts from the OMF file's directory, where the tool chain ran.
std::string IncludePath(const std::string& include_name, const std::string& including_path,
                        const std::string& omf_path) {
  const SplitName name = SplitFileName(include_name);
  if (name.file.empty() && name.extension.empty()) return {};
  std::string place;
  if (name.HasOwnPlace()) place = name.drive + name.directory;
  else if (!name.directory.empty()) place = SourceDirectoryOf(omf_path) + name.directory;
  else place = SourceDirectoryOf(including_path);
  return place + name.file + name.extension;
}

bool MapBuilder::Process(const std::string& path, int outer_line, int depth) {
  if (depth > kMaxIncludeDepth) return false;  // an include that includes itself
  std::string text;
  if (ReadInputFile(path, kMaxTextFileSize, text) != InputFileStatus::kOk) return false;
  size_t pos = 0;
  int line_number = 0;
  while (pos < text.size()) {
    // One read: up to the line end or kMaxRead characters.
    size_t end = text.find('\n', pos);
    const bool has_end = end != std::string::npos && end - pos < kMaxRead;
    if (!has_end) end = std::min(text.size(), pos + kMaxRead);
    else ++end;
    if (!has_end && end == text.size()) break;  // a final line without a line end
    std::string line = LowerAscii(text.substr(pos, end - pos));
    pos = end;
    ++line_number;
    const int entered = outer_line > 0 ? outer_line : line_number;

    size_t scan = 0;
    if (comment) {
      const size_t close = line.find("*/");
      if (close == std::string::npos) continue;
      comment = false;
      scan = close;
    }
    const size_t include = line.find("$include", scan);
    if (include != std::string::npos) {
      const size_t open = line.find('(', include);
      if (open == std::string::npos) return false;
      size_t close = line.find(')', open + 1);
      if (close == std::string::npos) close = line.size();
      std::string name = line.substr(open + 1, std::min<size_t>(close - open - 1, 255));
      auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
      while (!name.empty() && blank(name.back())) name.pop_back();
      while (!name.empty() && blank(name.front())) name.erase(0, 1);
      comment = false;
      const std::string formed = IncludePath(name, path, omf_path);
      if (formed.empty()) return false;
      const std::string found = FindSourceFile(formed, omf_path, places);
      if (found.empty() || !Process(found, entered, depth + 1)) return false;
      continue;
    }
    bool statement = false;
    for (size_t i = scan; i < line.size(); ++i) {
      if (line[i] == '\'') {
        const size_t quote = line.find('\'', i + 1);
        if (quote == std::string::npos) break;
        i = quote;
      } else if (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '*') {
        comment = true;
        const size_t close = line.find("*/", i + 2);
        if (close == std::string::npos) break;
        comment = false;
        i = close + 1;
      } else if (line[i] == ';') {
        statement = true;
      }
    }
    if (statement) map.push_back(uint16_t(entered));
  }
  return true;
}

}  // namespace

bool BuildStatementLineMap(const std::string& path, const std::string& omf_path,
                           const SourceSearchPlaces& places, std::vector<uint16_t>& map) {
  map.clear();
  const std::string found = FindSourceFile(path, omf_path, places);
  if (found.empty()) return false;
  MapBuilder builder{omf_path, places, map};
  if (builder.Process(found, 0, 0)) return true;
  map.clear();
  return false;
}

bool NormalizeStatementLines(DebugModule& module, const std::string& omf_path,
                             const SourceSearchPlaces& places) {
  // Entry r goes when its address is not below the next one's (the next entry is always the
  // original successor, as only r itself is removed).
  std::vector<int32_t>& lines = module.line_numbers;
  std::vector<int32_t>& addresses = module.line_addresses;
  size_t kept = 0;
  for (size_t r = 0; r < addresses.size(); ++r) {
    if (r + 1 < addresses.size() && addresses[r] >= addresses[r + 1]) continue;
    lines[kept] = lines[r];
    addresses[kept] = addresses[r];
    ++kept;
  }
  lines.resize(kept);
  addresses.resize(kept);

  std::vector<uint16_t> map;
  const std::string source = SourceDirectoryOf(omf_path) + module.name + ".plm";
  if (!BuildStatementLineMap(source, omf_path, places, map)) return false;
  for (int32_t& n : lines)
    if (n > 0 && size_t(n) <= map.size()) n = map[size_t(n) - 1];
  return true;
}

}  // namespace tarx
