// Changing one register through the "Modify Register" dialog, as the register and peripheral
// windows do: the dialog writes the value through the machine state (and so to a stopped pod);
// a new PC is set the way Set New PC sets it. Afterwards every window re-reads the target.
#pragma once

#include <QString>

class QWidget;

namespace tarx {

class CMainFrame;

// `source`: 0xFFFF the PC, 0x8382 DPTR, else an internal address. Returns true when the dialog
// ended with OK.
bool EditRegister(CMainFrame& frame, int source, const QString& name, QWidget* parent);

}  // namespace tarx
