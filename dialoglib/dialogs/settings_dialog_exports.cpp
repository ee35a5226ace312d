// Dlg_SetBreakPoint (ordinal 3), SelectCPU (ordinal 6) and dllSetEmulator (ordinal 8).
#include "dialoglib/dialogs/settings_dialog_exports.h"

#include <QApplication>

#include "dialoglib/cpu_table.h"
#include "dialoglib/dialogs/breakpoint_sheet.h"
#include "dialoglib/dialogs/dialog_look.h"
#include "dialoglib/dialogs/emulator_settings_dialog.h"
#include "dialoglib/dialogs/select_cpu_dialog.h"

extern "C" int32_t Dlg_SetBreakPoint(tarx::EmulatorSettings* settings, uint8_t* map,
                                     int32_t chinese_caption) {
  try {
    // Null pointers or no running QApplication return 0 before any dialog is built.
    if (!settings || !map || !QApplication::instance()) return 0;
    tarx::BreakpointSheet sheet(*settings, map, chinese_caption != 0, tarx::LibraryLanguage(),
                                tarx::CallerWindow());
    if (sheet.exec() != QDialog::Accepted) return 0;
    // The result starts as a copy of the caller's struct, so only the fields copied below can
    // change.
    tarx::EmulatorSettings result = *settings;
    int32_t* to = result.Fields();
    const int32_t* from = sheet.settings().Fields();
    // Fields 7 through 16 inclusive, ten values, are taken from the sheet through the Fields()
    // array view.
    for (int field = 7; field <= 16; ++field) to[field] = from[field];
    // The map is updated before *settings is written.
    tarx::ApplyBreakpointLists(sheet.lists(), map);
    *settings = result;
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t SelectCPU(tarx::CpuParams* params, int32_t* index) {
  try {
    if (!params || !index || !QApplication::instance()) return 0;
    tarx::SelectCpuDialog dialog(*index, tarx::LibraryLanguage(), tarx::CallerWindow());
    if (dialog.exec() != QDialog::Accepted) return 0;
    tarx::CpuParams chosen;
    // chosen_index() is -1 when no device was chosen; GetCpuParams then fails, and 0 is returned
    // with nothing written.
    if (!tarx::GetCpuParams(chosen, dialog.chosen_index())) return 0;
    *params = chosen;
    *index = dialog.chosen_index();
    // Both outputs are written only after GetCpuParams has succeeded.
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" int32_t dllSetEmulator(tarx::EmulatorSettings* settings, int32_t bus_available) {
  try {
    if (!settings || !QApplication::instance()) return 0;
    tarx::EmulatorSettingsDialog dialog(*settings, bus_available != 0, tarx::LibraryLanguage(),
                                        tarx::CallerWindow());
    if (dialog.exec() != QDialog::Accepted) return 0;
    const tarx::EmulatorSettings& chosen = dialog.settings();
    // Only these six fields are copied, so every other field of the caller's struct keeps its
    // value.
    settings->extRamOnTarget = chosen.extRamOnTarget;
    settings->extRomOnTarget = chosen.extRomOnTarget;
    settings->clockFromTarget = chosen.clockFromTarget;
    settings->clockIndex = chosen.clockIndex;
    settings->p36AsWr = chosen.p36AsWr;
    settings->p37AsRd = chosen.p37AsRd;
    return 1;
  } catch (...) {
    return 0;
  }
}
