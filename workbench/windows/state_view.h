// What the machine-state windows (registers, peripherals, bits, stack) share: their fixed-pitch
// font and its cell metrics, the value colours, and the handling of the two window messages
// they answer (UM_UPDATE_STATE re-reads the target; UM_CPU_CHANGED closes the window, which the
// user reopens for the new device).
#pragma once

#include <QColor>
#include <QFont>
#include <functional>

class QEvent;
class QWidget;

namespace tarx {

class CMainFrame;
class MachineState;

// Values that changed at the last stop, and the others.
inline const QColor kChangedValueColour(255, 0, 0);
inline const QColor kValueColour(0, 0, 255);

// "Courier New" (or the system's fixed-pitch face), cells about 7 pixels wide and 16 high.
QFont StateWindowFont(QFont::Weight weight);

struct CellMetrics {
  int character_width;  // the font's average character width
  int line_height;      // the font's height + 5
  int ascent;
};
CellMetrics CellMetricsOf(const QFont& font);

// Runs `on_update` for UM_UPDATE_STATE (with its wParam) and closes the view's child frame for
// UM_CPU_CHANGED; true when `event` was one of the two.
bool HandleStateMessage(QWidget& view, QEvent* event,
                        const std::function<void(long long wparam)>& on_update);

// Editing is allowed only while no run is in progress.
bool TargetIdle(CMainFrame& frame);

}  // namespace tarx
