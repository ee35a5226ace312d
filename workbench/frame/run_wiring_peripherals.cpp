// The simulator's peripheral model in the workbench: Simulate Peripherals (Option menu), Reset
// Stopwatch (Run menu) and Clock Frequency... (Option menu). The settings live in the profile's
// "Peripherals" section: "Simulate" (1/0) and "ClockMHz" (the oscillator in MHz).
#include <QInputDialog>

#include "target/core/cycle_time.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/cycles_pane.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/run_wiring.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {

const QString kSection = QStringLiteral("Peripherals");
const QString kSimulateKey = QStringLiteral("Simulate");
const QString kClockKey = QStringLiteral("ClockMHz");
constexpr double kMinimumClockMhz = 0.001, kMaximumClockMhz = 1000;

}  // namespace

void WorkbenchRunWiring::InstallPeripheralCommands() {
  AppProfile& profile = app_.profile();
  app_.machine->SimulatePeripherals = profile.GetString(kSection, kSimulateKey) == QStringLiteral("1");
  bool ok = false;
  const double clock = profile.GetString(kSection, kClockKey).toDouble(&ok);
  if (CyclesPane* pane = frame_.cyclesPane())
    pane->set_clock_mhz(ok && clock >= kMinimumClockMhz && clock <= kMaximumClockMhz
                            ? clock
                            : kDefaultClockMhz);

  app_.core_commands[cmd::kSimulatePeripherals] = [this] {
    // The rule keeps this to the simulator at rest: the worker reads the setting as it starts.
    MachineState& m = *app_.machine;
    m.SimulatePeripherals = !m.SimulatePeripherals;
    app_.profile().WriteString(kSection, kSimulateKey,
                               m.SimulatePeripherals ? QStringLiteral("1") : QStringLiteral("0"));
  };
  app_.core_commands[cmd::kResetStopwatch] = [this] {
    app_.machine->StopwatchBase = app_.machine->Peripherals.cycles;
    if (CyclesPane* pane = frame_.cyclesPane()) pane->Refresh();
  };
  app_.core_commands[cmd::kClockFrequency] = [this] { AskClockFrequency(); };
}

void WorkbenchRunWiring::AskClockFrequency() {
  CyclesPane* pane = frame_.cyclesPane();
  if (!pane) return;
  QInputDialog dialog(&frame_);
  dialog.setObjectName(QStringLiteral("ClockFrequency"));
  dialog.setWindowTitle(QStringLiteral("Clock Frequency"));
  dialog.setLabelText(QStringLiteral("Oscillator frequency for the cycle times (MHz):"));
  dialog.setInputMode(QInputDialog::DoubleInput);
  dialog.setDoubleRange(kMinimumClockMhz, kMaximumClockMhz);
  dialog.setDoubleDecimals(4);
  dialog.setDoubleValue(pane->clock_mhz());
  if (dialog.exec() != QDialog::Accepted) return;
  const double mhz = dialog.doubleValue();
  pane->set_clock_mhz(mhz);
  app_.profile().WriteString(kSection, kClockKey, QString::number(mhz, 'g', 10));
}

}  // namespace tarx
