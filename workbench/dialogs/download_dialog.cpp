/*
 * Runs a download callback inside a small fixed-size dialog: showEvent schedules Run once through
 * a zero-delay timer, and Run passes SetProgress to the work as its progress callback. Each
 * progress call repaints at once and handles pending non-input events, so the bar moves while the
 * work holds the event loop. Success shows 100 and accepts; failure rejects through the base
 * class, because the overridden reject ignores requests until finished_ is set.
 */
#include "workbench/dialogs/download_dialog.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

namespace tarx {

namespace {
constexpr int kBarMargin = 12;
constexpr int kBarHeight = 18;
}  // namespace

DownloadDialog::DownloadDialog(Work work, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      work_(std::move(work)) {
  setObjectName(QStringLiteral("186"));
  setWindowTitle(QStringLiteral("DownLoad..."));
  setFixedSize(260, 70);
}

void DownloadDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (started_) return;
  started_ = true;
  // The work starts from the event loop, once the dialog has been shown and painted.
  QTimer::singleShot(0, this, [this] { Run(); });
}

void DownloadDialog::Run() {
  // An empty work function counts as a failed download.
  const bool ok = work_ && work_([this](int percent) { SetProgress(percent); });
  finished_ = true;
  if (ok) {
    SetProgress(100);
    accept();
  } else {
    QDialog::reject();
  }
}

void DownloadDialog::SetProgress(int percent) {
  value_ = percent;
  repaint();
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void DownloadDialog::reject() {
  // Escape and the window's close button wait for the end of the download.
  if (finished_) QDialog::reject();
}

void DownloadDialog::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect bar(kBarMargin, kBarMargin, width() - 2 * kBarMargin, kBarHeight);
  painter.fillRect(bar, palette().base());
  // The bar width is clamped to 0..100, while the text below shows the raw value; with width 260
  // the bar is 236 pixels wide, and 50 fills 118 of them.
  const int shown = std::clamp(value_, 0, 100);
  painter.fillRect(QRect(bar.left(), bar.top(), bar.width() * shown / 100, bar.height()),
                   QColor(0, 0, 128));
  painter.setPen(palette().color(QPalette::Mid));
  painter.drawRect(bar.adjusted(0, 0, -1, -1));
  painter.setPen(palette().color(QPalette::WindowText));
  const QRect text(bar.left(), bar.bottom() + 4, bar.width(), height() - bar.bottom() - 8);
  painter.drawText(text, Qt::AlignCenter, QString::asprintf("%d%%", value_));
}

}  // namespace tarx
