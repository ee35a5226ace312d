// MemoryView: painting, the caret, keys, mouse and scroll bar.
#include "workbench/windows/memory_view.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>
#include <cstdlib>
#include <algorithm>

#include "target/core/breakpoint_map.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/memory_row_text.h"

namespace tarx {

namespace {
// Pixels above the first row; paint, CaretRect and the mouse mapping all use this same margin.
constexpr int kTopMargin = 4;
}

MemoryView::MemoryView(CMainFrame& frame, MemorySpace space, int size, QWidget* parent)
    : QAbstractScrollArea(parent), frame_(frame), app_(frame.app()), space_(space) {
  font_ = QFont(QStringLiteral("Courier New"));
  font_.setStyleHint(QFont::TypeWriter);
  font_.setFixedPitch(true);
  font_.setPixelSize(16);
  font_.setWeight(QFont::Normal);
  // The drawn advance, fractional on scalable fonts: columns are placed on it exactly.
  const QFontMetricsF metrics(font_);
  // At least 1, so that row counts and click columns never divide by zero.
  char_width_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('0')));
  char_height_ = std::max(1, qRound(metrics.height()));
  ascent_ = qRound(metrics.ascent());
  setFocusPolicy(Qt::StrongFocus);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(true);
  viewport()->setCursor(Qt::IBeamCursor);
  // Only user actions on the bar arrive here, and each one moves the caret, not just the view.
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int action) { OnScrollAction(action); });
  // Called last, because it needs char_height_ to work out the rows per page.
  SetSize(size);
}

int MemoryView::TextWidth() const {
  // The row text plus one margin column on each side, 77 columns in all: a 9.6 px advance gives
  // 739.2, rounded up to 740.
  return qCeil(char_width_ * (kMemoryRowTextLength + 2));
}

bool MemoryView::Idle() const { return app_.run.RunState.load() == -1; }

bool MemoryView::Online() const {
  return app_.run.OnlineMode.load() != 0 && app_.pod_station != nullptr;
}

// Addresses wrap to the space: code and XDATA to 64 KB, and internal RAM to 256 bytes read through
// IndirectIndex.
uint8_t MemoryView::ByteAt(int address) const {
  const MachineState& m = *app_.machine;
  switch (space_) {
    case MemorySpace::kCode: return m.CodeMemory[address & 0xFFFF];
    case MemorySpace::kXdata: return m.XdataMemory[address & 0xFFFF];
    case MemorySpace::kInternalRam:
      return m.InternalMemory[MachineState::IndirectIndex(address & 0xFF)];
  }
  return 0;
}

std::string MemoryView::WindowRowText(int window_row) const {
  // Window rows count from topRow; a row past the last whole row gives empty text.
  const int row = caret_.topRow + window_row;
  if (caret_.Empty() || row < 0 || row >= caret_.totalRows) return std::string();
  uint8_t bytes[16];
  for (int b = 0; b < 16; ++b) bytes[b] = ByteAt(row * 16 + b);
  return MemoryRowText(row * 16, bytes);
}

void MemoryView::SetSize(int size) {
  // Rows per page come from the current viewport height; resizeEvent updates the count when the
  // height changes.
  caret_.Reset(size, viewport()->height() / char_height_);
  // The caret stays hidden until a move or a focus gain shows it.
  caret_visible_ = false;
  UpdateScrollBar();
  // Wide enough for the row text; narrower windows scroll sideways.
  horizontalScrollBar()->setRange(
      0, std::max(0, TextWidth() - viewport()->width()));
  viewport()->update();
}

void MemoryView::UpdateScrollBar() {
  QScrollBar* bar = verticalScrollBar();
  // Blocks the bar's signals so that setting its range and value here does not echo back.
  const QSignalBlocker block(bar);
  // The maximum is the last topRow that still fills the window, so the bar's value is topRow: 4096
  // rows at 20 per page give 0-4076.
  bar->setRange(0, std::max(0, caret_.totalRows - caret_.rowsPerPage));
  bar->setPageStep(std::max(1, caret_.rowsPerPage));
  bar->setSingleStep(1);
  bar->setValue(caret_.topRow);
}

