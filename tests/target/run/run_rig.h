// A run-control test rig: a machine, a breakpoint map, a small hand-made debug model, the
// terminal event queue and recording views, wired to one RunControl.
#pragma once

#include <chrono>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/run/run_event_queue.h"

namespace tarx::test {

// One module, procedures with code ranges, a line table.
struct FakeProcedure {
  int low, high;
};
// Answers the DebugQueries calls from one module, index 0, spanning module_low..module_high. With
// the default bounds (0 and -1) has_module is false, so every position and line lookup reports no
// module until a test fills these fields.
class FakeDebug : public DebugQueries {
 public:
  std::vector<FakeProcedure> procedures;
  // Parallel tables: lines[i] is the line whose code starts at addresses[i]. Walk relies on the
  // ascending order to stop at the first larger address.
  std::vector<int32_t> lines, addresses;  // ascending addresses
  int module_low = 0, module_high = -1;
  // -1 means no current scope; run control writes these through the setters below.
  int current_module = -1, current_procedure = -1;
  int display = display::kSource;
  bool changed_sources = false;
  std::string path = "/src/prog.asm";

  bool has_module() const { return module_high >= module_low; }
  int CurrentModule() const override { return current_module; }
  int CurrentProcedure() const override { return current_procedure; }
  void SetCurrentModule(int m) override { current_module = m; }
  void SetCurrentProcedure(int p) override { current_procedure = p; }
  int ModuleCount() const override { return has_module() ? 1 : 0; }
  int DisplayChoice(int) const override { return display; }
  void SetDisplayChoice(int, int choice) override { display = choice; }
  std::string ModuleSourcePath(int) const override { return path; }
  bool ProcedureRange(int m, int p, int& low, int& high) const override {
    if (m != 0 || p < 0 || p >= int(procedures.size())) return false;
    low = procedures[p].low;
    high = procedures[p].high;
    return true;
  }
  std::span<const int32_t> LineAddresses(int) const override { return addresses; }
  // Walks the line table as the model does: exact entry, or the previous entry's line.
  int Walk(int address, bool& exact) const {
    exact = false;
    int line = -1;
    for (size_t i = 0; i < addresses.size(); ++i) {
      if (addresses[i] == address) {
        exact = true;
        return lines[i];
      }
      if (addresses[i] > address) return line;
      line = lines[i];
    }
    return -1;
  }
  // An address outside the module bounds returns a default PcPosition. Otherwise the procedure is
  // the first one whose inclusive range holds the address.
  PcPosition FindSourcePosition(int address) const override {
    PcPosition pos;
    if (!has_module() || address < module_low || address > module_high) return pos;
    pos.module = 0;
    pos.line = Walk(address, pos.exact);
    for (size_t p = 0; p < procedures.size(); ++p)
      if (address >= procedures[p].low && address <= procedures[p].high) {
        pos.procedure = int(p);
        break;
      }
    return pos;
  }
  int LineOfAddress(int address, int module, bool exact_only) const override {
    if (module != 0 || !has_module() || address < module_low || address > module_high) return -1;
    bool exact;
    const int line = Walk(address, exact);
    // With exact_only set, an address in the middle of a line yields -1 instead of the enclosing
    // line.
    return exact_only && !exact ? -1 : line;
  }
  int AddressOfLine(int editor_line, int module) const override {
    if (module != 0) return -1;
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == editor_line + 1) return addresses[i];
    return -1;
  }
  // True only when the address begins a line inside the procedure's range. A mid-line address
  // still sets line to the enclosing line but returns false.
  bool LineInProcedure(int address, int, int procedure, int& line) const override {
    line = -1;
    if (procedure < 0 || address < procedures[procedure].low ||
        address > procedures[procedure].high)
      return false;
    bool exact;
    line = Walk(address, exact);
    return exact;
  }
  bool LineExtent(int, int&, int&, int&) const override { return false; }
  bool SourcesChangedSinceLoad() const override { return changed_sources; }
};

class RecordingViews : public RunViews {
 public:
  ActiveViewKind ActiveView() const override { return active; }
  std::string ActiveDocumentPath() const override { return document; }
  int ActiveViewModule() const override { return view_module; }
  int ActiveCaretLine() const override { return caret_line; }
  bool UnsavedSourceDocuments() const override { return unsaved; }
  void SetDebuggingMode(bool on) override { debugging = on; }
  // Counts only the calls made with stopped set to true.
  void ShowPcLines(bool stopped) override { pc_lines_cleared += stopped; }
  bool ShowModuleSource(int) override {
    ++sources_shown;
    return source_opens;
  }
  // Counts mixed listings and plain disassembly listings separately.
  void ShowListing(bool mixed) override { ++(mixed ? mixed_shown : disassembly_shown); }
  void UpdateState() override { ++updates; }
  void ResetVariableViews() override { ++variable_resets; }

  ActiveViewKind active = ActiveViewKind::kNone;
  std::string document;
  int view_module = -1, caret_line = -1;
  bool unsaved = false, debugging = false, source_opens = true;
  int pc_lines_cleared = 0, sources_shown = 0, mixed_shown = 0, disassembly_shown = 0;
  int updates = 0, variable_resets = 0;
};

struct RunRig {
  // The machine has to exist before RunControl, which is given references to it and to the other
  // members. Because control is declared last, it is destroyed first.
  RunRig() {
    machine = std::make_unique<MachineState>();
    control = std::make_unique<RunControl>(*machine, run, map, debug, events, views, reporter);
  }
  // Places code bytes at an address.
  void Code(int address, std::initializer_list<int> bytes) {
    // Bytes are written consecutively from the address, and each int is cut to its low byte.
    for (int b : bytes) machine->CodeMemory[address++] = uint8_t(b);
  }
  // Runs a command and delivers messages until the worker has stopped (at most 5 s).
  bool Do(RunCommand command) {
    // Returns whether the command started, not whether Settle saw the stop.
    const bool started = control->Command(command);
    Settle();
    return started;
  }
  // True only when the queue reports kStopped before the deadline; a timeout yields false.
  bool Settle(int ms = 5000) {
    return events.DeliverUntilStopped(*control, RunEventQueue::Clock::now() +
                                                    std::chrono::milliseconds(ms)) ==
           RunEventQueue::PumpResult::kStopped;
  }
  int pc() const { return machine->TargetPC; }
  // Counts every nonzero byte, so program and XDATA marks count alike.
  int NonZeroMapBytes() const {
    int n = 0;
    for (uint8_t b : map.bytes) n += b != 0;
    return n;
  }

  std::unique_ptr<MachineState> machine;
  RunVariables run;
  BreakpointMap map;
  FakeDebug debug;
  RunEventQueue events;
  RecordingViews views;
  RecordingReporter reporter;
  std::unique_ptr<RunControl> control;
};

}  // namespace tarx::test
