// CMainFrame: the Option menu's Select CPU, Set Emulator and Set Break, each through its dialog
// of the dialog library, and what their results change in the workbench.
#include <QApplication>

#include "dialoglib/library_loader.h"
#include "target/pod/pod_breakpoint_sync.h"
#include "target/pod/pod_station.h"
#include "workbench/frame/breakpoint_marks.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/dialog_library_exports.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {

// Devices of families 2 and 3 have no external memory bus.
bool HasExternalBus(const CpuParams& cpu) { return cpu.family != 2 && cpu.family != 3; }

// The options of fields 0-3, 5 and 6 take their new values. External data memory that moves
// between emulator and target must be read again; program memory that moves leaves nothing
// loaded.
void ApplyEmulatorOptions(CWorkbenchApp& app, CMainFrame& frame, const EmulatorSettings& chosen) {
  EmulatorSettings& s = app.settings.emulator;
  const bool ram_moved = s.extRamOnTarget != chosen.extRamOnTarget;
  const bool rom_moved = s.extRomOnTarget != chosen.extRomOnTarget;
  s.extRamOnTarget = chosen.extRamOnTarget;
  s.extRomOnTarget = chosen.extRomOnTarget;
  s.clockFromTarget = chosen.clockFromTarget;
  s.clockIndex = chosen.clockIndex;
  s.p36AsWr = chosen.p36AsWr;
  s.p37AsRd = chosen.p37AsRd;
  if (ram_moved) {
    app.machine->InvalidateXdataPages();
    frame.SendToDescendants(UM_UPDATE_STATE);
  }
  if (rom_moved) {
    app.image.CodeSize = 0;
    app.image.TargetRomLast = 0;
  }
}

}  // namespace

void CMainFrame::OnSelectCpu(int) {
  auto select = app_.library ? app_.library->Get<SelectCPUFunction>(ordinal::SelectCPU) : nullptr;
  if (!select) return;
  EmulatorSettings& s = app_.settings.emulator;
  int32_t index = s.cpuIndex;
  CpuParams chosen = app_.cpu_params;
  if (select(&chosen, &index) == 0) return;
  const bool changed = index != s.cpuIndex;
  s.cpuIndex = index;
  if (app_.library->GetCPUPara()(&app_.cpu_params, index) == 0) app_.cpu_params = chosen;
  if (!changed) return;
  if (!HasExternalBus(app_.cpu_params)) {
    EmulatorSettings without_bus = s;
    without_bus.p36AsWr = 0;
    without_bus.p37AsRd = 0;
    without_bus.extRamOnTarget = 1;
    without_bus.extRomOnTarget = 0;
    ApplyEmulatorOptions(app_, *this, without_bus);
  }
  SendToDescendants(UM_CPU_CHANGED);
}

void CMainFrame::OnSetEmulator(int) {
  auto set_emulator =
      app_.library ? app_.library->Get<dllSetEmulatorFunction>(ordinal::dllSetEmulator) : nullptr;
  if (!set_emulator) return;
  EmulatorSettings chosen = app_.settings.emulator;
  if (set_emulator(&chosen, HasExternalBus(app_.cpu_params) ? 1 : 0) == 0) return;
  // The pod takes the options with its next configuration, at the next start of the target.
  ApplyEmulatorOptions(app_, *this, chosen);
}

void CMainFrame::OnSetBreak(int) {
  auto set_break = app_.library
                       ? app_.library->Get<Dlg_SetBreakPointFunction>(ordinal::Dlg_SetBreakPoint)
                       : nullptr;
  if (!set_break) return;
  BreakpointMap& map = *app_.breakpoints;
  EmulatorSettings chosen = app_.settings.emulator;
  if (set_break(&chosen, map.bytes.data(), 0) == 0) return;
  int32_t* fields = app_.settings.emulator.Fields();
  for (int field = 7; field < EmulatorSettings::kFieldCount; ++field)
    fields[field] = chosen.Fields()[field];
  MarksFollowMap(*this);
  if (app_.run.OnlineMode.load() && app_.pod_station) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SendMarkedBreakpoints(app_.pod_station->protocol(), map, app_.run, app_.settings.emulator,
                          app_.image.CodeSize, app_.image.TargetRomLast, app_.reporter());
    QApplication::restoreOverrideCursor();
  }
  // Bit 7 is also run control's one-run stop mark, whose entries lose their breakpoint when the
  // run ends: a change the pod did not take must not stay marked.
  for (uint8_t& flags : map.bytes) flags &= uint8_t(~BreakpointMap::kTemporaryMark);
}

}  // namespace tarx
