// What a build asks of the workbench around it: the active editor, saving open sources, loading
// the linked module into the debugger's tables, the listings, the editors, the download and
// the breakpoints. The workbench implements it; the terminal front end implements the parts
// that exist without windows.
#pragma once

#include <string>

#include "project/project_host.h"

namespace tarx {

class BuildHost : public ProjectHost {
 public:
  // Full path of the source in the active editor window, empty when there is none.
  virtual std::string ActiveEditorPath() { return {}; }
  // Saves the open source document of that path (compared without regard to case) if modified.
  virtual void SaveIfModified(const std::string& path) { (void)path; }
  // Build step 1 has ended: the workbench posts its "build finished" message (0x466) to the
  // main frame, whose handler runs build step 2, and brings the "BUILD" tab to the front.
  virtual void BuildFinished() {}

  // Fills CodeMemory with zeros (before the load, when the settings ask for it).
  virtual void ClearCodeMemory() {}
  // Loads the linked module: the OMF-51 reader's result (CodeSize > 0 on success).
  virtual int LoadOmfModule(const std::string& path) = 0;
  // The disassembly listing, then the mixed listing.
  virtual void GenerateListings() {}
  // Every source editor view re-binds to the new debug information and repaints.
  virtual void RebindEditors() {}
  // The size rule of the after-load sequence for the loaded code.
  virtual bool CodeTooLarge() { return false; }
  // A pod is connected and used.
  virtual bool OnlineMode() { return false; }
  // Copies CodeMemory to the pod with verification; false when it did not end with OK.
  virtual bool DownloadCode() { return true; }
  // The breakpoints marked in the editors go back into the map (and the pod).
  virtual void ReapplyBreakpoints() {}
  virtual void RefreshProjectParameters() {}
};

}  // namespace tarx
