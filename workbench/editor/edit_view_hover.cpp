// CMyEditView: value tips while the mouse rests on a name, and dragging a selected name out of
// the view as plain text.
#include <QDrag>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>

#include "workbench/frame/custom_messages.h"
#include "workbench/editor/edit_view.h"
#include "workbench/editor/hover_tip.h"
#include "workbench/frame/main_frame.h"
#include "workbench/editor/tip_window.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

// deleteLater destroys the tip from the event loop. The QPointer is cleared in every case.
void CMyEditView::CloseTip() {
  if (tip_) {
    tip_->hide();
    tip_->deleteLater();
  }
  tip_ = nullptr;
}

void CMyEditView::HoverMove(QPoint pos) {
  // No tips for unbound views or over the margin, which here means x up to 18.
  if (module_ == -1 || pos.x() <= 18) return;
  // A move of one pixel or less from the last rest point counts as jitter and leaves the timer and
  // tip alone.
  if (std::abs(pos.x() - hover_pos_.x()) <= 1 && std::abs(pos.y() - hover_pos_.y()) <= 1) return;
  hover_timer_.stop();
  CloseTip();
  // Tips are shown only while the target has started and no run is in progress. The rest point is
  // stored only in that case.
  if (app().run.RunState.load() != -1 || !app().run.TargetStarted.load()) return;
  hover_pos_ = pos;
  hover_timer_.start();
}

QString CMyEditView::WordAt(QPoint pos) const {
  // The CLOSE variant returns -1 when the point is not near a character, for example past the end
  // of a line.
  const long position = SendScintilla(SCI_CHARPOSITIONFROMPOINTCLOSE, pos.x(), pos.y());
  if (position < 0) return QString();
  int line = 0, index = 0;
  lineIndexFromPosition(int(position), &line, &index);
  QString text = this->text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  int line_from = -1, index_from = -1, line_to = -1, index_to = -1;
  getSelection(&line_from, &index_from, &line_to, &index_to);
  // The selection is passed on only when it is non-empty and lies within the hovered line.
  // Otherwise -1, -1 tells TipWordAt there is none.
  if (line_from != line || line_to != line || index_from == index_to) index_from = index_to = -1;
  return TipWordAt(text, index, index_from, index_to);
}

void CMyEditView::HoverTimeout() {
  hover_timer_.stop();
  // No tip while a run is in progress or a drag is under way.
  if (app().run.RunState.load() != -1 || dragging_) return;
  const QString word = WordAt(hover_pos_);
  if (word.isEmpty()) return;
  CWorkbenchApp& a = app();
  TipContext context{*a.machine, a.debug, a.run, a.settings.hexDisplay != 0};
  const QString value = TipValue(context, word, doc_.DocumentType);
  // An empty value means there is nothing to show, so no tip appears.
  if (value.isEmpty()) return;
  // The rest point is mapped to screen coordinates for the tip window.
  tip_ = TipWindow::Show(this, TipText(word, value), font(),
                         viewport()->mapToGlobal(hover_pos_));
}

bool CMyEditView::DragCandidate(QPoint pos) const {
  int line_from = -1, index_from = -1, line_to = -1, index_to = -1;
  getSelection(&line_from, &index_from, &line_to, &index_to);
  // A drag starts only from a non-empty, single-line selection of fewer than 100 characters,
  // pressed inside it. index_to is exclusive.
  if (line_from < 0 || line_from != line_to || index_from == index_to) return false;
  if (selectedText().size() >= 100) return false;
  const long position = SendScintilla(SCI_CHARPOSITIONFROMPOINTCLOSE, pos.x(), pos.y());
  if (position < 0) return false;
  int line = 0, index = 0;
  lineIndexFromPosition(int(position), &line, &index);
  return line == line_from && index >= index_from && index < index_to;
}

void CMyEditView::StartNameDrag() {
  dragging_ = true;
  CloseTip();
  hover_timer_.stop();
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  data->setText(selectedText());
  drag->setMimeData(data);
  // exec blocks until the drop ends. Only copying is offered, so the text stays in the view.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
  dragging_ = false;
  drag_armed_ = false;
}

void CMyEditView::mousePressEvent(QMouseEvent* event) {
  CloseTip();
  hover_timer_.stop();
  const QPoint pos = event->position().toPoint();
  // A press on a selected name may start a drag: the kit's own move-drag is kept out of it.
  if (event->button() == Qt::LeftButton && event->modifiers() == Qt::NoModifier &&
      app().run.RunState.load() == -1 &&
      pos.x() >= kMarginWidth && DragCandidate(pos)) {
    // The press is swallowed, so the kit neither moves the caret nor starts its own drag.
    drag_armed_ = true;
    drag_origin_ = pos;
    event->accept();
    return;
  }
  QsciScintilla::mousePressEvent(event);
}

void CMyEditView::mouseMoveEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (drag_armed_) {
    // Moving more than 5 pixels in x or y with the button held starts the drag.
    if ((event->buttons() & Qt::LeftButton) &&
        (std::abs(pos.x() - drag_origin_.x()) > 5 || std::abs(pos.y() - drag_origin_.y()) > 5))
      StartNameDrag();
    event->accept();
    return;
  }
  QsciScintilla::mouseMoveEvent(event);
  // Hover tracking runs only when no drag is armed.
  HoverMove(pos);
}

void CMyEditView::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_armed_) {
    // No drag after all: the press was a plain click that places the caret.
    drag_armed_ = false;
    const QPoint pos = event->position().toPoint();
    // SCI_POSITIONFROMPOINT gives the nearest position, so the caret is placed even when the click
    // is past the text.
    const long position = SendScintilla(SCI_POSITIONFROMPOINT, pos.x(), pos.y());
    SendScintilla(SCI_GOTOPOS, position);
    event->accept();
    return;
  }
  QsciScintilla::mouseReleaseEvent(event);
}

bool CMyEditView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == viewport() && event->type() == QEvent::Leave) {
    hover_timer_.stop();
    CloseTip();
    // A far-off rest point keeps the next move from being taken as jitter.
    hover_pos_ = QPoint(-1000, -1000);
  }
  return QsciScintilla::eventFilter(watched, event);
}

void CMyEditView::dragEnterEvent(QDragEnterEvent* event) {
  // A drag passing over the view activates its MDI subwindow before the kit handles the drag.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  QsciScintilla::dragEnterEvent(event);
}

}  // namespace tarx
