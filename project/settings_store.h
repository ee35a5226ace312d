// ice.ini: the settings record followed by the window restore list. Read once at start,
// written once at exit.
#pragma once

#include <string>

#include "project/project_state.h"
#include "project/settings.h"
#include "project/window_restore_list.h"
#include "target/core/reporter.h"

namespace tarx {

inline constexpr const char* kSettingsFileName = "ice.ini";

// Fills the settings, the restore list and the last project path (project.path) from
// program_directory/ice.ini, or sets the defaults when it is missing or shorter than the
// settings record. A window entry with a length outside 1..255 drops the whole restore list.
// The default tool paths are tool_directory (the program directory when empty).
void LoadSettings(const std::string& program_directory, Settings& settings,
                  WindowRestoreList& windows, ProjectState& project,
                  const std::string& tool_directory = {});

// Writes program_directory/ice.ini (replacing it only once every byte is written). On failure
// shows "File open error." and returns false.
bool SaveSettings(const std::string& program_directory, const Settings& settings,
                  const WindowRestoreList& windows, const ProjectState& project,
                  Reporter& reporter);

// Removes one trailing '/' (the Environment dialog's rule for the six paths).
std::string WithoutTrailingSlash(std::string path);

}  // namespace tarx
