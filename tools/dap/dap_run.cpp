// The adapter's run requests: continue, next, stepIn, stepOut, pause, the backward forms, the
// stopped event with its reason, and the stack trace.
#include <cstdio>
#include <filesystem>

#include "tools/dap/dap_server.h"

namespace tarx::dap {

namespace {

constexpr int kThreadId = 1;

std::string Hex4(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
  return text;
}

}  // namespace

bool DapServer::Stopped(const Json& request) {
  if (!running() && session_->run.RunState.load() == kIdle) return true;
  Fail(request, "The target is running.");
  return false;
}

std::string DapServer::BeginRun(RunCommand command, RunKind kind, const char* reason) {
  cli::CliSession& s = *session_;
  if (running() || s.run.RunState.load() != kIdle) return "The target is running.";
  if (s.image.CodeSize == 0) return "No program loaded.";
  ResetVariableReferences();
  if (!s.run_control.Command(command)) return "Nothing was started.";
  run_kind_ = kind;
  run_reason_ = reason;
  return {};
}

void DapServer::StartRun(const Json& request, RunCommand command, RunKind kind,
                         const char* reason) {
  if (running()) return Fail(request, "The target is running.");
  const std::string error = BeginRun(command, kind, reason);
  if (!error.empty()) return Fail(request, error);
  Respond(request, true, {{"allThreadsContinued", true}});
}

void DapServer::Poll(int wait_ms) {
  if (!running()) return;
  cli::CliSession& s = *session_;
  const auto deadline = RunEventQueue::Clock::now() + std::chrono::milliseconds(wait_ms);
  if (s.run_events.DeliverUntilStopped(s.run_control, deadline) ==
      RunEventQueue::PumpResult::kStopped)
    RunEnded();
  FlushOutput();
}

void DapServer::RunEnded() {
  cli::CliSession& s = *session_;
  const RunKind kind = run_kind_;
  run_kind_ = RunKind::kNone;
  // The run's last output comes before the event that says it stopped.
  FlushSerial(true);
  std::string reason = run_reason_;
  const int pc = s.machine->TargetPC & 0xFFFF;
  if (s.run.HaltRequested.load()) {
    reason = "pause";
  } else if (kind == RunKind::kContinue) {
    if (s.breakpoint_map.ProgramBreakAt(pc)) reason = "breakpoint";
    else if (!data_breaks_.empty()) reason = "data breakpoint";
    else reason = "pause";
  }
  if (!s.run.TargetStarted.load()) {
    // The run ended the program (a stop, or a pod that went away).
    if (!terminated_sent_) {
      terminated_sent_ = true;
      Event("terminated");
    }
    return;
  }
  SendStopped(reason);
}

void DapServer::SendStopped(const std::string& reason) {
  cli::CliSession& s = *session_;
  Json body = {{"reason", reason}, {"threadId", kThreadId}, {"allThreadsStopped", true}};
  const int pc = s.machine->TargetPC & 0xFFFF;
  if (reason == "breakpoint") body["hitBreakpointIds"] = Json::array({pc});
  body["description"] = "Stopped at " + Hex4(pc);
  Event("stopped", body);
}

void DapServer::Pause(const Json& request) {
  if (!running()) {
    // Nothing to pause: answer, and say where the target is.
    Respond(request);
    return;
  }
  session_->run_control.Halt();
  Respond(request);
}

void DapServer::ReverseRun(const Json& request, const char* cli_command) {
  if (!HasCliCommand(cli_command))
    return Fail(request, "this build cannot run backwards");
  if (!Stopped(request)) return;
  ResetVariableReferences();
  if (!CliCommand(cli_command)) {
    // The command said why (no history yet, the peripheral model on, ...).
    const std::string why = TakeCliError();
    FlushOutput();
    return Fail(request, why.empty() ? "cannot go back from here" : why);
  }
  Respond(request);
  FlushOutput();
  const int pc = session_->machine->TargetPC & 0xFFFF;
  const bool at_break = session_->breakpoint_map.ProgramBreakAt(pc);
  SendStopped(std::string(cli_command) == "reverse-continue" && at_break ? "breakpoint" : "step");
}

}  // namespace tarx::dap
