// CyclesPane: the status-bar pane of the simulator's cycle counter. It shows the machine cycles
// since reset and since the stopwatch was last reset, each with its time at the clock frequency
// the user set. It reads the machine state when the target stops (run control's state update)
// and, while a run goes on, the count the simulator publishes, every kRefreshMs. Its context menu
// holds Reset Stopwatch, Clock Frequency... and Simulate Peripherals.
#pragma once

#include <QLabel>

#include "target/core/cycle_time.h"

class QTimer;

namespace tarx {

class CMainFrame;

class CyclesPane : public QLabel {
 public:
  static constexpr int kRefreshMs = 250;

  explicit CyclesPane(CMainFrame& frame, QWidget* parent = nullptr);

  double clock_mhz() const { return clock_mhz_; }
  void set_clock_mhz(double mhz);
  // Reads the counter again.
  void Refresh();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  CMainFrame& frame_;
  QTimer* timer_;
  double clock_mhz_ = kDefaultClockMhz;
};

}  // namespace tarx
