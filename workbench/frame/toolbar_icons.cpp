// Each icon is drawn on a 32 x 32 canvas; QIcon scales it for the toolbar.
#include "workbench/frame/toolbar_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

#include "workbench/frame/command_ids.h"

namespace tarx {
namespace {

// Shared palette: kInk draws outlines and text, kPaper fills pages, and the others colour the
// command marks.
const QColor kInk(40, 40, 48);
const QColor kPaper(250, 250, 245);
const QColor kBlue(30, 90, 200);
const QColor kGreen(20, 150, 60);
const QColor kRed(200, 30, 30);
const QColor kAmber(220, 160, 30);

// The callback paints onto a transparent, antialiased pixmap, so any pixel it leaves untouched
// stays transparent in the icon.
QIcon Draw(const std::function<void(QPainter&)>& paint) {
  QPixmap pixmap(32, 32);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  paint(p);
  return QIcon(pixmap);
}

// Outlines a sheet whose top-right corner is cut off 6 px diagonally. With QRectF(7, 3, 18, 26)
// the right edge is 25, so the cut runs from (19, 3) to (25, 9).
void Page(QPainter& p, QRectF r) {
  QPainterPath path;
  path.moveTo(r.left(), r.top());
  path.lineTo(r.right() - 6, r.top());
  path.lineTo(r.right(), r.top() + 6);
  path.lineTo(r.right(), r.bottom());
  path.lineTo(r.left(), r.bottom());
  path.closeSubpath();
  p.setPen(QPen(kInk, 1.6));
  p.setBrush(kPaper);
  p.drawPath(path);
  p.drawLine(QPointF(r.right() - 6, r.top()), QPointF(r.right() - 6, r.top() + 6));
  p.drawLine(QPointF(r.right() - 6, r.top() + 6), QPointF(r.right(), r.top() + 6));
}

// Draws the shaft, then the head: a copy of the line pointing back from the tip is cut to 7 px and
// turned 35 degrees each way, giving two barbs 70 degrees apart.
void Arrow(QPainter& p, QPointF from, QPointF to, QColor color, double width = 3) {
  p.setPen(QPen(color, width, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  QLineF line(to, from);
  QLineF a = line, b = line;
  a.setLength(7);
  b.setLength(7);
  a.setAngle(line.angle() + 35);
  b.setAngle(line.angle() - 35);
  p.drawLine(a);
  p.drawLine(b);
}

void CurvedArrow(QPainter& p, bool left, QColor color) {
  p.setPen(QPen(color, 3.2, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  QRectF arc(7, 9, 18, 16);
  // Qt arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. The left
  // arc starts at 0 and sweeps 200 degrees over the top to just past nine o'clock; the right one
  // starts at 180 and sweeps -200 to just past three o'clock.
  p.drawArc(arc, left ? 0 * 16 : 180 * 16, left ? 200 * 16 : -200 * 16);
  // The arc box spans x 7 to 25, so the tip sits on the side where the arc ends, and the short
  // arrow there points down.
  QPointF tip = left ? QPointF(7, 18) : QPointF(25, 18);
  Arrow(p, QPointF(tip.x(), tip.y() - 1), QPointF(tip.x(), tip.y() + 4), color, 3.2);
}

// A lens of radius 7 around center, with a thick handle running down-right from (5, 5) to (11, 11)
// off it.
void Magnifier(QPainter& p, QPointF center) {
  p.setPen(QPen(kInk, 2.6));
  p.setBrush(QColor(200, 225, 250));
  p.drawEllipse(center, 7, 7);
  p.setPen(QPen(kInk, 4, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(center + QPointF(5, 5), center + QPointF(11, 11));
}

// Four horizontal 11 px lines at x 18 to 29, y 8 to 26, shared by the three forward stepping icons
// that draw arrows beside them.
void Braces(QPainter& p) {
  p.setPen(QPen(kInk, 2));
  for (int y : {8, 14, 20, 26}) p.drawLine(18, y, 29, y);
}

void Dot(QPainter& p, QPointF c, double r, QColor color) {
  p.setPen(QPen(color.darker(140), 1.5));
  p.setBrush(color);
  p.drawEllipse(c, r, r);
}

void Triangle(QPainter& p, double x, QColor color) {
  // Points right, 16 px wide and 20 px tall, starting at x. Run draws two at x 2 and 14, so the
  // first tip at 18 overlaps the second by 4 px.
  QPolygonF tri({QPointF(x, 6), QPointF(x + 16, 16), QPointF(x, 26)});
  p.setPen(QPen(color.darker(140), 1.5));
  p.setBrush(color);
  p.drawPolygon(tri);
}

// The backward commands wear their forward command's picture mirrored.
QIcon Mirrored(const QIcon& icon) {
  // Takes the 32 x 32 pixmap and flips it horizontally with a scale of -1 on x.
  return QIcon(icon.pixmap(32, 32).transformed(QTransform().scale(-1, 1)));
}

}  // namespace

QIcon CommandIcon(int id) {
  // An id without a case, including any unknown id, falls to the default and gets a null QIcon.
  switch (id) {
    case cmd::kNewFile: return Draw([](QPainter& p) { Page(p, QRectF(7, 3, 18, 26)); });
    case cmd::kOpenFile:
      return Draw([](QPainter& p) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kAmber);
        // The folder's back with its tab, then a lighter front whose top edge is shifted right of
        // the back.
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(14, 11), QPointF(27, 11),
                                 QPointF(27, 26), QPointF(3, 26)}));
        p.setBrush(kAmber.lighter(130));
        p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(30, 15), QPointF(27, 26),
                                 QPointF(3, 26)}));
      });
    case cmd::kSaveFile:
      return Draw([](QPainter& p) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kBlue);
        // A rounded blue body with a paper strip across the top and a grey panel at the bottom.
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(kPaper);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(220, 220, 220));
        p.drawRect(QRectF(8, 18, 16, 10));
      });
    case cmd::kCut:
      return Draw([](QPainter& p) {
        p.setPen(QPen(kInk, 2.2));
        p.drawLine(10, 4, 20, 20);
        p.drawLine(22, 4, 12, 20);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRed, 2.4));
        p.drawEllipse(QPointF(10, 24), 4.5, 4.5);
        p.drawEllipse(QPointF(22, 24), 4.5, 4.5);
      });
    case cmd::kCopy:
      return Draw([](QPainter& p) {
        Page(p, QRectF(4, 3, 15, 20));
        Page(p, QRectF(13, 9, 15, 20));
      });
    case cmd::kPaste:
      return Draw([](QPainter& p) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kAmber.darker(110));
        p.drawRoundedRect(QRectF(4, 5, 18, 23), 2, 2);
        p.setBrush(QColor(180, 180, 180));
        p.drawRect(QRectF(9, 3, 8, 5));
        Page(p, QRectF(14, 12, 14, 17));
      });
    case cmd::kUndo: return Draw([](QPainter& p) { CurvedArrow(p, true, kBlue); });
    case cmd::kRedo: return Draw([](QPainter& p) { CurvedArrow(p, false, kBlue); });
    case cmd::kFind: return Draw([](QPainter& p) { Magnifier(p, QPointF(12, 12)); });
    case cmd::kFindNext:
      return Draw([](QPainter& p) {
        Magnifier(p, QPointF(10, 10));
        Arrow(p, QPointF(18, 27), QPointF(30, 27), kGreen, 2.6);
      });
    case cmd::kFindPrevious:
      return Draw([](QPainter& p) {
        Magnifier(p, QPointF(10, 10));
        Arrow(p, QPointF(30, 27), QPointF(18, 27), kGreen, 2.6);
      });
    case cmd::kTraceInto:
      return Draw([](QPainter& p) {
        Braces(p);
        Arrow(p, QPointF(3, 6), QPointF(3, 18), kBlue);
        Arrow(p, QPointF(3, 18), QPointF(15, 18), kBlue);
      });
    case cmd::kStepOver:
      return Draw([](QPainter& p) {
        Braces(p);
        p.setPen(QPen(kBlue, 3));
        p.setBrush(Qt::NoBrush);
        // The arc starts at 90 degrees and sweeps 180 counter-clockwise, running from the top of
        // its box round the left side to the bottom at (10, 24). The short arrow continues right
        // from there.
        p.drawArc(QRectF(3, 4, 14, 20), 90 * 16, 180 * 16);
        Arrow(p, QPointF(10, 24), QPointF(15, 24), kBlue);
      });
    case cmd::kGoOverReturn:
      return Draw([](QPainter& p) {
        Braces(p);
        Arrow(p, QPointF(15, 20), QPointF(5, 20), kBlue);
        Arrow(p, QPointF(5, 20), QPointF(5, 5), kBlue);
      });
    case cmd::kRunToCursor:
      return Draw([](QPainter& p) {
        Arrow(p, QPointF(3, 16), QPointF(19, 16), kBlue);
        p.setPen(QPen(kInk, 2));
        p.drawLine(25, 5, 25, 27);
        p.drawLine(21, 5, 29, 5);
        p.drawLine(21, 27, 29, 27);
      });
    case cmd::kBuild:
      return Draw([](QPainter& p) {
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(QColor(190, 90, 50));
        // Three brick rows stacked upward from y 22. Even rows hold 3 bricks; the odd row holds 2,
        // shifted by half a brick (4.5 px).
        for (int row = 0; row < 3; ++row)
          for (int col = 0; col < 2 + (row % 2 == 0); ++col)
            p.drawRect(QRectF(3 + col * 9 + (row % 2) * 4.5, 22 - row * 7, 9, 6));
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(24, 4, 18, 14);
        p.setBrush(kInk);
        p.drawRect(QRectF(20, 2, 10, 5));
      });
    case cmd::kRun:
      return Draw([](QPainter& p) {
        Triangle(p, 2, kGreen);
        Triangle(p, 14, kGreen);
      });
    case cmd::kGo: return Draw([](QPainter& p) { Triangle(p, 8, kGreen); });
    case cmd::kToggleBreakpoint: return Draw([](QPainter& p) { Dot(p, QPointF(16, 16), 9, kRed); });
    case cmd::kRemoveAllBreakpoints:
      return Draw([](QPainter& p) {
        Dot(p, QPointF(12, 12), 8, kRed);
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(18, 18, 29, 29);
        p.drawLine(29, 18, 18, 29);
      });
    case cmd::kHalt:
      return Draw([](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(kBlue);
        p.drawRect(QRectF(8, 6, 6, 20));
        p.drawRect(QRectF(18, 6, 6, 20));
      });
    case cmd::kStop:
      return Draw([](QPainter& p) {
        p.setPen(QPen(kRed.darker(140), 1.5));
        p.setBrush(kRed);
        p.drawRect(QRectF(7, 7, 18, 18));
      });
    case cmd::kDownloadCode:
      return Draw([](QPainter& p) {
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(QRectF(8, 18, 16, 10));
        // x takes 10, 14, 18 and 22, giving four short lines below the dark body and four above
        // it.
        for (int x = 10; x <= 22; x += 4) {
          p.drawLine(x, 28, x, 31);
          p.drawLine(x, 15, x, 18);
        }
        Arrow(p, QPointF(16, 1), QPointF(16, 13), kGreen);
      });
    case cmd::kRefreshXdata:
      return Draw([](QPainter& p) {
        p.setPen(QPen(kGreen, 3));
        p.setBrush(Qt::NoBrush);
        // Two 150 degree arcs, 30 to 180 and 210 to 360, leave 30 degree gaps on the right and
        // left. The two arrows sit near the arc ends beside those gaps.
        p.drawArc(QRectF(4, 4, 24, 24), 30 * 16, 150 * 16);
        p.drawArc(QRectF(4, 4, 24, 24), 210 * 16, 150 * 16);
        Arrow(p, QPointF(26, 8), QPointF(27, 12), kGreen, 3);
        Arrow(p, QPointF(6, 24), QPointF(5, 20), kGreen, 3);
        QFont font;
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("X"));
      });
    // Each reverse stepping icon builds its forward icon by recursion and then flips it.
    case cmd::kReverseTraceInto: return Mirrored(CommandIcon(cmd::kTraceInto));
    case cmd::kReverseStepOver: return Mirrored(CommandIcon(cmd::kStepOver));
    case cmd::kReverseGoOverReturn: return Mirrored(CommandIcon(cmd::kGoOverReturn));
    // The amber triangle points right as drawn, so mirroring makes it point left.
    case cmd::kReverseGo: return Mirrored(Draw([](QPainter& p) { Triangle(p, 8, kAmber); }));
    case cmd::kStepBack:
      return Draw([](QPainter& p) {
        Arrow(p, QPointF(26, 16), QPointF(8, 16), kAmber.darker(130));
        p.setPen(QPen(kInk, 2.4));
        p.drawLine(4, 7, 4, 25);
      });
    default: return QIcon();
  }
}

QIcon ApplicationIcon() {
  // A dark square body with four short lines out of each side at 10, 14, 18 and 22, and light
  // green text centred in it.
  return Draw([](QPainter& p) {
    p.setPen(QPen(kInk, 1.6));
    p.setBrush(QColor(30, 30, 40));
    p.drawRoundedRect(QRectF(6, 6, 20, 20), 2, 2);
    for (int i = 0; i < 4; ++i) {
      p.drawLine(10 + i * 4, 2, 10 + i * 4, 6);
      p.drawLine(10 + i * 4, 26, 10 + i * 4, 30);
      p.drawLine(2, 10 + i * 4, 6, 10 + i * 4);
      p.drawLine(26, 10 + i * 4, 30, 10 + i * 4);
    }
    QFont font;
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(120, 220, 120));
    p.drawText(QRectF(6, 6, 20, 20), Qt::AlignCenter, QStringLiteral("51"));
  });
}

}  // namespace tarx
