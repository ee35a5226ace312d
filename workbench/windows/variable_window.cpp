/*
 * Keeps the watch tree in step with the target. Each top-level text is evaluated, trying an
 * absolute address first and then an expression. BuildRoot turns the result into one of three
 * entries: an invalid one, a scalar read through UpdateScalar, or a composite whose children come
 * from UnfoldComposite. On UM_UPDATE_STATE, RefreshEntries evaluates every text again. It updates
 * entries in place, or it replaces a top-level entry whose type or shape changed. Pointers to
 * structures read their members only on first expansion. The top-level texts and forced types are
 * loaded from the profile at construction and written back at destruction.
 */
#include "workbench/windows/variable_window.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QStatusBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

#include "image/expression_evaluator.h"
#include "image/value_fetch.h"
#include "image/watch_values.h"
#include "project/window_restore_list.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/watch_item.h"

namespace tarx {

namespace {

const QString kInvalid = QString::fromLatin1(kInvalidText);
// Index 0 is unused because pane 0 stretches to fill the bar instead of having a fixed width.
constexpr int kPaneWidths[] = {0, 160, 60, 120};

// This cast holds only because every item this window puts in tree_ is a WatchItem, whether built
// by BuildRoot or by AddChildren.
WatchItem* AsWatch(QTreeWidgetItem* item) { return static_cast<WatchItem*>(item); }

// The evaluation has the shape the entry was built for (a type index alone does not say so:
// locals of two procedures may share one).
bool SameShape(const ValueDescriptor& a, const ValueDescriptor& b) {
  // The `valid` flag separates a scalar reading from a composite. Scope and module are compared as
  // well because equal type indices can still describe different variables.
  if (a.isArray != b.isArray || a.isPointer != b.isPointer || a.scope != b.scope ||
      a.moduleIndex != b.moduleIndex || a.dimCount != b.dimCount || a.valid != b.valid)
    return false;
  for (int i = 0; i < a.dimCount && i < kMaxDimensions; ++i)
    if (a.dims[i] != b.dims[i]) return false;
  return true;
}

// The factory registered under kVariableWindow builds a window for the given frame.
const bool kRegistered = (RegisterStateView(kVariableWindow,
                                            [](CMainFrame& frame) -> QWidget* {
                                              return new VariableWindow(frame);
                                            }),
                          true);

}  // namespace

VariableWindow::VariableWindow(CMainFrame& frame) : frame_(frame) {
  setObjectName(QStringLiteral("CVariable"));
  setWindowTitle(QStringLiteral("Variable"));
  setAcceptDrops(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  tree_ = new QTreeWidget(this);
  tree_->setColumnCount(2);
  tree_->setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Value")});
  tree_->header()->resizeSection(0, 150);
  tree_->header()->resizeSection(1, 200);
  tree_->header()->setStretchLastSection(true);
  tree_->setRootIsDecorated(true);
  tree_->setUniformRowHeights(true);
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  layout->addWidget(tree_, 1);

  auto* status = new QStatusBar(this);
  status->setSizeGripEnabled(false);
  // Pane 0 gets no text from ShowStatus; only panes 1 to 3 show the address, scope and type.
  for (size_t i = 0; i < panes_.size(); ++i) {
    panes_[i] = new QLabel(status);
    panes_[i]->setObjectName(QStringLiteral("pane%1").arg(i));
    if (i == 0) {
      status->addWidget(panes_[i], 1);
    } else {
      panes_[i]->setFixedWidth(kPaneWidths[i]);
      status->addPermanentWidget(panes_[i]);
    }
  }
  layout->addWidget(status);

  connect(tree_, &QTreeWidget::currentItemChanged, this, [this] { ShowStatus(); });
  connect(tree_, &QTreeWidget::itemExpanded, this,
          [this](QTreeWidgetItem* item) { UnfoldPointer(item); });
  // The chosen action belongs to the menu, so its id must be read before the menu is destroyed. An
  // id of 0 means nothing was picked.
  connect(tree_, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    QAction* chosen = menu->exec(tree_->viewport()->mapToGlobal(pos));
    const int id = chosen ? chosen->data().toInt() : 0;
    menu.reset();
    if (id != 0) RunCommand(id);
  });
  // The restore runs after the signal connections. Each restored entry becomes current, which
  // fires ShowStatus, so the panes must already exist.
  RestoreList();
  (void)kRegistered;
}

VariableWindow::~VariableWindow() { SaveList(); }

CWorkbenchApp& VariableWindow::app() const { return frame_.app(); }

ValueContext VariableWindow::Context() const {
  return ValueContext{*app().machine, app().debug, app().run};
}

// A RunState of -1 is taken as idle; every other value blocks drops and most commands.
bool VariableWindow::Idle() const { return app().run.RunState.load() == -1; }

bool VariableWindow::Evaluate(const std::string& text, ValueDescriptor& out) const {
  // The absolute form (X:0100) first, then an expression.
  out = ValueDescriptor{};
  if (ParseAbsoluteAddress(*app().machine, text, out)) return true;
  out = ValueDescriptor{};
  return EvaluateExpression(Context(), text, out);
}

const WatchEntryData& VariableWindow::EntryData(const QTreeWidgetItem* item) {
  return static_cast<const WatchItem*>(item)->data;
}

void VariableWindow::SetValueText(QTreeWidgetItem* item, const QString& text) {
  // The text is compared first, so an unchanged value leaves the item untouched.
  if (item->text(1) != text) item->setText(1, text);
}

// --- building and reading entries ---

QTreeWidgetItem* VariableWindow::AddWatch(const QString& text, int forced_type) {
  WatchItem* item = BuildRoot(text, forced_type);
  tree_->addTopLevelItem(item);
  tree_->setCurrentItem(item);
  return item;
}

WatchItem* VariableWindow::BuildRoot(const QString& text, int forced_type) {
  auto* item = new WatchItem(text);
  ValueDescriptor value;
  if (!Evaluate(text.toStdString(), value)) {
    // A type of -1 marks a text that does not evaluate. The forced type is still recorded so that
    // a later refresh, once the text evaluates, rebuilds the entry with it.
    item->data.type = -1;
    item->data.useDefaultType = forced_type < 0 ? 1 : 0;
    item->data.forcedType = forced_type < 0 ? 0 : forced_type;
    item->setText(1, kInvalid);
    return item;
  }
  item->data = EntryDataOf(value);
  // A valid descriptor is treated as a scalar reading; every other result takes the composite
  // path.
  if (value.valid) {
    // A forced type applies only to an untyped value. A typed variable keeps the defaults set by
    // EntryDataOf.
    if (forced_type >= 0 && value.type == basictype::kUntyped) {
      item->data.useDefaultType = 0;
      item->data.forcedType = forced_type;
    }
    UpdateScalar(item, value, true);
  } else {
    FillComposite(item, text.toStdString(), value);
  }
  return item;
}

// A scalar entry shows its value, in the forced type when it has one and is untyped (a forced
// type the bytes cannot be read in falls back to the untyped byte; a new entry then keeps its
// own type).
void VariableWindow::UpdateScalar(WatchItem* item, ValueDescriptor value, bool is_new) {
  // item->value keeps the untyped reading. Only the local copy `value` is replaced by the forced
  // reading, so the next refresh compares against the real evaluation.
  item->value = value;
  item->data.address = value.address;
  if (!item->data.useDefaultType && value.type == basictype::kUntyped) {
    ValueDescriptor forced = value;
    // Clearing `valid` makes FetchValue read the bytes again in the forced type.
    forced.valid = 0;
    forced.type = item->data.forcedType;
    if (FetchValue(*app().machine, forced)) {
      value = forced;
    } else if (is_new) {
      item->data.useDefaultType = 1;
      item->data.forcedType = value.type;
    }
  }
  SetValueText(item, QString::fromLatin1(
                         WatchValueText(Context(), value, app().settings.hexDisplay).c_str()));
}

// The value column of a structure, array or pointer: empty for a structure or array, where a
// pointer points, and "Invalid" for one that has no place (a member of what a pointer to
// nowhere would point at).
QString VariableWindow::CompositeText(const ValueDescriptor& value) const {
  // A place is either a non-negative address or at least one register; a value with neither shows
  // "Invalid".
  if (value.address < 0 && value.registerCount == 0) return kInvalid;
  if (!value.isPointer) return {};
  return QString::fromLatin1(
      WatchValueText(Context(), value, app().settings.hexDisplay).c_str());
}

void VariableWindow::FillComposite(WatchItem* item, const std::string& text,
                                   const ValueDescriptor& value) {
  item->value = value;
  SetValueText(item, CompositeText(value));
  // Structures and arrays get their children at once. A pointer gets a pending unfold and an arrow
  // only when it points at a structure; any other pointer gets no children.
  if (!value.isPointer) {
    AddChildren(item, text, value);
  } else if (PointsToStructure(Context(), value)) {
    item->unfoldPending = true;
    item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
}

void VariableWindow::AddChildren(WatchItem* item, const std::string& text,
                                 const ValueDescriptor& value) {
  QList<QTreeWidgetItem*> children;
  // All children are built into one list and added to the item in a single call.
  for (const WatchChild& child : UnfoldComposite(Context(), text, value)) {
    auto* entry = new WatchItem(QString::fromStdString(child.text));
    entry->data = EntryDataOf(child.value);
    entry->value = child.value;
    // A scalar child shows its value or "Invalid", according to `readable`. A composite child
    // recurses through FillComposite, so nested arrays and structures fill fully while pointers
    // stay pending.
    if (IsScalarType(child.value.type))
      entry->setText(1, child.readable ? QString::fromLatin1(WatchValueText(
                                             Context(), child.value, app().settings.hexDisplay)
                                                                  .c_str())
                                       : kInvalid);
    else
      FillComposite(entry, child.text, child.value);
    children.append(entry);
  }
  item->addChildren(children);
}

void VariableWindow::UnfoldPointer(QTreeWidgetItem* expanded) {
  WatchItem* item = AsWatch(expanded);
  // Only the first expansion reads members. After that, UpdateComposite keeps the existing
  // children current.
  if (!item->unfoldPending) return;
  item->unfoldPending = false;
  // Resetting the policy removes the arrow when the structure turns out to have no members.
  item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
  // The entry's own name text is the base from which the member texts are built.
  AddChildren(item, item->text(0).toStdString(), item->value);
}

// Reads the children of a structure, array or unfolded pointer again at the composite's
// present place (a pointer's children follow it to where it points now). Children the user
// deleted stay away; each one left is matched by its text. A child whose shape changed (an
// array member that had no place to be read from) is built anew.
void VariableWindow::UpdateComposite(WatchItem* item, const std::string& text,
                                     const ValueDescriptor& value) {
  item->value = value;
  item->data.address = value.address;
  item->data.memoryClass = value.memoryClass;
  SetValueText(item, CompositeText(value));
  // A childless composite, such as a pointer never expanded, has nothing to re-read.
  if (item->childCount() == 0) return;
  const std::vector<WatchChild> fresh = UnfoldComposite(Context(), text, value);
  // Matching resumes after the last match, so order is kept. With fresh children a, b, c and b
  // deleted by the user: a matches at 0, and c is then found at 2, skipping b. A child not found
  // from `next` onward shows "Invalid" and does not advance `next`.
  size_t next = 0;
  for (int i = 0; i < item->childCount(); ++i) {
    WatchItem* child = AsWatch(item->child(i));
    const std::string name = child->text(0).toStdString();
    size_t k = next;
    while (k < fresh.size() && fresh[k].text != name) ++k;
    if (k == fresh.size()) {
      SetValueText(child, kInvalid);
      continue;
    }
    next = k + 1;
    const WatchChild& now = fresh[k];
    if (IsScalarType(now.value.type)) {
      child->data = EntryDataOf(now.value);
      child->value = now.value;
      SetValueText(child, now.readable ? QString::fromLatin1(WatchValueText(
                                             Context(), now.value, app().settings.hexDisplay)
                                                                  .c_str())
                                       : kInvalid);
    } else if (!SameShape(child->value, now.value)) {
      qDeleteAll(child->takeChildren());
      child->data = EntryDataOf(now.value);
      child->unfoldPending = false;
      child->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
      FillComposite(child, now.text, now.value);
    } else {
      UpdateComposite(child, now.text, now.value);
    }
  }
}

void VariableWindow::ReplaceRoot(int index, WatchItem* replacement) {
  QTreeWidgetItem* old = tree_->topLevelItem(index);
  bool was_current = false;
  // Walking up the parents detects whether the current item is the old entry or any of its
  // descendants.
  for (QTreeWidgetItem* at = tree_->currentItem(); at; at = at->parent())
    if (at == old) was_current = true;
  // The replacement is inserted first, which pushes the old entry to index + 1. Deleting it there
  // also deletes its children and leaves `index` pointing at the replacement.
  tree_->insertTopLevelItem(index, replacement);
  delete tree_->takeTopLevelItem(index + 1);
  if (was_current) tree_->setCurrentItem(replacement);
}

void VariableWindow::RefreshEntries() {
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    WatchItem* item = AsWatch(tree_->topLevelItem(i));
    const QString text = item->text(0);
    ValueDescriptor value;
    if (!Evaluate(text.toStdString(), value)) {
      // Only an entry that evaluated before is swapped for an invalid one; an entry already
      // invalid stays as it is. The forced-type choice carries over.
      if (item->data.type >= 0) {
        auto* invalid = new WatchItem(text);
        invalid->data.type = -1;
        invalid->data.useDefaultType = item->data.useDefaultType;
        invalid->data.forcedType = item->data.forcedType;
        invalid->setText(1, kInvalid);
        ReplaceRoot(i, invalid);
      }
      continue;
    }
    // The entry is rebuilt from scratch when it was invalid before, or when its type or shape
    // changed, such as a local of another procedure sharing the type index.
    if (item->data.type < 0 || value.type != item->data.type || !SameShape(value, item->value)) {
      ReplaceRoot(i, BuildRoot(text, item->data.useDefaultType ? -1 : item->data.forcedType));
      continue;
    }
    if (value.valid)
      UpdateScalar(item, value, false);
    else
      UpdateComposite(item, text.toStdString(), value);
  }
  // The status is refreshed after the loop because the current entry's data may have changed or
  // been replaced.
  ShowStatus();
}

// --- status bar ---

void VariableWindow::ShowStatus() {
  const QTreeWidgetItem* current = tree_->currentItem();
  // With no current item, all three panes are cleared.
  const WatchStatusTexts texts = current ? StatusTextsOf(EntryData(current)) : WatchStatusTexts{};
  panes_[1]->setText(QString::fromStdString(texts.address));
  panes_[2]->setText(QString::fromStdString(texts.scope));
  panes_[3]->setText(QString::fromStdString(texts.type));
}

// --- the list in the profile ---

std::vector<WatchListItem> VariableWindow::WatchList() const {
  std::vector<WatchListItem> items;
  for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = tree_->topLevelItem(i);
    const WatchEntryData& data = EntryData(item);
    // Only top-level entries are saved: the text, whether the default type is used, and the forced
    // type.
    items.push_back({item->text(0).toStdString(), data.useDefaultType != 0, data.forcedType});
  }
  return items;
}

