// The two directions between the source editors' breakpoint marks and the breakpoint map.
//
// A source line's mark travels with its text, so it is what survives a program being loaded
// again: after a build, a load or a download the marks go back into the map and to the pod
// (ReapplyBreakpointMarks). When the map is edited elsewhere — Remove All, a listing window,
// the breakpoint sheet — the marks take the map's state (MarksFollowMap).
#pragma once

#include <vector>

#include "target/core/breakpoint_map.h"

namespace tarx {

class Breakpoints;
class CMainFrame;
class CWorkbenchApp;

// The addresses of the map's program breakpoints.
std::vector<int> ProgramBreakpoints(const BreakpointMap& map);

// Sets the program breakpoints of `kept` and of every source editor's marks in the map, then,
// with a pod in use, in the pod's breakpoint memory (each one below CodeSize; the first refusal
// says "Can not set/remove Emulator BreakPoint."), and lets the marks follow the map. False
// after a pod refusal.
bool ReapplyBreakpointMarks(CWorkbenchApp& app, CMainFrame& frame,
                            const std::vector<int>& kept = {});

// Every source editor's marks on lines with code take the map's state; all views redraw their
// margins.
void MarksFollowMap(CMainFrame& frame);

// Remove All Breakpoints: the map loses what the two "remove all" settings say, and with the
// program breakpoints every source mark goes, so that no later build or load brings one back.
void RemoveAllBreakpoints(CWorkbenchApp& app, CMainFrame& frame, Breakpoints& breakpoints);

}  // namespace tarx
