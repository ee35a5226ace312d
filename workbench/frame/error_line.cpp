#include "workbench/frame/error_line.h"

namespace tarx {
namespace {

std::optional<int> ReadDecimal(std::string_view digits) {
  if (digits.empty()) return std::nullopt;
  int value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 100000000) return std::nullopt;
  }
  return value;
}

}  // namespace

std::optional<ErrorLocation> ParseErrorLocation(std::string_view line) {
  if (line.substr(0, 4) != "File" || line.size() < 6) return std::nullopt;
  // The index runs from position 5 to the next blank, which must come by position 30.
  size_t blank = line.find(' ', 5);
  if (blank == std::string_view::npos || blank > 30) return std::nullopt;
  std::optional<int> index = ReadDecimal(line.substr(5, blank - 5));
  if (!index) return std::nullopt;
  size_t word = line.find("LINE");
  if (word == std::string_view::npos) return std::nullopt;
  size_t start = word + 5;
  if (start >= line.size()) return std::nullopt;
  if (line[start] == '#') ++start;
  size_t end = start;
  while (end < line.size() && line[end] != ' ' && line[end] != ')') ++end;
  if (end - start > 30) return std::nullopt;
  std::optional<int> number = ReadDecimal(line.substr(start, end - start));
  if (!number) return std::nullopt;
  return ErrorLocation{*index, *number};
}

}  // namespace tarx
