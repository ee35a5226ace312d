// CMyEditView: the Pop_EditView context menu and its commands (where the program counter is
// shown for the current module, and the hexadecimal display switch).
#include <QContextMenuEvent>
#include <QMenu>

#include "project/window_restore_list.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/editor/edit_view.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

QMenu* CMyEditView::CreateContextMenu() {
  // The menu is parented to the view, and the caller deletes it.
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("149"));
  menu->setTitle(QStringLiteral("Pop_EditView"));
  const CWorkbenchApp& a = app();
  // The three display choices need no run in progress, a bound view, a started target and a
  // current module.
  const bool choice_enabled = a.run.RunState.load() == -1 && module_ != -1 &&
                              a.run.TargetStarted.load() && a.debug.CurrentModule != -1;
  const std::pair<int, const char*> choices[] = {{kViewSource, "Source"},
                                                 {kViewSourceAndDisassemble, "Source and Disassemble"},
                                                 {kViewDisassemble, "Disassemble"}};
  for (const auto& [id, text] : choices) {
    QAction* action = menu->addAction(QString::fromLatin1(text));
    // Each action's data carries its command id, which contextMenuEvent reads back.
    action->setData(id);
    action->setEnabled(choice_enabled);
  }
  menu->addSeparator();
  QAction* hex = menu->addAction(QStringLiteral("Hexadecimal Display"));
  hex->setData(kViewHexadecimalDisplay);
  hex->setCheckable(true);
  // The check mark mirrors the current hexadecimal setting.
  hex->setChecked(a.settings.hexDisplay != 0);
  return menu;
}

void CMyEditView::contextMenuEvent(QContextMenuEvent* event) {
  CloseTip();
  hover_timer_.stop();
  QMenu* menu = CreateContextMenu();
  QAction* chosen = menu->exec(event->globalPos());
  // A dismissed menu gives id 0. The menu is deleted before any command runs.
  const int id = chosen ? chosen->data().toInt() : 0;
  delete menu;
  if (id != 0) RunViewCommand(id);
  event->accept();
}

void CMyEditView::RunViewCommand(int id) {
  CWorkbenchApp& a = app();
  switch (id) {
    case kViewSource:
    case kViewSourceAndDisassemble:
    case kViewDisassemble: {
      const int current = a.debug.CurrentModule;
      // An out-of-range current module is ignored.
      if (current < 0 || current >= a.debug.ModuleCount()) return;
      // The choice is stored as the current module's display kind.
      a.debug.ModuleTable[current].display = id == kViewSource                  ? kShowSource
                                             : id == kViewSourceAndDisassemble ? kShowMixed
                                                                               : kShowDisassembly;
      // The frame is told through a posted UM_RUN_END, and the choice takes effect when it handles
      // that message.
      PostUserMessage(&frame_, UM_RUN_END);
      return;
    }
    case kViewHexadecimalDisplay:
      // Flips the setting between 0 and 1.
      a.settings.hexDisplay = a.settings.hexDisplay ? 0 : 1;
      // An open variables window is sent UM_UPDATE_STATE, so its values show in the new base.
      if (CChildFrame* variables = frame_.FindWindowKind(kVariableWindow))
        SendUserMessage(variables->widget(), UM_UPDATE_STATE);
      return;
    default: return;
  }
}

}  // namespace tarx
