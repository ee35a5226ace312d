// The breakpoint commands on BreakpointMap: toggling a program breakpoint from an editor line,
// the memory window's XDATA toggle, Remove All and the removal when a program is unloaded.
// With a pod in use every change is made in the pod's breakpoint memory first; offline the pod
// steps are skipped. Called on the interface thread while no run is in progress.
#pragma once

#include "target/core/breakpoint_map.h"
#include "target/run/debug_queries.h"
#include "target/run/pod_run_link.h"
#include "target/core/reporter.h"
#include "target/core/run_variables.h"

namespace tarx {

inline constexpr const char* kBreakpointPodError = "Can not set/remove Emulator BreakPoint.";

struct ToggleOutcome {
  bool handled = false;  // false: the view shows no module, nothing happened
  bool mark = false;     // a source view's new line mark (flipped at once, also without code)
  int address = -1;      // the line's code address, -1 when it has none
  bool ok = true;        // false: the pod refused; the map is unchanged
};

class Breakpoints {
 public:
  Breakpoints(BreakpointMap& map, RunVariables& run, Reporter& reporter, PodRunLink* pod = nullptr)
      : map_(map), run_(run), reporter_(reporter), pod_(pod) {}

  void set_pod(PodRunLink* pod) { pod_ = pod; }
  BreakpointMap& map() { return map_; }

  // Insert/Remove Breakpoint on a view line (0-based; the margin double click passes the caret
  // line minus one). A source view toggles its own line mark; a listing toggles by the map.
  ToggleOutcome ToggleFromView(const DebugQueries& debug, int module_number, int editor_line,
                               bool source_view, bool line_marked);
  // Sets or clears the program breakpoint at a code address (pod first). Reports a pod failure.
  bool SetProgramBreak(int address, bool on);
  // The memory window's XDATA toggle. Reports a pod failure and leaves the map unchanged.
  bool ToggleXdataBreak(int address);
  // Remove All Breakpoints, governed by the two remove-all settings. Returns false (after the
  // message, when `report`) when the pod was not stopped or refused a removal.
  bool RemoveAll(bool remove_program, bool remove_xdata, bool report = true);
  // The removal run when a program is unloaded: the same, never reported.
  bool RemoveOnUnload(bool remove_program, bool remove_xdata) {
    return RemoveAll(remove_program, remove_xdata, false);
  }

 private:
  bool online() const { return pod_ != nullptr && run_.OnlineMode.load() != 0; }

  BreakpointMap& map_;
  RunVariables& run_;
  Reporter& reporter_;
  PodRunLink* pod_;
};

}  // namespace tarx
