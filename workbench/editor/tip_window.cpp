/*
 * Builds and places the source editor's hover tip. Show picks the screen under the mouse, else the
 * owner's screen, else the primary one. It then asks TipPosition for a corner where a tip of
 * TipSize fits, and creates the window only when one is found. The widget is a frameless tool-tip
 * window with a fixed size set once at construction, painted by hand with its stored text.
 */
#include "workbench/editor/tip_window.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "workbench/editor/hover_tip.h"

namespace tarx {

namespace {
const QColor kTipBackground(255, 255, 220);
}

TipWindow::TipWindow(QWidget* owner, const QString& text, const QFont& font)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint), text_(text) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setFont(font);
  setFixedSize(TipSize(text, font));
}

QSize TipWindow::TipSize(const QString& text, const QFont& font) {
  const QSize extent = QFontMetrics(font).size(Qt::TextSingleLine, text);
  // A text 100 by 16 pixels gives a 114 by 20 tip: 7 pixels either side and 2 above and below the
  // centred text.
  return QSize(extent.width() + 14, extent.height() + 4);
}

TipWindow* TipWindow::Show(QWidget* owner, const QString& text, const QFont& font,
                           QPoint mouse_global) {
  QScreen* screen = QGuiApplication::screenAt(mouse_global);
  if (!screen && owner) screen = owner->screen();
  if (!screen) screen = QGuiApplication::primaryScreen();
  // With no screen at all, nothing is created and the caller gets null.
  if (!screen) return nullptr;
  const std::optional<QPoint> corner =
      TipPosition(mouse_global, TipSize(text, font), screen->availableGeometry());
  if (!corner) return nullptr;
  auto* tip = new TipWindow(owner, text, font);
  tip->move(*corner);
  tip->show();
  return tip;
}

void TipWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kTipBackground);
  painter.setPen(Qt::black);
  // Shrunk by one pixel so the right and bottom border lines fall inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  painter.setFont(font());
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, text_);
}

}  // namespace tarx
