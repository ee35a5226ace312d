// Run control: turns the Run commands into execution on the simulator (or, through a plugged-in
// body, on the pod) and drives the stop-and-refresh cycle. GUI-free: the front end posts and
// delivers UM_RUN / UM_RUN_END through RunMessages and answers the view questions of RunViews.
//
// Threads: every member function except the worker bodies runs on the interface thread. While a
// run is in progress the interface thread only calls Halt() and Stop(); the worker polls the two
// flags they change, never touches a view and ends by posting UM_RUN_END.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "target/core/breakpoint_map.h"
#include "target/run/debug_queries.h"
#include "target/run/pod_run_link.h"
#include "target/core/reporter.h"
#include "target/run/run_front_end.h"
#include "target/core/run_variables.h"
#include "target/core/simulator.h"

namespace tarx {

inline constexpr const char* kSourcesModifiedQuestion =
    "Some source files have been modified,continue?";
inline constexpr const char* kCreateThreadError = "Create thread error!";
inline constexpr int kStopWaitMs = 2000;

// The Run menu's commands that start the target.
enum class RunCommand {
  kGo,                    // F5
  kRun,                   // Go that passes breakpoints and repeats
  kTraceInto,             // F7
  kTraceIntoContinually,
  kStepOver,              // F8
  kStepOverContinually,
  kRunToCursor,           // Ctrl+F10
  kGoOverReturn,
};

// The backward commands (simulator only, over the execution history).
enum class ReverseCommand {
  kStepBack,      // one instruction back
  kTraceInto,     // back to the start of the previous source line, into routines
  kStepOver,      // back to the start of the previous line of this routine, over calls
  kGoOverReturn,  // back to the call that entered this routine
  kGo,            // back to the last breakpoint or XDATA breakpoint passed, or the history's start
};

inline constexpr const char* kHistoryStartText = "Reached the start of the execution history.";
// What the user is told once per history when its oldest part had to be dropped.
std::string HistoryDropText(uint64_t reachable_instructions);

class RunControl;

// A worker-thread body. The simulator body is built in; the pod run loop plugs in with
// set_pod_body and is chosen whenever OnlineMode is set when a run starts.
class RunWorkerBody {
 public:
  virtual ~RunWorkerBody() = default;
  // Runs on the worker thread; must end with RunControl::EndWorker (or, when the target was not
  // started, RunControl::AbandonWorker).
  virtual void Run(RunControl& control) = 0;
};

// Verdict of a source-line test.
enum class LineVerdict { kNone, kStop, kContinue };

class RunControl {
 public:
  RunControl(MachineState& machine, RunVariables& run, BreakpointMap& map, DebugQueries& debug,
             RunMessages& messages, RunViews& views, Reporter& reporter);
  ~RunControl();
  RunControl(const RunControl&) = delete;
  RunControl& operator=(const RunControl&) = delete;

  void set_pod(PodRunLink* pod) { pod_ = pod; }
  void set_pod_body(RunWorkerBody* body) { pod_body_ = body; }
  void set_debug(DebugQueries& debug) { debug_ = &debug; }

  // --- Commands (interface thread). Each does nothing unless RunState is -1. ---
  // Runs the command prologue and posts UM_RUN; false when nothing was started.
  bool Command(RunCommand command);
  // Run to Cursor with the cursor's code address already known (the terminal's `until`).
  bool RunToAddress(int address);
  // A backward command; false when nothing was started (running, online, not started, no
  // history, or already at its start).
  bool Reverse(ReverseCommand command);
  // The backward commands can be given: simulator, target started, recording, history to go
  // back to (what enables their menu items and buttons).
  bool ReverseReady() const;
  // The recording of the simulator (settings, and what the history window and `history` show).
  ExecutionHistory& history() { return history_; }
  // The last backward command stopped at the start of the history (cleared by the next one).
  bool reverse_hit_start() const { return reverse_hit_start_; }
  void Halt() { run_.HaltRequested.store(1); }
  // Ends the target program; waits at most kStopWaitMs for a running worker.
  void Stop();
  // The effect of the "Modify Register" dialog on PC: TargetPC <- value; with a program loaded
  // the target counts as started and UM_RUN_END shows the new PC line.
  void SetNewPC(int value, int32_t code_size);
  // Reset the target for a first command; false when the user declined.
  bool StartTarget();