void MemoryView::AfterCaretMove() {
  if (caret_.Empty()) return;
  caret_.Relayout();
  UpdateScrollBar();
  // Internal RAM hides the caret while a program runs; paint checks this again.
  caret_visible_ = hasFocus() && !(space_ == MemorySpace::kInternalRam && !Idle());
  viewport()->update();
}

void MemoryView::GoTo(int address) {
  caret_.PlaceAt(address);
  AfterCaretMove();
}

void MemoryView::OnScrollAction(int action) {
  if (caret_.Empty()) return;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: caret_.Down(); break;
    case QAbstractSlider::SliderSingleStepSub: caret_.Up(); break;
    case QAbstractSlider::SliderPageStepAdd: caret_.PageDown(); break;
    case QAbstractSlider::SliderPageStepSub: caret_.PageUp(); break;
    case QAbstractSlider::SliderToMinimum: caret_.ToTop(); break;
    case QAbstractSlider::SliderToMaximum: caret_.ToBottom(); break;
    case QAbstractSlider::SliderMove:
      caret_.ThumbTo(verticalScrollBar()->sliderPosition());
      break;
    default: return;
  }
  // Relayout picks topRow from the moved cursor, and the slider is then forced to it, so a drag
  // lands on whole rows.
  caret_.Relayout();
  // The view decides where it stands; the bar follows.
  verticalScrollBar()->setSliderPosition(caret_.topRow);
  // No run-state check here; paint still hides the internal-RAM caret while a program runs.
  caret_visible_ = hasFocus();
  viewport()->update();
}

void MemoryView::EnsureXdataPagesLoaded() {
  MachineState& m = *app_.machine;
  const int first_row = caret_.topRow;
  const int after_last_row = caret_.topRow + caret_.rowsPerPage;
  for (int row : {first_row, after_last_row}) {
    // A window shorter than a page spans at most two pages, found from its first row and from the
    // row after its last. The page index is clamped to the last page, and bit 0 of XdataPageValid
    // marks a page as loaded.
    const int page = std::min(row * 16 / kXdataPageSize, kXdataPages - 1);
    if (!(m.XdataPageValid[page] & 1)) m.ReadXdata(page * kXdataPageSize);
  }
}

void MemoryView::CaretRect(QRectF& rect) const {
  // One margin column plus the ten address columns come before caret column 0, shifted left by the
  // horizontal scroll.
  const qreal x = char_width_ * (1 + caret_.column + 10) - horizontalScrollBar()->value();
  const qreal y = kTopMargin + caret_.screenRow * char_height_;
  rect = QRectF(x, y, char_width_, char_height_ - 1);
}

void MemoryView::paintEvent(QPaintEvent*) {
  // Cleared first, so an empty view reports no painted rows.
  painted_rows_ = 0;
  if (caret_.Empty()) return;
  if (space_ == MemorySpace::kXdata) EnsureXdataPagesLoaded();
  QPainter painter(viewport());
  painter.setFont(font_);
  const qreal x0 = char_width_ - horizontalScrollBar()->value();
  const BreakpointMap& map = *app_.breakpoints;
  const QColor break_colour(255, 160, 160);
  // Stops at the last whole row when the memory ends inside the window.
  for (int i = 0; i < caret_.rowsPerPage && caret_.topRow + i < caret_.totalRows; ++i) {
    const int row = caret_.topRow + i;
    const int y = kTopMargin + i * char_height_;
    if (space_ == MemorySpace::kXdata) {
      // XDATA breakpoints: the byte's two digits on a red ground.
      for (int b = 0; b < 16; ++b)
        if (map.XdataBreakAt(row * 16 + b))
          painter.fillRect(QRectF(x0 + char_width_ * (10 + 3 * b), y, char_width_ * 2,
                                  char_height_),
                           break_colour);
    }
    painter.setPen(palette().color(QPalette::Text));
    // Row text holds only ASCII and dots, so each byte of it is one drawn column.
    painter.drawText(QPointF(x0, y + ascent_), QString::fromLatin1(WindowRowText(i).c_str()));
    ++painted_rows_;
  }
  const bool show_caret = hasFocus() && caret_visible_ &&
                          !(space_ == MemorySpace::kInternalRam && !Idle());
  if (show_caret) {
    QRectF rect;
    CaretRect(rect);
    // XOR with white inverts the character under the caret instead of covering it.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.fillRect(rect, Qt::white);
  }
}

