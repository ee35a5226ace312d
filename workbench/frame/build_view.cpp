/*
 * Draws the build log's lines itself inside a scroll area and keeps its own scroll state instead
 * of using the scroll bars' ranges for lines. The window onto the log is held as first_visible_
 * and last_visible_, with last_visible_ the one every action moves; UpdateScrollState then derives
 * first_visible_ from it and the visible rows, clamps both, and sets the bars. The vertical bar is
 * a 0..100 percentage and the horizontal offset counts characters. Output arrives as UM_REFRESH
 * user messages sent to the widget itself, and each one that adds output jumps the view to the
 * last line. A double-click turns a line into a file and line through the project_file and
 * open_source callbacks.
 */
#include "workbench/frame/build_view.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "workbench/frame/custom_messages.h"

namespace tarx {

CMyBuildView::CMyBuildView(const std::string& program_directory, QWidget* parent)
    : QAbstractScrollArea(parent), log_(program_directory) {
  QFontMetrics metrics(font());
  // At least 1, because ComputeVisibleSize and the double-click hit test divide by these.
  row_height_ = std::max(1, metrics.height());
  char_width_ = std::max(1, metrics.averageCharWidth());
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setFocusPolicy(Qt::StrongFocus);
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnVerticalAction(action); });
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnHorizontalAction(action); });
  UpdateScrollState();
}

bool CMyBuildView::event(QEvent* event) {
  // HandleOutputEvent sends this message to the widget itself, so the log is updated and the view
  // moved in one place, and the log's result travels back in message->result.
  if (static_cast<int>(event->type()) == UM_REFRESH) {
    auto* message = static_cast<UserMessage*>(event);
    const int code = static_cast<int>(message->wParam);
    const size_t before = log_.lines().size();
    const int result = log_.HandleOutputEvent(code);
    message->result = result;
    // A missing error or linker file returns before the view moves and repaints.
    const bool missing_file = result == 0 && (code == kOutputLinkOutput ||
                                              (code == kOutputErrorFile &&
                                               log_.lines().size() == before));
    if (!missing_file) {
      // Any handled output jumps to the end and highlights it: with 50 lines, last_visible_ and
      // highlighted_ both become 49.
      last_visible_ = line_count() - 1;
      highlighted_ = last_visible_;
      UpdateScrollState();
      viewport()->repaint();
    }
    return true;
  }
  return QAbstractScrollArea::event(event);
}

int CMyBuildView::HandleOutputEvent(int code) {
  // The value set in message->result by event() is what this returns.
  return static_cast<int>(SendUserMessage(this, UM_REFRESH, code));
}

void CMyBuildView::ComputeVisibleSize() {
  // At least one row and one column, so a collapsed viewport still shows one line and paging still
  // moves.
  visible_rows_ = std::max(1, viewport()->height() / row_height_);
  visible_cols_ = std::max(1, viewport()->width() / char_width_);
}

void CMyBuildView::UpdateScrollState() {
  ComputeVisibleSize();
  const int count = line_count();
  // Clamping last_visible_ first lets actions over- or undershoot freely. Example: 50 lines and 20
  // rows with last_visible_ 49 give first_visible_ 30. With 5 lines and 20 rows, first_visible_
  // would be -14, so it becomes 0 and last_visible_ becomes min(19, 4) = 4.
  last_visible_ = std::clamp(last_visible_, 0, std::max(0, count - 1));
  first_visible_ = last_visible_ - visible_rows_ + 1;
  if (first_visible_ < 0) {
    first_visible_ = 0;
    last_visible_ = std::min(visible_rows_ - 1, std::max(0, count - 1));
  }
  QScrollBar* v = verticalScrollBar();
  v->setRange(0, 100);
  v->setPageStep(1);
  // The slider shows the bottom of the window as a percentage. For example, 50 lines,
  // first_visible_ 10 and 20 rows give (10 + 20) * 100 / 50 = 60. The top of the log forces 0, and
  // the bottom (when not also the top) forces 100.
  int position = count == 0 ? 0 : (first_visible_ + visible_rows_) * 100 / count;
  if (first_visible_ == 0) position = 0;
  if (count > 0 && last_visible_ == count - 1 && first_visible_ != 0) position = 100;
  v->setSliderPosition(std::clamp(position, 0, 100));
  // h_offset_ is zero or negative, the negated slider position, kept within -899..0.
  h_offset_ = std::clamp(h_offset_, -899, 0);
  QScrollBar* h = horizontalScrollBar();
  h->setRange(0, 900);
  h->setPageStep(visible_rows_);
  h->setSliderPosition(-h_offset_);
  viewport()->update();
}

