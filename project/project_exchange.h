// The project exchange file ice.prj in the program directory: the project editor hands the
// edited file list back through it (first line the count, then one full path per line).
#pragma once

#include <string>
#include <vector>

#include "project/project_state.h"

namespace tarx {

inline constexpr const char* kExchangeFileName = "ice.prj";

bool WriteExchangeFile(const std::string& program_directory,
                       const std::vector<std::string>& files);

// The Edit read-back: replaces the project's file list with the file's list. False (list
// unchanged) when the file cannot be opened. Lines longer than 255 characters are cut there.
bool ReadExchangeFile(const std::string& program_directory, ProjectState& project);

}  // namespace tarx
