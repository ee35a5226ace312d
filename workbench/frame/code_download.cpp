#include "workbench/frame/code_download.h"

#include <set>

#include "target/pod/pod_station.h"
#include "workbench/dialogs/download_dialog.h"
#include "workbench/frame/breakpoint_marks.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {

// While the download has the pod's address registers, a window that reads XDATA must not start
// a page read of its own: the pages asked for meanwhile are read on their next use instead.
class HeldPodMemory : public PodMemoryLink {
 public:
  explicit HeldPodMemory(MachineState& machine) : machine_(machine), link_(machine.pod) {
    machine_.pod = link_ ? this : nullptr;
  }
  ~HeldPodMemory() override {
    machine_.pod = link_;
    for (int page : asked_) machine_.XdataPageValid[page] &= uint8_t(~1u);
  }
  // Nothing edits memory while the modal dialog is up.
  void WriteInternalThrough(int, uint8_t) override {}
  void WriteXdataThrough(int, uint8_t) override {}
  void ReadXdataPage(int page, uint8_t*) override { asked_.insert(page); }

 private:
  MachineState& machine_;
  PodMemoryLink* link_;
  std::set<int> asked_;
};

}  // namespace

bool DownloadCodeWithProgress(CWorkbenchApp& app, CMainFrame& frame) {
  if (!app.pod_station) return false;
  const std::vector<int> kept = ProgramBreakpoints(*app.breakpoints);
  PodProtocol& pod = app.pod_station->protocol();
  const int32_t code_size = app.image.CodeSize;
  bool ok = false;
  {
    HeldPodMemory held(*app.machine);
    DownloadDialog dialog(
        [&pod, code_size](const std::function<void(int)>& progress) {
          return pod.DownloadCode(code_size, progress);
        },
        &frame);
    ok = dialog.exec() == QDialog::Accepted;
  }
  // The download may follow a detection (Work Online), which cleared the pod's XDATA breakpoints.
  if (ReapplyBreakpointMarks(app, frame, kept) && app.run.OnlineMode.load())
    pod.RestoreXdataBreaks();
  return ok;
}

}  // namespace tarx
