#include "workbench/windows/register_edit.h"

#include <cstdio>

#include "target/core/register_list.h"
#include "workbench/dialogs/modify_register_dialog.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/run_wiring.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

bool EditRegister(CMainFrame& frame, int source, const QString& name, QWidget* parent) {
  CWorkbenchApp& app = frame.app();
  const bool wide = source == kRegisterSourcePc || source == kRegisterSourceDptr;
  char value[16];
  std::snprintf(value, sizeof value, wide ? "0x%04X" : "0x%02X",
                unsigned(ReadRegisterSource(*app.machine, source)));
  ModifyRegisterDialog dialog(
      source, name, QString::fromLatin1(value), *app.machine, app.reporter(),
      [&app](int pc) {
        // Run control sets the PC, counts a loaded program as started, shows the new PC line
        // and brings every window up to date itself.
        if (WorkbenchRunWiring* wiring = app.run_wiring())
          wiring->control().SetNewPC(pc, app.image.CodeSize);
        else
          app.machine->TargetPC = pc & 0xFFFF;
        return app.run_wiring() != nullptr;
      },
      parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  if (dialog.changed()) frame.SendToDescendants(UM_UPDATE_STATE);
  return true;
}

}  // namespace tarx
