/*
 * Paints the editor margin's marker pictures with QPainter into transparent 13 x 13 pixmaps and
 * maps each drawn marker to its bitmap number. The breakpoint flag and any other value get an
 * empty pixmap and 0.
 */
#include "workbench/editor/margin_marks.h"

#include <QPainter>
#include <QPainterPath>

namespace tarx {
namespace {

constexpr int kSize = 13;

void Dot(QPainter& p, bool filled) {
  p.setPen(QPen(QColor(128, 0, 0), 1));
  p.setBrush(filled ? QBrush(QColor(220, 0, 0)) : Qt::NoBrush);
  p.drawEllipse(QRectF(1.5, 1.5, kSize - 3, kSize - 3));
  // An unfilled dot gets a second, inner outline, so the breakpoint on a line without code shows
  // as a thick ring.
  if (!filled) p.drawEllipse(QRectF(2.5, 2.5, kSize - 5, kSize - 5));
}

void Arrow(QPainter& p, const QColor& fill) {
  QPainterPath path;
  path.moveTo(1, 4);
  path.lineTo(6, 4);
  path.lineTo(6, 0.5);
  path.lineTo(12, 6.5);
  path.lineTo(6, 12.5);
  path.lineTo(6, 9);
  path.lineTo(1, 9);
  path.closeSubpath();
  p.setPen(QPen(QColor(0, 64, 0), 1));
  p.setBrush(fill);
  p.drawPath(path);
}

}  // namespace

QPixmap MarginMarkPixmap(MarginMarker marker) {
  QPixmap pixmap(kSize, kSize);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  switch (marker) {
    case kMarkBreakpoint: Dot(p, true); break;
    case kMarkBreakpointNoCode: Dot(p, false); break;
    case kMarkPc: Arrow(p, QColor(0, 192, 0)); break;
    // The arrow is painted over the filled dot, in yellow rather than green, so it stands out
    // against the red.
    case kMarkPcOnBreakpoint:
      Dot(p, true);
      Arrow(p, QColor(255, 255, 0));
      break;
    default: break;
  }
  return pixmap;
}

int BitmapNumberOf(MarginMarker marker) {
  switch (marker) {
    case kMarkBreakpoint: return 134;
    case kMarkBreakpointNoCode: return 163;
    case kMarkPc: return 133;
    case kMarkPcOnBreakpoint: return 135;
    default: return 0;
  }
}

}  // namespace tarx
