// The workbench's code download: code memory into the pod's emulation memory under the
// progress dialog 186, then every program breakpoint back into the map and the pod — those the
// map held before (the download clears them all) and those the source editors mark.
#pragma once

namespace tarx {

class CMainFrame;
class CWorkbenchApp;

// Online only. True when the download itself succeeded; the caller tells the user otherwise.
bool DownloadCodeWithProgress(CWorkbenchApp& app, CMainFrame& frame);

}  // namespace tarx
