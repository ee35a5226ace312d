/*
 * Lists the project's debug symbols as a tree: a row per module, its module-level symbols and
 * procedures beneath it, and each procedure's symbols beneath that, with type and address columns.
 * RebuildProjectTree builds it at construction and again on each UM_RELOAD. Symbols that can be
 * watched carry a drag flag, and an event filter on the tree's viewport turns a left-button press
 * and move on such a row into a copy drag of its name as text.
 */
#include "workbench/windows/project_parameters_window.h"

#include <QApplication>
#include <cstdlib>
#include <QDrag>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <vector>

#include "project/window_restore_list.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/symbol_descriptions.h"

namespace tarx {

namespace {

// The drag flag each entry carries.
constexpr int kDragRole = Qt::UserRole;
// The press must leave a 10 x 10 square before it becomes a drag.
constexpr int kDragDistance = 5;

const bool kRegistered = (RegisterStateView(kProjectParametersWindow,
                                            [](CMainFrame& frame) -> QWidget* {
                                              return new ProjectParametersWindow(frame);
                                            }),
                          true);

// Name in blue, type and address in red; the drag flag sits on column 0, where DragData and the
// press handler read it.
QTreeWidgetItem* NewEntry(const QString& name, const QString& type, const QString& address,
                          bool draggable) {
  auto* item = new QTreeWidgetItem({name, type, address});
  item->setForeground(0, QBrush(QColor(0, 0, 255)));
  item->setForeground(1, QBrush(QColor(255, 0, 0)));
  item->setForeground(2, QBrush(QColor(255, 0, 0)));
  item->setData(0, kDragRole, draggable);
  return item;
}

QTreeWidgetItem* SymbolEntry(const DebugInfo& debug, const DebugSymbol& symbol, int scope,
                             int module) {
  return NewEntry(QString::fromStdString(symbol.name),
                  QString::fromStdString(SymbolTypeText(debug, symbol, scope, module)),
                  QString::fromStdString(SymbolAddressText(symbol)), SymbolCanBeWatched(symbol));
}

}  // namespace

ProjectParametersWindow::ProjectParametersWindow(CMainFrame& frame) : frame_(frame) {
  setObjectName(QStringLiteral("CProlist"));
  setWindowTitle(QStringLiteral("Parameter of Project"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(3);
  tree_->setHeaderLabels(
      {QStringLiteral("Parameter"), QStringLiteral("Type"), QStringLiteral("Address")});
  tree_->header()->resizeSection(0, 150);
  tree_->header()->resizeSection(1, 200);
  tree_->header()->resizeSection(2, 100);
  tree_->setUniformRowHeights(true);
  // Mouse events arrive at the viewport, not the tree itself, so the filter is placed there.
  tree_->viewport()->installEventFilter(this);
  layout->addWidget(tree_);
  RebuildProjectTree();
  (void)kRegistered;
}

// While walking, debug.CurrentModule and CurrentProcedure are set to the module and procedure
// being described and put back to their saved values at the end, so the rebuild leaves them as it
// found them. Module symbols use scope 0 and procedure symbols scope 1.
void ProjectParametersWindow::RebuildProjectTree() {
  tree_->clear();
  DebugInfo& debug = frame_.app().debug;
  const int32_t current_module = debug.CurrentModule;
  const int32_t current_procedure = debug.CurrentProcedure;
  const QIcon module_icon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon procedure_icon = style()->standardIcon(QStyle::SP_FileIcon);
  QList<QTreeWidgetItem*> modules;
  std::vector<QTreeWidgetItem*> spanned;
  for (int i = 0; i < debug.ModuleCount(); ++i) {
    const DebugModule& module = debug.ModuleTable[size_t(i)];
    // A module is shown by its source path, or by its name when it has none.
    const std::string& path = module.source_path.empty() ? module.name : module.source_path;
    QTreeWidgetItem* module_entry = NewEntry(
        QStringLiteral("MODULE NAME:") + QString::fromLocal8Bit(path.c_str()), {}, {}, false);
    module_entry->setIcon(0, module_icon);
    spanned.push_back(module_entry);
    debug.CurrentModule = i;
    for (const DebugSymbol& symbol : module.symbols)
      module_entry->addChild(SymbolEntry(debug, symbol, 0, i));
    for (int j = 0; j < int(module.procedures.size()); ++j) {
      const DebugProcedure& procedure = module.procedures[size_t(j)];
      QTreeWidgetItem* procedure_entry = NewEntry(
          QStringLiteral("PROCEDURE NAME:") + QString::fromStdString(procedure.name), {}, {},
          false);
      procedure_entry->setIcon(0, procedure_icon);
      spanned.push_back(procedure_entry);
      debug.CurrentProcedure = j;
      for (const DebugSymbol& symbol : procedure.symbols)
        procedure_entry->addChild(SymbolEntry(debug, symbol, 1, i));
      module_entry->addChild(procedure_entry);
    }
    modules.append(module_entry);
  }
  debug.CurrentModule = current_module;
  debug.CurrentProcedure = current_procedure;
  // The entries join the tree first, since setFirstColumnSpanned only takes effect on an item that
  // already belongs to a tree.
  tree_->addTopLevelItems(modules);
  // Module and procedure entries have no type or address: their names (a module's is its
  // source path) run across the row instead of being cut off at the first column.
  for (QTreeWidgetItem* entry : spanned) entry->setFirstColumnSpanned(true);
}

// With the sections at 150 + 200 + 100 the width is 450 plus the frames and the scroll bar; the
// height is a fixed 300.
QSize ProjectParametersWindow::sizeHint() const {
  const QHeaderView* header = tree_->header();
  return QSize(header->sectionSize(0) + header->sectionSize(1) + header->sectionSize(2) +
                   2 * tree_->frameWidth() + tree_->verticalScrollBar()->sizeHint().width(),
               300);
}

QMimeData* ProjectParametersWindow::DragData(const QTreeWidgetItem* item) const {
  // No mime data for a missing or non-draggable entry; otherwise the entry's name is the dragged
  // text.
  if (!item || !item->data(0, kDragRole).toBool()) return nullptr;
  auto* data = new QMimeData;
  data->setText(item->text(0));
  return data;
}

void ProjectParametersWindow::StartDrag() {
  // Disarmed first, so moves after a refused or finished drag do not start another.
  drag_armed_ = false;
  QMimeData* data = DragData(tree_->currentItem());
  if (!data) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  // Blocks until the drop ends; only copying is offered.
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool ProjectParametersWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == tree_->viewport()) {
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        press_point_ = mouse->position().toPoint();
        QTreeWidgetItem* pressed = tree_->itemAt(press_point_);
        // A drag is armed only by the left button on a draggable entry while the run state reads
        // -1.
        drag_armed_ = mouse->button() == Qt::LeftButton &&
                      frame_.app().run.RunState.load() == -1 && pressed &&
                      pressed->data(0, kDragRole).toBool();
        break;
      }
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint delta = mouse->position().toPoint() - press_point_;
        // Moves pass through when nothing is armed or the button is up. Armed moves are swallowed,
        // and the drag starts once either axis exceeds 5 pixels: a move of (3, 6) starts it, (5,
        // 5) does not.
        if (!drag_armed_ || !(mouse->buttons() & Qt::LeftButton)) break;
        // The press selected the entry; moving on with the button down drags it rather than
        // selecting others.
        if (std::abs(delta.x()) > kDragDistance || std::abs(delta.y()) > kDragDistance)
          StartDrag();
        return true;
      }
      // A release without a drag disarms.
      case QEvent::MouseButtonRelease: drag_armed_ = false; break;
      default: break;
    }
  }
  return QWidget::eventFilter(watched, event);
}

bool ProjectParametersWindow::event(QEvent* event) {
  // Every user message is consumed here; only UM_RELOAD rebuilds, the others are ignored.
  if (IsUserMessage(event)) {
    if (static_cast<UserMessage*>(event)->message() == UM_RELOAD) RebuildProjectTree();
    return true;
  }
  return QWidget::event(event);
}

}  // namespace tarx
