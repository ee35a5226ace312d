// Reading an output-window line of the error file: "File <index> : ... LINE <n> ..." gives the
// project file's index and the source line (the number may carry a '#' and ends at a blank or
// ')'), which a double click opens.
#pragma once

#include <optional>
#include <string_view>

namespace tarx {

struct ErrorLocation {
  int file_index;  // zero-based index into the project's file list
  int line;        // 1-based source line
};

std::optional<ErrorLocation> ParseErrorLocation(std::string_view line);

}  // namespace tarx
