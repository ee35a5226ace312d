/*
 * A toolbar panel that polls the run state through the supplied callback every 500 ms. While the
 * state is not -1, each tick flips between the run text and ten blanks in red, so the word is lit
 * for half of each second. Once idle, the first tick restores the ready text in blue, and
 * ready_drawn_ keeps later idle ticks from repainting. paintEvent only draws the current text in
 * the current colour.
 */
#include "workbench/frame/status_indicator.h"

#include <QPainter>
#include <QTimer>

namespace tarx {

namespace {
const QString kReady = QStringLiteral("  Ready   ");
const QString kRun = QStringLiteral("  Run... ");
const QString kBlank = QString(10, QLatin1Char(' '));
}  // namespace

StatusIndicator::StatusIndicator(std::function<int()> run_state, QWidget* parent)
    : QWidget(parent), run_state_(std::move(run_state)), timer_(new QTimer(this)) {
  setFixedSize(70, 25);
  text_ = kReady;
  color_ = Qt::blue;
  ready_drawn_ = true;
  timer_->setInterval(500);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  timer_->start();
}

void StatusIndicator::Tick() {
  if (run_state_() != -1) {
    blink_on_ = !blink_on_;
    text_ = blink_on_ ? kRun : kBlank;
    color_ = Qt::red;
    ready_drawn_ = false;
    update();
  } else if (!ready_drawn_) {
    text_ = kReady;
    color_ = Qt::blue;
    ready_drawn_ = true;
    update();
  }
}

void StatusIndicator::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), QColor(0xC0, 0xC0, 0xC0));
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  font.setPixelSize(16);
  painter.setFont(font);
  painter.setPen(color_);
  painter.drawText(QRect(0, 3, width(), height() - 3), Qt::AlignLeft | Qt::AlignTop, text_);
}

}  // namespace tarx
