#include "workbench/frame/window_placement.h"

#include <QWidget>

namespace tarx {

bool IsMinimizedShow(uint32_t show_command) {
  // SW_SHOWMINIMIZED, SW_MINIMIZE, SW_SHOWMINNOACTIVE
  return show_command == 2 || show_command == 6 || show_command == 7;
}

QRect NormalRectOf(const WindowPlacementFields& p) {
  return QRect(p.left, p.top, p.right - p.left, p.bottom - p.top);
}

void SetNormalRect(WindowPlacementFields& p, const QRect& rect) {
  p.left = rect.left();
  p.top = rect.top();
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
  if (!normal.isValid()) normal = window->geometry();
  SetNormalRect(p, normal);
  return p;
}

void ApplyToTopLevel(QWidget* window, const WindowPlacementFields& p) {
  QRect rect = NormalRectOf(p);
  if (rect.width() > 0 && rect.height() > 0) window->setGeometry(rect);
  if (p.showCommand == kShowMaximized || (p.flags & kPlacementRestoreToMaximized))
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
}

}  // namespace tarx