void CMyBuildView::OnVerticalAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub: --last_visible_; break;
    case QAbstractSlider::SliderSingleStepAdd: ++last_visible_; break;
    case QAbstractSlider::SliderPageStepSub: last_visible_ -= visible_rows_; break;
    case QAbstractSlider::SliderPageStepAdd: last_visible_ += visible_rows_; break;
    case QAbstractSlider::SliderMove:
      // The inverse of the percentage: a slider at 60 over 50 lines puts last_visible_ at 30, and
      // UpdateScrollState derives first_visible_ from that.
      last_visible_ = verticalScrollBar()->sliderPosition() * line_count() / 100;
      break;
    default: return;
  }
  UpdateScrollState();
}

void CMyBuildView::OnHorizontalAction(int action) {
  switch (action) {
    // Stepping left raises the offset toward 0, moving the text right; the clamp in
    // UpdateScrollState stops it at 0.
    case QAbstractSlider::SliderSingleStepSub: h_offset_ += 1; break;
    case QAbstractSlider::SliderSingleStepAdd: h_offset_ -= 1; break;
    case QAbstractSlider::SliderPageStepSub: h_offset_ += visible_cols_; break;
    case QAbstractSlider::SliderPageStepAdd: h_offset_ -= visible_cols_; break;
    case QAbstractSlider::SliderMove: h_offset_ = -horizontalScrollBar()->sliderPosition(); break;
    default: return;
  }
  UpdateScrollState();
}

void CMyBuildView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollState();
}

void CMyBuildView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().base());
  const auto& lines = log_.lines();
  const int ascent = QFontMetrics(font()).ascent();
  // Only the rows between first_visible_ and last_visible_ that exist in the log are drawn, so a
  // short log leaves the rest blank.
  for (int i = first_visible_; i <= last_visible_ && i < static_cast<int>(lines.size()); ++i) {
    painter.setPen(i == highlighted_ ? QColor(Qt::blue) : palette().text().color());
    painter.drawText(h_offset_ * char_width_, (i - first_visible_) * row_height_ + ascent,
                     QString::fromLocal8Bit(lines[i].c_str()));
  }
}

void CMyBuildView::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_PageUp: OnVerticalAction(QAbstractSlider::SliderPageStepSub); break;
    case Qt::Key_PageDown: OnVerticalAction(QAbstractSlider::SliderPageStepAdd); break;
    case Qt::Key_Up: OnVerticalAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Down: OnVerticalAction(QAbstractSlider::SliderSingleStepAdd); break;
    default: break;
  }
  // Accepting even the keys not handled keeps them from travelling on to the parent widgets.
  event->accept();  // the view consumes every key
}

void CMyBuildView::mouseDoubleClickEvent(QMouseEvent* event) {
  // When an is_idle callback is set and reports busy, double-clicks do nothing.
  if (is_idle && !is_idle()) return;
  // Row from height: a click at y 35 with 16-pixel rows hits row 2 of the window, plus
  // first_visible_.
  OpenErrorAt(static_cast<int>(event->position().y()) / row_height_ + first_visible_);
}

void CMyBuildView::OpenErrorAt(int index) {
  // A click below the last line, or any out-of-range index, is ignored.
  if (index < 0 || index >= static_cast<int>(log_.lines().size())) return;
  std::optional<ErrorLocation> where = ParseErrorLocation(log_.lines()[index]);
  // The line is highlighted and repainted only once it parses as an error location and its file
  // index maps to a path; otherwise nothing visible changes.
  if (!where || !project_file) return;
  std::optional<std::string> path = project_file(where->file_index);
  if (!path) return;
  highlighted_ = index;
  viewport()->repaint();
  if (open_source) open_source(*path, where->line);
}

}  // namespace tarx