void VariableWindow::RestoreList() {
  const QString text = app().profile().GetString(QStringLiteral("Variable"), QStringLiteral("Last"));
  for (const WatchListItem& item : ParseWatchList(text.toStdString()))
    AddWatch(QString::fromStdString(item.text), item.useDefaultType ? -1 : item.forcedType);
}

void VariableWindow::SaveList() {
  app().profile().WriteString(QStringLiteral("Variable"), QStringLiteral("Last"),
                              QString::fromStdString(FormatWatchList(WatchList())));
}

// --- messages and dropped names ---

bool VariableWindow::event(QEvent* event) {
  if (IsUserMessage(event)) {
    // Every user message is consumed here, but only UM_UPDATE_STATE triggers a re-read.
    if (static_cast<UserMessage*>(event)->message() == UM_UPDATE_STATE) RefreshEntries();
    return true;
  }
  return QWidget::event(event);
}

void VariableWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Non-text data, or a drag while the target runs, is not accepted, so the drop is refused. An
  // accepted drag activates this window's subwindow.
  if (!event->mimeData()->hasText() || !Idle()) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    if (sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void VariableWindow::dragMoveEvent(QDragMoveEvent* event) {
  if (!event->mimeData()->hasText() || !Idle()) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
}

void VariableWindow::dropEvent(QDropEvent* event) {
  // The dropped text is trimmed, so whitespace-only text adds nothing.
  const QString text = event->mimeData()->text().trimmed();
  if (text.isEmpty() || !Idle()) return;
  event->setDropAction(Qt::CopyAction);
  event->accept();
  AddWatch(text);
}

}  // namespace tarx
