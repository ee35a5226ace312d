/*
 * A frameless splash window. Picture() draws a fixed 411×140 image once, picture_ caches it, and
 * paintEvent only copies it to the window. The window centers itself on the primary screen's
 * available area, closes itself after 5 seconds, and is deleted on close, so it must be created
 * with new.
 */
#include "dialoglib/dialogs/splash_window.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tarx {

QPixmap SplashWindow::Picture() {
  // The pixmap's initial content is undefined; the gradient fill below covers all of it.
  QPixmap pixmap(411, 140);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 411, 140);
  sky.setColorAt(0, QColor(16, 40, 96));
  sky.setColorAt(1, QColor(40, 110, 170));
  p.fillRect(pixmap.rect(), sky);
  // A DIP-40 chip on the left.
  p.setPen(QPen(QColor(200, 200, 210), 2));
  // Eight pin stubs on each side, 11 pixels apart, at y = 28, 39, …, 105.
  for (int i = 0; i < 8; ++i) {
    p.drawLine(36, 28 + i * 11, 36, 22 + i * 11);
    p.drawLine(36 + 0, 28 + i * 11, 28, 28 + i * 11);
    p.drawLine(92, 28 + i * 11, 100, 28 + i * 11);
  }
  p.setBrush(QColor(30, 30, 36));
  p.setPen(QPen(QColor(90, 90, 100), 1.5));
  p.drawRoundedRect(QRectF(36, 18, 56, 104), 4, 4);
  p.setPen(QColor(120, 220, 120));
  QFont chip;
  chip.setPixelSize(18);
  chip.setBold(true);
  p.setFont(chip);
  p.drawText(QRectF(36, 18, 56, 104), Qt::AlignCenter, QStringLiteral("8051"));
  QFont title;
  title.setPixelSize(34);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRectF(124, 22, 280, 44), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("BREVIN-52"));
  QFont line;
  line.setPixelSize(14);
  p.setFont(line);
  p.setPen(QColor(210, 225, 245));
  p.drawText(QRectF(124, 70, 280, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("8051 source-level debugger"));
  p.drawText(QRectF(124, 92, 280, 22), Qt::AlignLeft | Qt::AlignVCenter,
             QStringLiteral("simulator and in-circuit emulator"));
  return pixmap;
}

SplashWindow::SplashWindow()
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint), picture_(Picture()) {
  setObjectName(QStringLiteral("DllSplashWnd"));
  // Closing deletes the object, which is why a stack instance would be deleted twice.
  setAttribute(Qt::WA_DeleteOnClose);
  setCursor(Qt::ArrowCursor);
  setFixedSize(picture_.size());
  // primaryScreen() can be null when there is no screen; the window then keeps its default
  // position.
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    // E.g. an available area of 1920×1040 has center (959,519); the window rect's center is
    // (205,69), so the window moves to (754,450).
    move(area.center() - rect().center());
  }
  // The timer is bound to `this`, so if the window is deleted earlier the pending close never
  // fires.
  QTimer::singleShot(5000, this, [this] { close(); });
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, picture_);
}

}  // namespace tarx
