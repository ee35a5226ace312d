// Reading and applying window placements (the placement texts' fields) on Qt windows. Show
// commands use the classic numbering: 1 normal, 2 minimised, 3 maximised.
#pragma once

#include <QRect>

#include "project/placement_text.h"

class QWidget;

namespace tarx {

inline constexpr uint32_t kShowNormal = 1, kShowMinimized = 2, kShowMaximized = 3;

bool IsMinimizedShow(uint32_t show_command);
QRect NormalRectOf(const WindowPlacementFields& p);
void SetNormalRect(WindowPlacementFields& p, const QRect& rect);

// The placement of a top-level window now; flags 2 when it is maximised.
WindowPlacementFields PlacementOfTopLevel(const QWidget* window);
// Applies a placement to a top-level window (normal rectangle, then maximised when recorded so).
void ApplyToTopLevel(QWidget* window, const WindowPlacementFields& p);

// The main window's rectangle when no placement is stored: three quarters of the screen's
// available area each way (never under 800x600 unless the screen is smaller), centred on it.
QRect DefaultMainWindowRect(const QRect& available);
// The size of a new child window without a stored placement: a source window takes about two
// thirds of the MDI area, a state window at least its own preferred size; never under 480x320
// for a source and 320x220 otherwise, and never larger than the area.
QSize DefaultChildSize(const QSize& area, const QSize& preferred, bool source_window);

}  // namespace tarx
