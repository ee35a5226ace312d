// The dialog library's exports of the device, emulator and breakpoint settings dialogs, with C
// linkage as Fennix and Fennixc export them (ordinals 3, 6 and 8). Like every export they run
// modally on the caller's interface thread, keep no pointer to caller data, let no exception
// escape, and write back only after OK.
#pragma once

#include <cstdint>

#include "target/core/cpu_params.h"
#include "target/pod/emulator_settings.h"

extern "C" {

// Ordinal 3. The "Set Break" sheet over fields 7 to 16 of `settings` and the 65536-byte
// breakpoint map. After OK the fields are written back and the map holds the sheet's lists;
// every address whose breakpoint was added or removed carries bit 7. `chinese_caption` nonzero
// gives the caption "设置中断", zero "Set Break". 1 after OK, else 0 with nothing changed.
int32_t Dlg_SetBreakPoint(tarx::EmulatorSettings* settings, uint8_t* map,
                          int32_t chinese_caption);

// Ordinal 6. The "Select CPU" dialog with device *index preselected. After OK stores the chosen
// device into *index, fills `params` for it and returns 1; after Cancel, or OK with no device
// chosen (an index outside 0..14 preselects none), returns 0 and changes neither.
int32_t SelectCPU(tarx::CpuParams* params, int32_t* index);

// Ordinal 8. The "Set Emulater" dialog over fields 0 to 3, 5 and 6 of `settings`;
// `bus_available` is 0 for a device without external memory bus, which forces the bus options
// off. After OK those fields are written back (1); after Cancel nothing changes (0).
int32_t dllSetEmulator(tarx::EmulatorSettings* settings, int32_t bus_available);

}  // extern "C"
