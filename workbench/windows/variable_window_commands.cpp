// VariableWindow: the VARPOP menu and its commands (Add, Edit, Delete, Delete All, Modify,
// Hexadecimal Display).
#include <QMenu>
#include <QTreeWidget>

#include "image/typed_write.h"
#include "workbench/dialogs/modify_variable_dialog.h"
#include "workbench/dialogs/variable_dialog.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/variable_window.h"
#include "workbench/windows/watch_item.h"

namespace tarx {

namespace {

// A value can be written into the entry: a scalar with an address, not a typeless number.
bool Modifiable(const WatchEntryData& data) {
  // ShownType gives the forced type when one is set. An untyped XDATA byte forced to type 5 is
  // judged by type 5. An entry is excluded when it does not evaluate (type -1) or has no address
  // (-1).
  const int32_t type = data.ShownType();
  return data.memoryClass != memclass::kNumber && data.address != -1 && data.type >= 0 &&
         IsScalarType(type);
}

}  // namespace

QMenu* VariableWindow::CreateContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("153"));
  menu->setTitle(QStringLiteral("VARPOP"));
  const std::pair<int, const char*> items[] = {
      {kWatchAdd, "Add"},           {kWatchEdit, "Edit"},     {kWatchDelete, "Delete"},
      {kWatchDeleteAll, "Delete All"}, {kWatchModify, "Modify"},
      {kWatchHexadecimalDisplay, "Hexadecimal Display"}};
  for (const auto& [id, text] : items) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    action->setData(id);
    // The enabled state is captured when the menu is built; RunCommand checks it again before
    // acting.
    action->setEnabled(CommandEnabled(id));
    if (id == kWatchHexadecimalDisplay) {
      action->setCheckable(true);
      action->setChecked(app().settings.hexDisplay != 0);
    }
  }
  return menu;
}

bool VariableWindow::CommandEnabled(int id) const {
  // Delete All is allowed even during a run; every other command needs the target idle.
  if (id == kWatchDeleteAll) return true;
  if (!Idle()) return false;
  const QTreeWidgetItem* current = tree_->currentItem();
  switch (id) {
    case kWatchAdd:
    case kWatchHexadecimalDisplay: return true;
    // Only top-level entries can be edited, since only they have their own text to evaluate.
    case kWatchEdit: return current && !current->parent();
    case kWatchDelete: return current != nullptr;
    case kWatchModify: return current && Modifiable(EntryData(current));
    default: return false;
  }
}

void VariableWindow::RunCommand(int id) {
  // RunCommand is public, so the state is checked again rather than trusting the menu.
  if (!CommandEnabled(id)) return;
  switch (id) {
    case kWatchAdd: OnAdd(); return;
    case kWatchEdit: OnEdit(); return;
    case kWatchDelete:
      // Deleting an item deletes its children too. A deleted member stays away on later refreshes
      // because UpdateComposite only updates the children that remain.
      delete tree_->currentItem();
      ShowStatus();
      return;
    case kWatchDeleteAll:
      tree_->clear();
      ShowStatus();
      return;
    case kWatchModify: OnModify(); return;
    case kWatchHexadecimalDisplay:
      // The setting is shared by the whole application; every entry is re-read to show it.
      app().settings.hexDisplay = app().settings.hexDisplay ? 0 : 1;
      RefreshEntries();
      return;
    default: return;
  }
}

void VariableWindow::OnAdd() {
  VariableDialog dialog(QStringLiteral("Add Variable"), {}, false, true, this);
  if (dialog.exec() != QDialog::Accepted || dialog.choice().text.isEmpty()) return;
  AddWatch(dialog.choice().text);
}

void VariableWindow::OnEdit() {
  QTreeWidgetItem* old = tree_->currentItem();
  const WatchEntryData data = EntryData(old);
  // The type choice is editable only for an untyped variable in XDATA, DATA or IDATA. Otherwise
  // accepting the dialog changes nothing.
  const bool check_enabled =
      (data.memoryClass == memclass::kXdata || data.memoryClass == memclass::kData ||
       data.memoryClass == memclass::kIdata) &&
      data.type == basictype::kUntyped;
  VariableDialog::Choice choice;
  choice.text = old->text(0);
  choice.useDefaultType = data.useDefaultType != 0;
  // The dialog opens on the type the entry is currently shown in.
  choice.type = data.useDefaultType ? data.type : data.forcedType;
  VariableDialog dialog(QStringLiteral("Edit Variable"), choice, check_enabled, false, this);
  if (dialog.exec() != QDialog::Accepted || !check_enabled) return;
  ValueDescriptor value;
  // The entry is replaced only if its text still evaluates to a valid scalar reading.
  if (!Evaluate(choice.text.toStdString(), value) || !value.valid) return;
  const VariableDialog::Choice chosen = dialog.choice();
  WatchItem* replacement = BuildRoot(choice.text, chosen.useDefaultType ? -1 : chosen.type);
  const int index = tree_->indexOfTopLevelItem(old);
  // The replacement is inserted after the old entry so its index stays valid, then the old entry
  // is deleted.
  tree_->insertTopLevelItem(index + 1, replacement);
  delete old;
  tree_->setCurrentItem(replacement);
}

void VariableWindow::OnModify() {
  QTreeWidgetItem* item = tree_->currentItem();
  const WatchEntryData data = EntryData(item);
  const int32_t type = data.ShownType();
  ModifyVariableDialog dialog(item->text(0), item->text(1), ModifyTypeName(type), type,
                              data.memoryClass, data.address, *app().machine, app().reporter(),
                              this);
  // The value goes where the last reading found it, in the byte order of the variable's
  // compiler (SDCC's modules keep the low byte first) and into its registers.
  ValueDescriptor variable = static_cast<WatchItem*>(item)->value;
  // The write goes to the place of the last reading, in the type the entry is shown in.
  variable.type = type;
  MachineState& machine = *app().machine;
  // The writer captures the variable by copy and the machine by reference; the dialog calls it
  // with the value the user entered.
  dialog.setWriter([&machine, variable](const ValueDescriptor& literal) {
    return WriteVariable(machine, variable, literal);
  });
  if (dialog.exec() != QDialog::Accepted) return;
  // An accepted modification makes every descendant window re-read the target, including this one.
  frame_.SendToDescendants(UM_UPDATE_STATE);
}

}  // namespace tarx
