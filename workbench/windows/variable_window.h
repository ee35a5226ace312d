// VariableWindow (CVariable, frame CVarFrm): the watch window. A two-column tree list
// ("Symbol", "Value") of program variables and expressions the user keeps; structures, arrays
// and pointers to structures unfold into child entries (a pointer's children are the members of
// the structure it points at, read when it is first expanded, and they move with the pointer).
// Values are read again at every stop (UM_UPDATE_STATE), when hexadecimal display is toggled
// and after a value is modified. The top-level entries are kept in the profile ("Variable",
// "Last") from one session to the next. Text dropped on the window (a name dragged from a
// source view or the project-parameters window) is added as a watch.
#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "image/value_context.h"
#include "image/value_descriptor.h"
#include "workbench/windows/watch_entry.h"
#include "workbench/windows/watch_list_text.h"

class QLabel;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarx {

class CMainFrame;
class CWorkbenchApp;
class WatchItem;

// VARPOP's commands.
inline constexpr int kWatchAdd = 32804, kWatchEdit = 32805, kWatchDelete = 32806,
                     kWatchDeleteAll = 32807, kWatchModify = 32808,
                     kWatchHexadecimalDisplay = 32810;

class VariableWindow : public QWidget {
 public:
  explicit VariableWindow(CMainFrame& frame);
  ~VariableWindow() override;  // keeps the list in the profile

  QTreeWidget* tree() const { return tree_; }
  // Status-bar panes 0..3 (widths 0 stretching, 160, 60, 120).
  QLabel* statusPane(int index) const { return panes_[size_t(index)]; }

  // Adds a top-level entry for `text`, shown in `forced_type` (a basic code) when the text is
  // an untyped variable; -1 none. Returns the entry (selected).
  QTreeWidgetItem* AddWatch(const QString& text, int forced_type = -1);
  // Reads every entry again.
  void RefreshEntries();
  // The top-level entries as the profile keeps them.
  std::vector<WatchListItem> WatchList() const;
  static const WatchEntryData& EntryData(const QTreeWidgetItem* item);

  // The VARPOP menu as it would open now (the caller owns it), and its commands.
  QMenu* CreateContextMenu();
  bool CommandEnabled(int id) const;
  void RunCommand(int id);

 protected:
  bool event(QEvent* event) override;
  void dragEnterEvent(class QDragEnterEvent* event) override;
  void dragMoveEvent(class QDragMoveEvent* event) override;
  void dropEvent(class QDropEvent* event) override;

 private:
  CWorkbenchApp& app() const;
  ValueContext Context() const;
  bool Evaluate(const std::string& text, ValueDescriptor& out) const;
  bool Idle() const;
  // A top-level entry as AddWatch builds it (not yet in the tree).
  WatchItem* BuildRoot(const QString& text, int forced_type);
  // Fills an entry of a structure, array or pointer with its value and children.
  void FillComposite(WatchItem* item, const std::string& text, const ValueDescriptor& value);
  void AddChildren(WatchItem* item, const std::string& text, const ValueDescriptor& value);
  // A pointer to a structure being expanded for the first time reads its members.
  void UnfoldPointer(QTreeWidgetItem* item);
  QString CompositeText(const ValueDescriptor& value) const;
  void UpdateComposite(WatchItem* item, const std::string& text, const ValueDescriptor& value);
  void UpdateScalar(WatchItem* item, ValueDescriptor value, bool is_new);
  void ReplaceRoot(int index, WatchItem* replacement);
  void SetValueText(QTreeWidgetItem* item, const QString& text);
  void ShowStatus();
  void RestoreList();
  void SaveList();
  void OnAdd();
  void OnEdit();
  void OnModify();

  CMainFrame& frame_;
  QTreeWidget* tree_ = nullptr;
  std::array<QLabel*, 4> panes_{};
};

}  // namespace tarx