void MemoryView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // rowsPerPage must be current before Relayout clamps screenRow and topRow.
  caret_.rowsPerPage = viewport()->height() / char_height_;
  horizontalScrollBar()->setRange(
      0, std::max(0, TextWidth() - viewport()->width()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  if (caret_.Empty()) {
    // An empty view has no caret to lay out, so only the parent is repainted.
    if (parentWidget()) parentWidget()->update();
    return;
  }
  caret_.Relayout();
  UpdateScrollBar();
}

bool MemoryView::event(QEvent* event) {
  if (IsUserMessage(event)) {
    auto* message = static_cast<UserMessage*>(event);
    // Every user message is consumed; the derived windows' handlers answer the two messages they
    // know.
    if (message->message() == UM_UPDATE_STATE) OnUpdateState();
    else if (message->message() == UM_CPU_CHANGED) OnCpuChanged();
    return true;
  }
  // Tab belongs to the view: it switches between the digits and the characters.
  if (event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Tab) {
    keyPressEvent(static_cast<QKeyEvent*>(event));
    return true;
  }
  return QAbstractScrollArea::event(event);
}

bool MemoryView::viewportEvent(QEvent* event) {
  // Wheel turns move through the memory like the scroll bar's arrows.
  if (event->type() == QEvent::Wheel) {
    auto* wheel = static_cast<QWheelEvent*>(event);
    // 40 angle units per row, so a standard 120-unit notch moves 3 rows and a delta under 40 does
    // nothing. A negative delta moves down.
    const int steps = wheel->angleDelta().y() / 40;
    for (int i = 0; i < std::abs(steps); ++i)
      OnScrollAction(steps < 0 ? QAbstractSlider::SliderSingleStepAdd
                               : QAbstractSlider::SliderSingleStepSub);
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void MemoryView::keyPressEvent(QKeyEvent* event) {
  if (caret_.Empty()) return;
  switch (event->key()) {
    case Qt::Key_Tab: caret_.Tab(); break;
    case Qt::Key_Left: caret_.Left(); break;
    case Qt::Key_Right: caret_.Right(); break;
    case Qt::Key_Up: caret_.Up(); break;
    case Qt::Key_Down: caret_.Down(); break;
    case Qt::Key_PageUp: caret_.PageUp(); break;
    case Qt::Key_PageDown: caret_.PageDown(); break;
    default: {
      const QString text = event->text();
      // Printable text without Ctrl goes to TypeCharacter and skips AfterCaretMove here.
      if (text.size() == 1 && text[0].isPrint() && !(event->modifiers() & Qt::ControlModifier)) {
        TypeCharacter(text[0]);
        return;
      }
      // Other keys go to the base scroll area.
      QAbstractScrollArea::keyPressEvent(event);
      return;
    }
  }
  AfterCaretMove();
}

void MemoryView::mousePressEvent(QMouseEvent* event) {
  // Any button takes focus, but only the left button moves the caret.
  setFocus(Qt::MouseFocusReason);
  if (event->button() != Qt::LeftButton || caret_.Empty()) return;
  const QPoint at = event->position().toPoint();
  // Undoes the horizontal scroll and the margin column, so ClickAt gets a column counted from the
  // row's first character.
  const qreal x = at.x() + horizontalScrollBar()->value() - char_width_;
  const int y = at.y() - kTopMargin;
  if (x < 0 || y < 0) return;
  if (caret_.ClickAt(int(x / char_width_), y / char_height_)) AfterCaretMove();
}

void MemoryView::focusInEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusInEvent(event);
  if (caret_.Empty()) return;
  caret_visible_ = true;
  viewport()->update();
  if (parentWidget()) parentWidget()->update();
}

void MemoryView::focusOutEvent(QFocusEvent* event) {
  QAbstractScrollArea::focusOutEvent(event);
  // Hidden on focus loss; focusInEvent shows it again.
  caret_visible_ = false;
  viewport()->update();
}

void MemoryView::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = CreateContextMenu(this);
  if (!menu) return;
  menu->exec(event->globalPos());
  // The view owns the menu here, so it is deleted once exec returns.
  delete menu;
}

}  // namespace tarx
