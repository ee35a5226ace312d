// StatusIndicator: the small panel at the front of the Standard toolbar that reads "  Ready   "
// in blue while the target is idle and blinks "  Run... " in red while it runs.
#pragma once

#include <QWidget>
#include <functional>

class QTimer;

namespace tarx {

class StatusIndicator : public QWidget {
 public:
  // `run_state` reads RunState (-1 idle).
  StatusIndicator(std::function<int()> run_state, QWidget* parent = nullptr);

  // What the panel shows right now: "  Ready   ", "  Run... " or ten blanks.
  QString text() const { return text_; }
  QColor color() const { return color_; }
  // One 500 ms tick (public so tests can drive the blink without waiting).
  void Tick();

 protected:
  void paintEvent(QPaintEvent* event) override;
  QSize sizeHint() const override { return QSize(70, 25); }

 private:
  std::function<int()> run_state_;
  QTimer* timer_;
  QString text_;
  QColor color_;
  bool ready_drawn_ = false;
  bool blink_on_ = false;
};

}  // namespace tarx
