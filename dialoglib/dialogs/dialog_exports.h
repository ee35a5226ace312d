// The dialog library's dialog exports of the project editor and the splash window, with C
// linkage as Fennix and Fennixc export them (ordinals 2 and 11). Like every export, they run on
// the caller's interface thread, keep no pointer to caller data and let no exception escape.
#pragma once

#include <cstdint>

#include "project/project_state.h"

extern "C" {

// Ordinal 2. The "Edit Project" dialog over the project's file list; on OK writes `work_dir`/ice.prj
// (the count, then one path per line) and stores the folder shown last as the project directory.
// 1 after OK with the file written; 0 after Cancel, when ice.prj cannot be created, or when the
// dialog cannot be shown.
int32_t EditProject(tarx::ProjectState* project, const char* work_dir);

// Ordinal 11. Shows the splash picture centred on the screen for five seconds and returns at
// once; a second call while it is shown does nothing.
void DllSplashWnd(void);

}  // extern "C"
