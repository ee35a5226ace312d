#include "workbench/frame/cycles_pane.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

#include "workbench/frame/command_ids.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

CyclesPane::CyclesPane(CMainFrame& frame, QWidget* parent)
    : QLabel(parent), frame_(frame), timer_(new QTimer(this)) {
  setObjectName(QStringLiteral("paneCycles"));
  timer_->setInterval(kRefreshMs);
  connect(timer_, &QTimer::timeout, this, [this] { Refresh(); });
  timer_->start();
  Refresh();
}

void CyclesPane::set_clock_mhz(double mhz) {
  clock_mhz_ = mhz;
  Refresh();
}

void CyclesPane::Refresh() {
  CWorkbenchApp& app = frame_.app();
  QString text;
  if (!app.machine) {
    text.clear();
  } else if (app.run.OnlineMode.load()) {
    text = QStringLiteral("No cycle count on the pod");
  } else {
    const MachineState& m = *app.machine;
    // While the worker runs the machine state is its own; it publishes the count as it goes.
    const bool running = app.run.RunState.load() != kIdle;
    const uint64_t total = running ? app.run.RunningCycles.load(std::memory_order_relaxed)
                                   : m.Peripherals.cycles;
    const uint64_t lap = total >= m.StopwatchBase ? total - m.StopwatchBase : 0;
    text = QStringLiteral("Cycles %1 (%2)   Stopwatch %3 (%4)")
               .arg(total)
               .arg(QString::fromStdString(FormatCycleTime(total, clock_mhz_)))
               .arg(lap)
               .arg(QString::fromStdString(FormatCycleTime(lap, clock_mhz_)));
  }
  if (text != this->text()) setText(text);
  const QString tip =
      QStringLiteral("Machine cycles since reset and since the stopwatch was reset, at %1. "
                     "Right-click to reset the stopwatch or set the clock frequency.")
          .arg(QString::fromStdString(FormatClock(clock_mhz_)));
  if (tip != toolTip()) setToolTip(tip);
}

void CyclesPane::contextMenuEvent(QContextMenuEvent* event) {
  frame_.UpdateCommands();
  QMenu menu(this);
  for (int id : {cmd::kResetStopwatch, cmd::kClockFrequency, cmd::kSimulatePeripherals})
    if (QAction* action = frame_.action(id)) menu.addAction(action);
  menu.exec(event->globalPos());
}

}  // namespace tarx