  // --- Message handlers (interface thread). ---
  void OnRun();     // UM_RUN
  void OnRunEnd();  // UM_RUN_END (sends UM_REFRESH itself)
  void OnRefresh(); // UM_REFRESH

  // True while a worker pass runs or its UM_RUN_END is still on its way to the queue.
  bool WorkerRunning() const { return worker_active_.load() || run_end_pending_.load(); }
  // Waits up to `ms` for the worker to end; true when none is running any more.
  bool WaitForWorker(int ms);
  int start_line() const { return start_line_; }
  ActiveViewKind active_view_kind() const { return active_view_; }

  // --- For worker bodies (worker thread). ---
  MachineState& machine() { return m_; }
  RunVariables& run() { return run_; }
  BreakpointMap& map() { return map_; }
  DebugQueries& debug() { return *debug_; }
  PodRunLink* pod() { return pod_; }
  Simulator& simulator() { return simulator_; }
  void set_start_line(int line) { start_line_ = line; }
  // Reads the scope (CurrentModule, CurrentProcedure, its range, the display choice) that the
  // tests below use; a body calls it once when its pass begins.
  void BeginPass();
  // Procedure exit test: at a RET/RETI of the current procedure, CurrentProcedure <- -1.
  bool ProcedureExitTest();
  LineVerdict SourceLineTest(bool step_over);
  bool AddressTest(bool step_over, int start_address) const;
  // The end of every pass that ran: RunState <- -1 unless a repeating command goes on, post
  // UM_RUN_END, clear the worker handle.
  void EndWorker();
  // The end of a pass that found the target stopped: RunState <- -1, clear the worker handle.
  void AbandonWorker();

  // The built-in simulator body.
  void SimulatorBody();
  // The body of the backward commands (reverse_run.cpp).
  void ReverseBody();
  // Runs an interrupt routine that a step entered until the levels in service are `in_service`
  // again. False when it stopped first: at a program breakpoint, on Halt or on Stop.
  bool FinishInterrupt(uint8_t in_service);

 private:
  static bool IsReturn(uint8_t opcode) { return opcode == 0x22 || opcode == 0x32; }
  bool InProcedure(int pc) const { return pc >= proc_low_ && pc <= proc_high_; }
  void UpdateDisplayChoices();
  // Reverse helpers (reverse_run.cpp).
  bool BackOne(UndoneStep& step);
  bool Halting() const;
  void SettleAt(uint64_t position);
  void ReverseStepBack();
  void ReverseLine(bool over);
  void ReverseFinish();
  void ReverseGo();
  bool XdataBreakAccess() const;
  void JoinWorker();
  void ClearWorkerHandle();
  bool online() const { return pod_ != nullptr && run_.OnlineMode.load() != 0; }

  MachineState& m_;
  RunVariables& run_;
  BreakpointMap& map_;
  DebugQueries* debug_;
  RunMessages& messages_;
  RunViews& views_;
  Reporter& reporter_;
  Simulator simulator_;
  ExecutionHistory history_;
  ReverseCommand reverse_command_ = ReverseCommand::kStepBack;
  bool reverse_hit_start_ = false;
  PodRunLink* pod_ = nullptr;
  RunWorkerBody* pod_body_ = nullptr;

  int start_line_ = -1;
  ActiveViewKind active_view_ = ActiveViewKind::kNone;

  // The scope of the current pass (read by BeginPass; changed only by the worker meanwhile).
  int module_ = -1;
  int procedure_ = -1;
  bool shown_as_source_ = false;
  int proc_low_ = 0, proc_high_ = -1;

  std::thread worker_;
  std::atomic<bool> worker_active_{false};
  std::atomic<bool> run_end_pending_{false};
  std::mutex worker_mutex_;
  std::condition_variable worker_done_;
};

}  // namespace tarx
