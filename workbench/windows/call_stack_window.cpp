/*
 * Lists the frames of a stopped, started program in a four-column tree and, on a double click,
 * jumps to a frame's line. Rebuild refills the tree and frames_ in the same order, so a top-level
 * item's index is also its frame's index, and ShowFrame relies on that. UM_UPDATE_STATE triggers
 * Rebuild; while the target runs or has not started, both stay empty.
 */
#include "workbench/windows/call_stack_window.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cstdio>

#include "project/window_restore_list.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/run_wiring.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {

const bool kRegistered = (RegisterStateView(kCallStackWindow,
                                            [](CMainFrame& frame) -> QWidget* {
                                              return new CallStackWindow(frame);
                                            }),
                          true);

// %0*X pads to `digits` upper-case digits, e.g. Hex(0x1A, 4) gives 001A; longer values are not
// cut, so callers mask them first.
QString Hex(int value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*X", digits, unsigned(value));
  return QString::fromLatin1(text);
}

}  // namespace

CallStackWindow::CallStackWindow(CMainFrame& frame) : frame_(frame) {
  setObjectName(QStringLiteral("CCallStack"));
  setWindowTitle(QStringLiteral("Call Stack"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = new QTreeWidget(this);
  list_->setColumnCount(4);
  list_->setHeaderLabels({QStringLiteral("Function"), QStringLiteral("Line"),
                          QStringLiteral("Address"), QStringLiteral("Frame")});
  list_->setRootIsDecorated(false);
  list_->setUniformRowHeights(true);
  list_->header()->resizeSection(0, 160);
  list_->header()->resizeSection(1, 140);
  list_->header()->resizeSection(2, 60);
  // The frame byte is two hex digits: its heading is the widest text of the last column.
  list_->header()->resizeSection(
      3, list_->fontMetrics().horizontalAdvance(QStringLiteral("Frame")) + 16);
  layout->addWidget(list_);
  // The item's index doubles as the index into frames_, because Rebuild adds items in frame order.
  connect(list_, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item, int) { ShowFrame(list_->indexOfTopLevelItem(item)); });
  // Filled right away so that a window opened at a stop already shows the stack.
  Rebuild();
  (void)kRegistered;
}

void CallStackWindow::Rebuild() {
  // Both are cleared before the state check, so a running target leaves an empty list and
  // ShowFrame refuses every index.
  list_->clear();
  frames_.clear();
  CWorkbenchApp& app = frame_.app();
  // Only a stopped, started program has a stack to read.
  if (app.run.RunState.load() != kIdle || !app.run.TargetStarted.load()) return;
  frames_ = BuildCallStack(app.debug, *app.machine, app.image.CodeSize);
  for (size_t i = 0; i < frames_.size(); ++i) {
    const CallFrame& f = frames_[i];
    QString function = QString::fromStdString(f.function);
    if (f.interrupt) function += QStringLiteral(" (interrupted)");
    // The Line column stays empty for a frame whose line is negative.
    const QString line =
        f.line >= 0 ? QString::fromStdString(f.file) + QStringLiteral(":") + QString::number(f.line)
                    : QString();
    // Masking the address to 16 bits and the frame byte to 8 keeps Hex to 4 and 2 digits.
    auto* item = new QTreeWidgetItem(
        {function, line, Hex(f.address & 0xFFFF, 4), Hex(f.stack & 0xFF, 2)});
    for (int column = 0; column < 4; ++column)
      item->setForeground(column, QBrush(QColor(0, 0, 255)));
    // The first row, the innermost frame, gets a bold function name.
    if (i == 0) {
      QFont bold = item->font(0);
      bold.setBold(true);
      item->setFont(0, bold);
    }
    list_->addTopLevelItem(item);
  }
}

// Sums the four column widths set in the constructor, the list's frame on both sides and the
// scroll bar; the height is fixed at 220.
QSize CallStackWindow::sizeHint() const {
  const QHeaderView* header = list_->header();
  const int width = header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) +
                    header->sectionSize(3) + 2 * list_->frameWidth() +
                    list_->verticalScrollBar()->sizeHint().width();
  return QSize(width, 220);
}

bool CallStackWindow::ShowFrame(int index) {
  if (index < 0 || index >= int(frames_.size())) return false;
  const CallFrame& f = frames_[size_t(index)];
  CWorkbenchApp& app = frame_.app();
  // Source is tried only when the frame has a module and a line, and that module is shown as
  // source with a path; a failed open falls through to the listing.
  if (f.module >= 0 && f.line >= 0) {
    const DebugModule& module = app.debug.ModuleTable[size_t(f.module)];
    if (module.display == kShowSource && !module.source_path.empty()) {
      if (SourceView* view =
              frame_.OpenSourceFile(QString::fromLocal8Bit(module.source_path.c_str()))) {
        view->GotoLine(f.line);
        return true;
      }
    }
  }
  // No source to show: the frame's address in the disassembly listing.
  const int line = LineOfAddress(app.debug, f.address, kDisassemblyModule, false);
  WorkbenchRunWiring* wiring = app.run_wiring();
  if (line < 0 || !wiring) return false;
  // The listing is then taken from ActiveSourceView, relying on ShowListing to make the listing
  // the active view.
  wiring->ShowListing(false);
  SourceView* listing = frame_.ActiveSourceView();
  if (!listing) return false;
  listing->GotoLine(line);
  return true;
}

bool CallStackWindow::event(QEvent* event) {
  // Every user message is consumed, but only UM_UPDATE_STATE rebuilds the list.
  if (IsUserMessage(event)) {
    if (static_cast<UserMessage*>(event)->message() == UM_UPDATE_STATE) Rebuild();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace tarx
