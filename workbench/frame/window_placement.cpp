/*
 * Converts between Qt top-level windows and the placement record's fields: a normal rectangle kept
 * as left, top, right and bottom edges, a show command and a restore-to-maximised flag.
 * PlacementOfTopLevel reads a window into the fields and ApplyToTopLevel writes them back. Both go
 * through NormalRectOf and SetNormalRect, so right and bottom always mean one past the last pixel.
 * The two Default functions size windows that have no stored placement.
 */
#include "workbench/frame/window_placement.h"

#include <QWidget>
#include <algorithm>

namespace tarx {

bool IsMinimizedShow(uint32_t show_command) {
  // SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE
  return show_command == 2 || show_command == 6 || show_command == 7;
}

QRect NormalRectOf(const WindowPlacementFields& p) {
  // Right and bottom are exclusive edges, so their differences are the size; for example, left 10
  // and right 110 give a width of 100.
  return QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

void SetNormalRect(WindowPlacementFields& p, const QRect& rect) {
  p.left = rect.left();
  p.top = rect.top();
  // Uses left plus width rather than QRect::right(), which is one less, so a round trip through
  // NormalRectOf gives back the same rectangle.
  p.right = rect.left() + rect.width();
  p.bottom = rect.top() + rect.height();
}

WindowPlacementFields PlacementOfTopLevel(const QWidget* window) {
  WindowPlacementFields p;
  const bool maximized = window->isMaximized();
  p.flags = maximized ? kPlacementRestoreToMaximized : 0;
  p.showCommand = window->isMinimized() ? kShowMinimized
                  : maximized           ? kShowMaximized
                                        : kShowNormal;
  p.minX = p.minY = p.maxX = p.maxY = -1;
  QRect normal = window->normalGeometry();
  // When the window has no valid normal geometry, its current geometry is recorded instead.
  if (!normal.isValid()) normal = window->geometry();
  SetNormalRect(p, normal);
  return p;
}

void ApplyToTopLevel(QWidget* window, const WindowPlacementFields& p) {
  QRect rect = NormalRectOf(p);
  // An empty or inverted stored rectangle leaves the geometry as it is, but the maximised state
  // below is still applied.
  if (rect.width() > 0 && rect.height() > 0) window->setGeometry(rect);
  if (p.showCommand == kShowMaximized || (p.flags & kPlacementRestoreToMaximized))
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

QRect DefaultMainWindowRect(const QRect& available) {
  // On a 1920x1080 area this gives 1440x810. On 1024x600 it gives max(800, 768) = 800 wide and
  // min(600, max(600, 450)) = 600 high.
  const int width = std::min(available.width(), std::max(800, available.width() * 3 / 4));
  const int height = std::min(available.height(), std::max(600, available.height() * 3 / 4));
  QRect rect(0, 0, width, height);
  rect.moveCenter(available.center());
  return rect;
}

QSize DefaultChildSize(const QSize& area, const QSize& preferred, bool source_window) {
  const QSize least = source_window ? QSize(480, 320) : QSize(320, 220);
  QSize size = source_window ? QSize(area.width() * 2 / 3, area.height() * 2 / 3) : preferred;
  size = size.expandedTo(least);
  // For example, a source window in a 600x300 area: two thirds is 400x200, which is expanded to
  // 480x320 and then bounded to 480x300. An empty area bounds nothing.
  if (area.width() > 0 && area.height() > 0) size = size.boundedTo(area);
  return size;
}

}  // namespace tarx
