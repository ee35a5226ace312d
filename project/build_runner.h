// Build Project (Ctrl+F7). Step 1 writes the build script D+N+".sh" (D the project file's
// directory, N its name), runs it with /bin/sh in D and waits. Step 2 scans the listings into
// error51.txt, reports in the output window and, when nothing failed, loads D+N+".omf",
// regenerates the listings, rebinds the editors, checks the size and downloads to a pod.
#pragma once

#include <string>

#include "project/build_host.h"
#include "project/output_events.h"
#include "project/project_file.h"
#include "project/settings.h"

namespace tarx {

struct BuildContext {
  ProjectContext& project;
  Settings& settings;
  BuildHost& host;
  OutputEventSink& output;
};

inline constexpr const char* kNeedProjectQuestion =
    "This build command requires a active project. Would you like  to create a default project "
    "file?";
inline constexpr const char* kFileCreateError = "File create error.";
inline constexpr const char* kNoFileInProject = "No file in project. ";
inline constexpr const char* kErrorTypeFile = "There is a error type file in project.";
inline constexpr const char* kCantFindEmulator = "Can't find emulater.";
inline constexpr const char* kCodeTooLargeMessage =
    "Code size is larger than  internal programe rom's. ";

// Step 1. True when the script was run (step 2 is due), false when the build stopped before.
bool BuildStep1(BuildContext& context);

// Step 2. True when the module was loaded.
bool BuildStep2(BuildContext& context);

// Step 1, then step 2 when the script ran (the terminal front end's build).
bool BuildProject(BuildContext& context);

// The script's path for a project path: D + N + ".sh".
std::string BuildScriptPath(const std::string& project_path);

// Runs `/bin/sh script` with `directory` as working directory and waits for it. Its standard
// input, output and error are /dev/null. False when it could not be started.
bool RunScript(const std::string& script_path, const std::string& directory);

// The "Build ..." menu text: N + ".omf" for an open project, else the active source's name with
// ".omf", cut to 20 characters; "Build     Ctrl+F7" when `enabled` is false.
std::string BuildMenuText(const ProjectState& project, const std::string& active_source,
                          bool enabled);

}  // namespace tarx
