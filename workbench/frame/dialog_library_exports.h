// The signatures of the dialog library's dialog exports the workbench binds by ordinal.
#pragma once

#include <cstdint>

#include "project/project_state.h"
#include "target/core/cpu_params.h"
#include "target/pod/emulator_settings.h"

namespace tarx {

// Ordinal 2: the project editor; 1 after OK (ice.prj written in work_dir), else 0.
using EditProjectFunction = int32_t (*)(ProjectState* project, const char* work_dir);
// Ordinal 3: the breakpoint sheet over fields 7-16 and the 65536-byte map; 1 after OK.
using Dlg_SetBreakPointFunction = int32_t (*)(EmulatorSettings* settings, uint8_t* map,
                                              int32_t chinese_caption);
// Ordinal 4: the memory views' Locate; 1 after OK with *address set, else 0.
using DataLocateFunction = int32_t (*)(int32_t* address);
// Ordinal 5: the memory views' Search; 1 after OK with the pattern in `text` (33 bytes), else 0.
using DataSearchFunction = int32_t (*)(char* text);
// Ordinal 6: device selection; 1 after OK with *index and the record set.
using SelectCPUFunction = int32_t (*)(CpuParams* params, int32_t* index);
// Ordinal 8: the emulator options (fields 0-3, 5, 6); 1 after OK.
using dllSetEmulatorFunction = int32_t (*)(EmulatorSettings* settings, int32_t bus_available);
// Ordinal 11: the splash window (returns at once).
using DllSplashWndFunction = void (*)();

}  // namespace tarx
