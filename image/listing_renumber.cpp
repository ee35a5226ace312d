// Old assembler line tables number the lines of the listing, which holds lines the source does
// not (include expansions and the like). The gaps in the listing's own line numbers say where.

#include "image/debug_info.h"
#include "image/input_file.h"
#include "image/line_table_fixes.h"
#include "image/source_files.h"

namespace tarx {

namespace {

bool ListingLeadChar(char c) {
  return (c >= '0' && c <= '9') || c == ' ' || c == '-' || (c >= 'A' && c <= 'F');
}

// The listing's line number of one line, or -1 when the line carries none.
int ListingLineNumber(const std::string& line) {
  if (line.size() <= 24) return -1;
  for (int i = 0; i < 5; ++i)
    if (!ListingLeadChar(line[size_t(i)])) return -1;
  int blank = -1;
  for (int i = 23; i >= 0; --i)
    if (line[size_t(i)] == ' ') {
      blank = i;
      break;
    }
  if (blank <= 14 || blank == 23) return -1;
  int value = 0;
  for (int i = blank + 1; i <= 23; ++i) {
    const char c = line[size_t(i)];
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

std::vector<ListingGap> ListingGaps(const std::string& text) {
  std::vector<ListingGap> gaps;
  int32_t previous = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    end = end == std::string::npos ? text.size() : end + 1;  // the line end is counted
    std::string line = text.substr(pos, end - pos);
    // Read as text: a CR LF line end counts as one character.
    if (line.size() >= 2 && line[line.size() - 2] == '\r' && line.back() == '\n')
      line.erase(line.size() - 2, 1);
    const int n = ListingLineNumber(line);
    pos = end;
    if (n < 0) continue;
    if (n - previous > 1) gaps.push_back({previous, n, n - previous - 1});
    previous = n;
  }
  return gaps;
}

void ApplyListingGaps(const std::vector<ListingGap>& gaps, std::vector<int32_t>& lines,
                      std::vector<int32_t>& addresses) {
  const size_t count = lines.size();
  std::vector<bool> deleted(count, false);
  size_t pos = 0;
  for (const ListingGap& gap : gaps) {
    bool first = true;
    for (; pos < count && lines[pos] < gap.to; ++pos) {
      if (lines[pos] <= gap.from) continue;
      if (first) {
        lines[pos] = gap.from;
        first = false;
      } else {
        deleted[pos] = true;
      }
    }
  }
  size_t kept = 0;
  for (size_t i = 0; i < count; ++i) {
    if (deleted[i]) continue;
    lines[kept] = lines[i];
    addresses[kept] = addresses[i];
    ++kept;
  }
  lines.resize(kept);
  addresses.resize(kept);

  int32_t lowered = 0;
  pos = 0;
  for (size_t k = 0; k < gaps.size(); ++k) {
    lowered += gaps[k].size;
    const int32_t limit = k + 1 < gaps.size() ? gaps[k + 1].from : 0x0FFFFFFF;
    for (; pos < kept && lines[pos] <= limit; ++pos)
      if (lines[pos] >= gaps[k].to) lines[pos] -= lowered;
  }
}

void RenumberFromListing(DebugModule& module, const std::string& omf_path,
                         const SourceSearchPlaces& places) {
  const SplitName name = SplitFileName(module.name);
  std::string recorded = module.name;
  for (char& c : recorded)
    if (c == '\\') c = '/';
  if (!name.HasOwnPlace()) recorded = SourceDirectoryOf(omf_path) + recorded;
  const std::string found = FindSourceFile(recorded, omf_path, places);
  if (found.empty()) return;
  std::string text;
  if (ReadInputFile(found, kMaxTextFileSize, text) != InputFileStatus::kOk) return;
  ApplyListingGaps(ListingGaps(text), module.line_numbers, module.line_addresses);
}

}  // namespace tarx
