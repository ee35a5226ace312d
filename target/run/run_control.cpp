// Run control on the interface thread: the command prologue, StartTarget, the UM_RUN /
// UM_RUN_END / UM_REFRESH handlers, Stop, Halt and Set New PC.
#include "target/run/run_control.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <string>
#include <system_error>

namespace tarx {

namespace {

// How much nicer than the interface thread the worker runs ("below normal").
constexpr int kWorkerNiceIncrement = 2;

bool SamePath(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Lowers the calling thread's scheduling priority; where that is not permitted it runs as is.
void LowerThisThreadPriority() {
  const id_t tid = static_cast<id_t>(syscall(SYS_gettid));
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, tid);
  if (errno == 0) setpriority(PRIO_PROCESS, tid, current + kWorkerNiceIncrement);
}

struct CommandRow {
  int32_t run_state;
  int32_t repeat;
  int break_kinds;  // PodSetBreakKinds argument
};

CommandRow RowOf(RunCommand command) {
  switch (command) {
    case RunCommand::kGo: return {kGo, 0, 1};
    case RunCommand::kRun: return {kGo, 1, 0};
    case RunCommand::kTraceInto: return {kTraceInto, 0, 1};
    case RunCommand::kTraceIntoContinually: return {kTraceInto, 1, 1};
    case RunCommand::kStepOver: return {kStepOver, 0, 1};
    case RunCommand::kStepOverContinually: return {kStepOver, 1, 1};
    case RunCommand::kRunToCursor: return {kRunToCursor, 0, 1};
    case RunCommand::kGoOverReturn: return {kGoOverReturn, 0, 1};
  }
  return {kIdle, 0, 0};
}

}  // namespace

RunControl::RunControl(MachineState& machine, RunVariables& run, BreakpointMap& map,
                       DebugQueries& debug, RunMessages& messages, RunViews& views,
                       Reporter& reporter)
    : m_(machine), run_(run), map_(map), debug_(&debug), messages_(messages), views_(views),
      reporter_(reporter), simulator_(machine, run) {
  simulator_.set_history(&history_);
}

RunControl::~RunControl() {
  if (worker_.joinable()) {
    run_.TargetStarted.store(0);
    worker_.join();
  }
}

bool RunControl::StartTarget() {
  if (views_.UnsavedSourceDocuments() || debug_->SourcesChangedSinceLoad()) {
    if (!reporter_.Question(kSourcesModifiedQuestion)) return false;
  }
  run_.TargetStarted.store(1);
  run_.StepTarget = -1;
  m_.ResetForStart();
  // A new history begins at the reset; the pod keeps none.
  if (online())
    history_.Clear();
  else
    history_.Reset(m_);
  run_.FreshReset = 1;
  debug_->SetCurrentModule(-1);
  debug_->SetCurrentProcedure(-1);
  views_.SetDebuggingMode(true);
  return true;
}

void RunControl::UpdateDisplayChoices() {
  active_view_ = views_.ActiveView();
  const int current = debug_->CurrentModule();
  if (current == -1) {
    if (active_view_ != ActiveViewKind::kSource) return;
    const std::string path = views_.ActiveDocumentPath();
    for (int i = 0; i < debug_->ModuleCount(); ++i)
      if (SamePath(debug_->ModuleSourcePath(i), path)) debug_->SetDisplayChoice(i, display::kSource);
  } else if (active_view_ == ActiveViewKind::kMixed ||
             active_view_ == ActiveViewKind::kDisassembly) {
    if (debug_->LineOfAddress(m_.TargetPC, current, true) != -1)
      debug_->SetDisplayChoice(
          current, active_view_ == ActiveViewKind::kMixed ? display::kMixed : display::kDisassembly);
  } else if (active_view_ == ActiveViewKind::kSource &&
             SamePath(views_.ActiveDocumentPath(), debug_->ModuleSourcePath(current))) {
    debug_->SetDisplayChoice(current, display::kSource);
  }
}

bool RunControl::Command(RunCommand command) {
  if (run_.RunState.load() != kIdle) return false;
  if (command == RunCommand::kRunToCursor) {
    // The active window must be an editor view with a module, and its caret line must have code.
    const int module = views_.ActiveViewModule();
    if (views_.ActiveView() == ActiveViewKind::kNone || module == view_module::kNone) return false;
    const int address = debug_->AddressOfLine(views_.ActiveCaretLine(), module);
    if (address < 0) return false;
    return RunToAddress(address);
  }
  UpdateDisplayChoices();
  switch (command) {
    case RunCommand::kGo:
    case RunCommand::kRun:
      if (run_.TargetStarted.load())
        simulator_.PredictFlow();
      else if (!StartTarget())
        return false;
      break;
    default:
      if (!run_.TargetStarted.load() && !StartTarget()) return false;
      start_line_ = debug_->LineOfAddress(m_.TargetPC, debug_->CurrentModule(), false);
      if (command == RunCommand::kStepOver || command == RunCommand::kStepOverContinually ||
          command == RunCommand::kGoOverReturn)
        run_.StepTarget = -1;
      simulator_.PredictFlow();
      break;
  }
  const CommandRow row = RowOf(command);
  run_.HaltRequested.store(0);
  run_.RepeatMode = row.repeat;
  run_.RunState.store(row.run_state);
  if (online()) pod_->PodSetBreakKinds(row.break_kinds);
  messages_.PostRun(0);
  return true;
}

bool RunControl::RunToAddress(int address) {
  if (run_.RunState.load() != kIdle || address < 0) return false;
  UpdateDisplayChoices();
  if (!run_.TargetStarted.load()) {
    if (!StartTarget()) return false;
    simulator_.PredictFlow();
  }
  run_.StepTarget = address & 0xFFFF;
  run_.HaltRequested.store(0);
  run_.RepeatMode = 0;
  run_.RunState.store(kRunToCursor);
  if (online()) pod_->PodSetBreakKinds(1);
  messages_.PostRun(0);
  return true;
}

void RunControl::OnRun() {
  if (!run_.TargetStarted.load() || run_.RunState.load() == kIdle) return;
  JoinWorker();
  RunWorkerBody* body = run_.OnlineMode.load() ? pod_body_ : nullptr;
  const bool use_pod = run_.OnlineMode.load() != 0;
  // What windows changed since the last stop goes into the history before the target moves.
  if (!use_pod) history_.Sync(m_);
  const bool reverse = run_.RunState.load() == kReverse;
  if (!reverse) reverse_hit_start_ = false;
  worker_active_.store(true);
  try {
    if (use_pod && (body == nullptr || reverse))
      throw std::system_error(std::make_error_code(std::errc::function_not_supported));
    worker_ = std::thread([this, body, reverse] {
      LowerThisThreadPriority();
      if (reverse)
        ReverseBody();
      else if (body)
        body->Run(*this);
      else
        SimulatorBody();
    });
  } catch (const std::system_error&) {
    ClearWorkerHandle();
    run_.TargetStarted.store(0);
    run_.RunState.store(kIdle);
    reporter_.Message(kCreateThreadError);
  }
}

void RunControl::OnRunEnd() {
  // A UM_RUN_END that arrives while a pass is still running is not this pass's end.
  if (worker_active_.load()) return;
  JoinWorker();
  views_.ShowPcLines(false);
  if (run_.TargetStarted.load()) {
    const PcPosition pos = debug_->FindSourcePosition(m_.TargetPC);
    bool shown = false;
    if (pos.line != -1) {
      debug_->SetCurrentModule(pos.module);
      debug_->SetCurrentProcedure(pos.procedure);
      start_line_ = pos.line;
      if (debug_->DisplayChoice(pos.module) == display::kSource) {
        if (views_.ShowModuleSource(pos.module))
          shown = true;
        else
          debug_->SetDisplayChoice(pos.module, display::kDisassembly);
      }
    }
    if (!shown) {
      const int current = debug_->CurrentModule();
      const bool mixed = current != -1 ? debug_->DisplayChoice(current) == display::kMixed
                                       : active_view_ == ActiveViewKind::kMixed;
      if (mixed) {
        views_.ShowListing(true);
        shown = true;
      }
    }
    if (!shown) views_.ShowListing(false);
  }
  if (history_.TakeDropNotice())
    reporter_.Message(HistoryDropText(history_.reachable()));
  OnRefresh();
}

void RunControl::OnRefresh() {
  if (online()) pod_->PodReadInternal(m_);
  m_.InvalidateXdataPages();
  views_.UpdateState();
  if (run_.RepeatMode && run_.TargetStarted.load()) {
    if (!run_.HaltRequested.load()) {
      simulator_.PredictFlow();
      messages_.PostRun(run_.ContinualDelay);
    } else if (!WorkerRunning()) {
      // Halted after the pass had ended as a repeating one: no pass is left to end it.
      run_.RunState.store(kIdle);
    }
  }
}

void RunControl::Stop() {
  if (run_.TargetStarted.load()) {
    run_.TargetStarted.store(0);
    if (worker_active_.load()) {
      WaitForWorker(kStopWaitMs);
    } else if (online()) {
      pod_->PodReset();
      messages_.PostRunEnd();
    }
    views_.ShowPcLines(true);
  }
  // After the worker has ended, so that the two threads never write the PC at once.
  run_.RunState.store(kIdle);
  if (!worker_active_.load()) history_.Clear();
  if (!worker_active_.load()) m_.TargetPC = 0;
  debug_->SetCurrentModule(-1);
  debug_->SetCurrentProcedure(-1);
  views_.ResetVariableViews();
  views_.SetDebuggingMode(false);
}

void RunControl::SetNewPC(int value, int32_t code_size) {
  if (run_.RunState.load() != kIdle) return;
  m_.TargetPC = value & 0xFFFF;
  if (code_size != 0) {
    run_.TargetStarted.store(1);
    // The run end shows the new PC line and refreshes every window once; a refresh here as
    // well would make that one find nothing changed and take the new PC's red mark away.
    messages_.PostRunEnd();
    return;
  }
  views_.UpdateState();
}

bool RunControl::WaitForWorker(int ms) {
  {
    std::unique_lock<std::mutex> lock(worker_mutex_);
    worker_done_.wait_for(lock, std::chrono::milliseconds(ms),
                          [this] { return !worker_active_.load(); });
  }
  if (worker_active_.load()) return false;
  JoinWorker();
  return true;
}

void RunControl::JoinWorker() {
  if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
}

void RunControl::ClearWorkerHandle() {
  std::lock_guard<std::mutex> lock(worker_mutex_);
  worker_active_.store(false);
  worker_done_.notify_all();
}

void RunControl::EndWorker() {
  history_.MarkStopped(m_);
  run_end_pending_.store(true);
  if (!run_.RepeatMode || !run_.TargetStarted.load() || run_.HaltRequested.load())
    run_.RunState.store(kIdle);
  // The handle is cleared before UM_RUN_END goes out, so that its handler knows the pass is over.
  ClearWorkerHandle();
  // Until UM_RUN_END is in the queue, a front end pumping messages must not take the idle
  // state and the cleared handle for a finished run.
  messages_.PostRunEnd();
  run_end_pending_.store(false);
}

void RunControl::AbandonWorker() {
  run_.RunState.store(kIdle);
  ClearWorkerHandle();
}

}  // namespace tarx
