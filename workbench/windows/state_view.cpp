#include "workbench/windows/state_view.h"

#include <QFontMetrics>
#include <QMdiSubWindow>
#include <QWidget>
#include <cmath>

#include "workbench/frame/custom_messages.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {
constexpr int kCellHeight = 16;  // pixels from the top of the tallest letter to the lowest
constexpr int kCellWidth = 7;
constexpr int kLineGap = 5;
}  // namespace

QFont StateWindowFont(QFont::Weight weight) {
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setWeight(weight);
  // The largest size whose cells are at most 16 pixels high, then narrowed to 7 pixels wide
  // where the face is broader than that.
  for (int size = kCellHeight; size > 6; --size) {
    font.setPixelSize(size);
    if (QFontMetrics(font).height() <= kCellHeight) break;
  }
  const int width = QFontMetrics(font).averageCharWidth();
  if (width > kCellWidth)
    font.setStretch(int(std::lround(100.0 * kCellWidth / width)));
  return font;
}

CellMetrics CellMetricsOf(const QFont& font) {
  const QFontMetrics metrics(font);
  return {std::max(1, metrics.averageCharWidth()), metrics.height() + kLineGap, metrics.ascent()};
}

bool HandleStateMessage(QWidget& view, QEvent* event,
                        const std::function<void(long long)>& on_update) {
  if (!IsUserMessage(event)) return false;
  auto* message = static_cast<UserMessage*>(event);
  switch (message->message()) {
    case UM_UPDATE_STATE:
      on_update(message->wParam);
      message->result = 1;
      return true;
    case UM_CPU_CHANGED:
      for (QWidget* w = view.parentWidget(); w; w = w->parentWidget())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(w)) {
          frame->close();
          break;
        }
      message->result = 1;
      return true;
    default:
      return false;
  }
}

bool TargetIdle(CMainFrame& frame) { return frame.app().run.RunState.load() == -1; }

}  // namespace tarx
