/*
 * Keeps the source editors' breakpoint marks and the breakpoint map in step. SourceViewsOf
 * collects the source views of every MDI child frame that has one. ReapplyBreakpointMarks only
 * ever adds program-break bits to the map, from `kept` and from each view's marks. Online with a
 * pod, it then writes the map's program breakpoints below the code size to the pod, stopping at
 * the first refusal. Both ReapplyBreakpointMarks and RemoveAllBreakpoints end in MarksFollowMap,
 * which brings every view's marks in line with the map and posts a refresh to all windows.
 */
#include "workbench/frame/breakpoint_marks.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "target/pod/pod_station.h"
#include "target/run/breakpoints.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {

namespace {

std::vector<SourceView*> SourceViewsOf(CMainFrame& frame) {
  std::vector<SourceView*> views;
  for (QMdiSubWindow* window : frame.mdiArea()->subWindowList()) {
    // Subwindows that are not child frames, or child frames without a source view, are skipped.
    auto* child = dynamic_cast<CChildFrame*>(window);
    if (SourceView* view = child ? child->sourceView() : nullptr) views.push_back(view);
  }
  return views;
}

}  // namespace

std::vector<int> ProgramBreakpoints(const BreakpointMap& map) {
  std::vector<int> addresses;
  for (int a = 0; a < BreakpointMap::kSize; ++a)
    if (map.ProgramBreakAt(a)) addresses.push_back(a);
  return addresses;
}

bool ReapplyBreakpointMarks(CWorkbenchApp& app, CMainFrame& frame, const std::vector<int>& kept) {
  BreakpointMap& map = *app.breakpoints;
  // OR-ing sets the program-break bit and leaves the entry's other bits as they were; nothing is
  // cleared here.
  for (int address : kept) map[address] |= BreakpointMap::kProgramBreak;
  for (SourceView* view : SourceViewsOf(frame))
    for (int address : view->MarkedBreakpointAddresses())
      map[address] |= BreakpointMap::kProgramBreak;

  bool ok = true;
  if (app.run.OnlineMode.load() && app.pod_station) {
    PodProtocol& pod = app.pod_station->protocol();
    pod.PodBreakEnable(0);
    // Only addresses below both the image's code size and the map size go to the pod. With
    // CodeSize 0x1000, for example, a map breakpoint at 0x1800 stays in the map and is not sent.
    const int end = std::min<int>(app.image.CodeSize, BreakpointMap::kSize);
    for (int a = 0; a < end; ++a) {
      // The first refusal gives one message and ends the loop, so later addresses are not sent;
      // the marks still follow the map below.
      if (map.ProgramBreakAt(a) && !pod.PodSetCodeBreak(a)) {
        app.reporter().Message(kBreakpointPodError);
        ok = false;
        break;
      }
    }
  }
  MarksFollowMap(frame);
  return ok;
}

void RemoveAllBreakpoints(CWorkbenchApp& app, CMainFrame& frame, Breakpoints& breakpoints) {
  const bool program = app.settings.emulator.removeAllProgram != 0;
  // Source marks are cleared only when program breakpoints are among those removed and RemoveAll
  // reports success, so a later reapply finds no mark to restore.
  if (breakpoints.RemoveAll(program, app.settings.emulator.removeAllXdata != 0) && program)
    for (SourceView* view : SourceViewsOf(frame)) view->ClearBreakpointMarks();
  MarksFollowMap(frame);
}

void MarksFollowMap(CMainFrame& frame) {
  for (SourceView* view : SourceViewsOf(frame)) view->FollowBreakpointMap();
  // After the source views, every descendant window gets a UM_REFRESH with
  // kRefreshBreakpointMarks, so the other breakpoint displays redraw too.
  frame.SendToDescendants(UM_REFRESH, kRefreshBreakpointMarks);
}

}  // namespace tarx
