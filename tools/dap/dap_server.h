// The debug adapter: answers Debug Adapter Protocol requests over one debugging session of its
// own (the same machine state, run control, breakpoints, debug information and values as the
// terminal debugger), and sends the events a client waits for.
//
// Threads: every member runs on one thread. A run started by continue/next/stepIn/... goes on in
// run control's worker; the caller keeps calling Poll() while running() so that the run's end
// is delivered and the stopped event sent, and what the program transmits on the simulated
// serial port (the serial link is the worker's one meeting point with this thread) reaches the
// client as output events while it runs.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "image/call_stack.h"
#include "tools/cli/cli_session.h"
#include "tools/dap/dap_serial_link.h"

namespace tarx::dap {

using Json = nlohmann::json;

// Where a message leaves the server. The main program frames it onto the connection; tests
// collect the messages.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  virtual void Send(const Json& message) = 0;
};

class DapServer {
 public:
  explicit DapServer(MessageSink& sink);
  ~DapServer();

  // One message body as read from the client (any text: malformed JSON is answered too).
  void HandleText(const std::string& body);
  // A framing error of the transport, answered as an error response.
  void HandleFramingError(const std::string& error);
  // While a run is on: delivers the run's messages for at most `wait_ms` and sends the stopped
  // event when it has ended.
  void Poll(int wait_ms);

  bool running() const { return run_kind_ != RunKind::kNone; }
  // After disconnect (or the client's end): the caller ends the loop.
  bool finished() const { return finished_; }
  // The client went away: stop the target.
  void Shutdown();

  cli::CliSession& session() { return *session_; }

 private:
  enum class RunKind { kNone, kContinue, kStep, kReverse };
  struct VariableContainer {
    enum class Kind { kLocals, kGlobals, kRegisters, kSfrs, kChildren };
    Kind kind = Kind::kLocals;
    std::string expression;  // kChildren: the expression whose children are listed
    int module = -1;         // the scope values are evaluated in (the frame's procedure)
    int procedure = -1;
  };

  void Dispatch(const Json& request);
  void Respond(const Json& request, bool success = true, Json body = Json::object(),
               const std::string& message = {});
  void Fail(const Json& request, const std::string& message) {
    Respond(request, false, Json::object(), message);
  }
  void Event(const std::string& name, Json body = Json::object());
  void FlushOutput();
  // Sends what the program transmitted as one output event: at once with `now`, else only when
  // enough has gathered or kSerialBatchMs have passed, so a fast printer is not one event a byte.
  void FlushSerial(bool now);
  // A debug console line starting with '>': its bytes go to the program's receive side.
  void SendSerialInput(const Json& request, const std::string& text);

  // Requests (dap_server.cpp, dap_run.cpp, dap_breakpoints.cpp, dap_variables.cpp,
  // dap_memory.cpp).
  void Initialize(const Json& request);
  void Launch(const Json& request);
  void ConfigurationDone(const Json& request);
  void Threads(const Json& request);
  void StackTrace(const Json& request);
  void Scopes(const Json& request);
  void Variables(const Json& request);
  void SetVariable(const Json& request);
  void Evaluate(const Json& request);
  void SetBreakpoints(const Json& request);
  void SetInstructionBreakpoints(const Json& request);
  void DataBreakpointInfo(const Json& request);
  void SetDataBreakpoints(const Json& request);
  void ReadMemory(const Json& request);
  void WriteMemory(const Json& request);
  void Disassemble(const Json& request);
  void StartRun(const Json& request, RunCommand command, RunKind kind, const char* reason);
  // Starts a run; an empty text, or why nothing was started.
  std::string BeginRun(RunCommand command, RunKind kind, const char* reason);
  void ReverseRun(const Json& request, const char* cli_command);
  void Pause(const Json& request);
  void Terminate(const Json& request);
  void Disconnect(const Json& request);

  // Helpers.
  bool Stopped(const Json& request);
  void RunEnded();
  void SendStopped(const std::string& reason);
  void ResetVariableReferences();
  int NewReference(VariableContainer container);
  Json VariableOf(const std::string& name, const std::string& expression);
  // Evaluates in the scope of a frame's procedure (module -1: the stopped program's own).
  class ScopeSwitch;
  Json SourceOf(int module) const;
  std::string SourcePathOf(int module) const;
  int ModuleOfPath(const std::string& path) const;
  bool CliCommand(const std::string& text);
  // The first line a failed command printed on its error stream (taken off it).
  std::string TakeCliError();
  bool HasCliCommand(const std::string& name) const;
  void ApplyProgramBreakpoints();

  MessageSink& sink_;
  // Before the session: its run worker uses the link until the session ends.
  DapSerialLink serial_;
  std::chrono::steady_clock::time_point serial_flushed_;
  std::ostringstream out_;
  std::ostringstream err_;
  std::unique_ptr<cli::CliSession> session_;
  int seq_ = 1;
  bool initialized_ = false;
  bool launched_ = false;
  bool configured_ = false;
  bool stop_on_entry_ = false;
  bool peripherals_ = false;  // the launch switched the peripheral model on
  bool finished_ = false;
  bool terminated_sent_ = false;
  bool lines_start_at1_ = true;

  RunKind run_kind_ = RunKind::kNone;
  std::string run_reason_;  // the stop reason of a step when nothing else stopped it

  // Breakpoints the client asked for: per source (its module), by instruction, by data.
  std::map<int, std::set<int>> source_breaks_;  // module -> addresses
  std::set<int> instruction_breaks_;
  std::set<int> data_breaks_;  // XDATA addresses

  // The call stack of the last stackTrace (frame ids are indices), for the frames' scopes.
  std::vector<CallFrame> frames_;
  std::map<int, VariableContainer> references_;
  int next_reference_ = 1000;
};

}  // namespace tarx::dap
