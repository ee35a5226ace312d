/*
 * Implements the breakpoint commands on the map. When a pod is online, each change goes to the pod
 * first and the map changes only after the pod accepts it, so a refusal leaves that entry as it
 * was. ToggleFromView works out the new state from the line mark or the map and passes it to
 * SetProgramBreak. RemoveAll walks the whole map once for each kind it is asked to remove.
 */
#include "target/run/breakpoints.h"

namespace tarx {

ToggleOutcome Breakpoints::ToggleFromView(const DebugQueries& debug, int module_number,
                                          int editor_line, bool source_view, bool line_marked) {
  ToggleOutcome out;
  if (module_number == view_module::kNone) return out;
  out.handled = true;
  out.address = debug.AddressOfLine(editor_line, module_number);
  // Disarms the pod's breakpoint logic before its breakpoint memory changes; nothing in this
  // method arms it again.
  if (online()) pod_->PodBreakEnable(0);
  bool set;
  if (source_view) {
    set = !line_marked;
    out.mark = set;
  } else {
    // A listing sets a breakpoint only where the line has code and none is set yet; address -1
    // gives set and mark both false.
    set = out.address >= 0 && !map_.ProgramBreakAt(out.address);
    out.mark = set;
  }
  if (out.address < 0) return out;  // a line without code only gets the mark
  out.ok = SetProgramBreak(out.address, set);
  // The pod refused, so the source view keeps its old mark.
  if (!out.ok && source_view) out.mark = line_marked;
  return out;
}

bool Breakpoints::SetProgramBreak(int address, bool on) {
  if (online()) {
    const bool ok = on ? pod_->PodSetCodeBreak(address) : pod_->PodClearCodeBreak(address);
    if (!ok) {
      reporter_.Message(kBreakpointPodError);
      return false;
    }
  }
  if (on)
    map_[address] |= BreakpointMap::kProgramBreak;
  else
    map_[address] &= uint8_t(~BreakpointMap::kProgramBreak);
  return true;
}

bool Breakpoints::ToggleXdataBreak(int address) {
  const bool set = !map_.XdataBreakAt(address);
  if (online()) {
    const bool ok = set ? pod_->PodSetXdataBreak(address) : pod_->PodClearXdataBreak(address);
    if (!ok) {
      reporter_.Message(kBreakpointPodError);
      return false;
    }
  }
  if (set)
    map_[address] |= BreakpointMap::kXdataBreak;
  else
    map_[address] &= uint8_t(~BreakpointMap::kXdataBreak);
  return true;
}

bool Breakpoints::RemoveAll(bool remove_program, bool remove_xdata, bool report) {
  auto fail = [&] {
    if (report) reporter_.Message(kBreakpointPodError);
    return false;
  };
  struct Kind {
    bool wanted;
    uint8_t bit;
    bool (PodRunLink::*clear)(int);
  };
  const Kind kinds[] = {
      {remove_program, BreakpointMap::kProgramBreak, &PodRunLink::PodClearCodeBreak},
      {remove_xdata, BreakpointMap::kXdataBreak, &PodRunLink::PodClearXdataBreak},
  };
  for (const Kind& kind : kinds) {
    if (!kind.wanted) continue;
    if (online()) {
      // The pod must report stopped before any clear. If program breaks were already removed and
      // the XDATA pass fails here, those removals stay.
      if (!pod_->PodIsStopped()) return fail();
      pod_->PodBreakEnable(0);
    }
    for (int a = 0; a < BreakpointMap::kSize; ++a) {
      if (!(map_[a] & kind.bit)) continue;
      // A refusal stops the walk, and addresses already passed stay cleared in both the pod and
      // the map.
      if (online() && !(pod_->*kind.clear)(a)) return fail();
      map_[a] &= uint8_t(~kind.bit);
    }
  }
  return true;
}

}  // namespace tarx
