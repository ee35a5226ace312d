// The listing scan of a finished build: every source's listing is searched for "*** ERROR" and
// "*** WARNING" lines, which are collected into error51.txt in the program directory.
#pragma once

#include <string>

#include "project/project_state.h"
#include "project/settings.h"
#include "target/core/reporter.h"

namespace tarx {

inline constexpr const char* kErrorFileName = "error51.txt";
inline constexpr const char* kLinkOutputFileName = "L51out.txt";
inline constexpr const char* kMissingToolLine =
    "Can't find compiler files(A51.EXE or PLM51.EXE or C51.EXE).";

// Returns the number of errors (a missing tool or listing counts as one). When error51.txt
// cannot be created it shows "File open error." and returns 1.
int ScanListings(const ProjectState& project, const Settings& settings,
                 const std::string& program_directory, Reporter& reporter);

}  // namespace tarx
