// The signatures of the dialog library's dialog exports the workbench binds by ordinal.
#pragma once

#include <cstdint>

#include "project/project_state.h"

namespace tarx {

// Ordinal 2: the project editor; 1 after OK (ice.prj written in work_dir), else 0.
using EditProjectFunction = int32_t (*)(ProjectState* project, const char* work_dir);
// Ordinal 4: the memory views' Locate; 1 after OK with *address set, else 0.
using DataLocateFunction = int32_t (*)(int32_t* address);
// Ordinal 5: the memory views' Search; 1 after OK with the pattern in `text` (33 bytes), else 0.
using DataSearchFunction = int32_t (*)(char* text);
// Ordinal 11: the splash window (returns at once).
using DllSplashWndFunction = void (*)();

}  // namespace tarx
