// The signatures of the dialog library's dialog exports the workbench binds by ordinal.
#pragma once

#include <cstdint>

#include "project/project_state.h"

namespace tarx {

// Ordinal 2: the project editor; 1 after OK (ice.prj written in work_dir), else 0.
using EditProjectFunction = int32_t (*)(ProjectState* project, const char* work_dir);
// Ordinal 11: the splash window (returns at once).
using DllSplashWndFunction = void (*)();

}  // namespace tarx
