// The three memory windows on the hex editor: the code view and the XDATA view, tabs "CODE" and
// "XDATA" of the bottom workspace bar, and the internal-RAM window of the Window menu. Each takes
// its size from the device's record and follows the main frame's messages.
#pragma once

#include "workbench/windows/memory_view.h"

namespace tarx {

// CCode: code memory, programLast + 1 addresses, read only. It repaints on UM_UPDATE_STATE, which
// is what the loads and Load Target Rom send after code memory changed.
class CodeView : public MemoryView {
 public:
  explicit CodeView(CMainFrame& frame, QWidget* parent = nullptr);

 protected:
  void OnUpdateState() override;
  void OnCpuChanged() override;
};

// CXdata: external data memory, xdataLast + 1 addresses (1, empty, without an external bus);
// pages are read from the pod as they come into view.
class XdataView : public MemoryView {
 public:
  explicit XdataView(CMainFrame& frame, QWidget* parent = nullptr);

 protected:
  void OnUpdateState() override;
  void OnCpuChanged() override;
};

// CRam: internal RAM 00H-7FH and upper RAM 80H-FFH (internalRamLast + 1 addresses), in an MDI
// child window titled "Internal Ram" that closes when the device changes.
class InternalRamView : public MemoryView {
 public:
  explicit InternalRamView(CMainFrame& frame, QWidget* parent = nullptr);
  // Wide enough for a whole row (16 bytes and their characters) and tall enough for up to 16
  // rows when the window first opens.
  QSize sizeHint() const override;

 protected:
  void OnUpdateState() override;
  void OnCpuChanged() override;
};

}  // namespace tarx
