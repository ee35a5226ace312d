// The adapter's session requests: initialize, launch, configurationDone, threads, terminate and
// disconnect, the dispatch of every request, and the messages it sends.
#include "tools/dap/dap_server.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "tools/cli/command_registry.h"
#include "tools/cli/load_program.h"

namespace tarx::dap {

namespace {

// This is the one thread id that threads reports, and the stopped events carry the same id.
constexpr int kThreadId = 1;
// Output of a running program is gathered for this long (or up to kSerialBatchBytes) per event.
constexpr int kSerialBatchMs = 20;
constexpr size_t kSerialBatchBytes = 4096;
// A serialInput file is read whole; more than this is not what a console session sends.
constexpr std::uintmax_t kMaxSerialInputBytes = 1 << 20;

bool EndsWithNoCase(const std::string& text, const std::string& suffix) {
  if (text.size() < suffix.size()) return false;
  for (size_t i = 0; i < suffix.size(); ++i) {
    const char a = char(std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])));
    if (a != suffix[i]) return false;
  }
  return true;
}

}  // namespace

// The link is given to the machine before any launch, so bytes transmitted in the first run
// already reach serial_.
DapServer::DapServer(MessageSink& sink)
    : sink_(sink), session_(std::make_unique<cli::CliSession>(out_, err_, true)) {
  session_->machine->serial = &serial_;
}

DapServer::~DapServer() { Shutdown(); }

void DapServer::Shutdown() {
  // Halt ends the run and Stop ends the target. Events are then delivered for up to kStopWaitMs so
  // that the worker's end is taken in.
  if (session_ && (session_->run.RunState.load() != kIdle || session_->run_control.WorkerRunning())) {
    session_->run_control.Halt();
    session_->run_control.Stop();
    session_->run_events.DeliverUntilStopped(
        session_->run_control,
        RunEventQueue::Clock::now() + std::chrono::milliseconds(kStopWaitMs));
  }
  // This is cleared even if the wait ran out, so running() is false afterwards and Poll does
  // nothing more.
  run_kind_ = RunKind::kNone;
}

void DapServer::Respond(const Json& request, bool success, Json body, const std::string& message) {
  // Responses and events draw from the same seq_, so messages are numbered in the order they are
  // sent. A request without seq is answered with request_seq 0.
  Json response = {{"seq", seq_++},
                   {"type", "response"},
                   {"request_seq", request.value("seq", 0)},
                   {"success", success},
                   {"command", request.value("command", std::string())}};
  if (!success) {
    response["message"] = message;
    // A failure carries its text both as message and as the error body's format.
    response["body"] = {{"error", {{"id", 1}, {"format", message}, {"showUser", false}}}};
  } else if (!body.empty()) {
    response["body"] = std::move(body);
  }
  sink_.Send(response);
}

void DapServer::Event(const std::string& name, Json body) {
  Json event = {{"seq", seq_++}, {"type", "event"}, {"event", name}};
  if (!body.empty()) event["body"] = std::move(body);
  sink_.Send(event);
}

// What the session printed (messages of loads, builds, the pod) goes to the client's console.
void DapServer::FlushOutput() {
  // Both streams are read and emptied before any event is sent.
  const std::string out = out_.str();
  const std::string err = err_.str();
  out_.str({});
  err_.str({});
  if (!out.empty()) Event("output", {{"category", "console"}, {"output", out}});
  if (!err.empty()) Event("output", {{"category", "stderr"}, {"output", err}});
  // During a run, serial output is batched. Once stopped, it is sent at once.
  FlushSerial(!running());
}

void DapServer::FlushSerial(bool now) {
  const size_t waiting = serial_.TransmittedWaiting();
  if (waiting == 0) return;
  const auto time = std::chrono::steady_clock::now();
  // Example: a running target with 100 bytes waiting 5 ms after the last send waits. The bytes go
  // out once 4096 have gathered or 20 ms have passed.
  if (!now && waiting < kSerialBatchBytes &&
      time - serial_flushed_ < std::chrono::milliseconds(kSerialBatchMs))
    return;
  // The time is stamped only when sending, so the 20 ms window counts from the last output event.
  serial_flushed_ = time;
  const std::string bytes = serial_.TakeTransmitted();
  if (!bytes.empty()) Event("output", {{"category", "stdout"}, {"output", bytes}});
}

void DapServer::SendSerialInput(const Json& request, const std::string& text) {
  if (!peripherals_)
    return Fail(request, "the serial port is simulated only when launched with \"peripherals\": true");
  std::string bytes, error;
  // A bad escape fails the request, and nothing is queued.
  if (!DecodeSerialText(text, bytes, error)) return Fail(request, error);
  serial_.Queue(bytes);
  // A variablesReference of 0 marks the result as having nothing to expand.
  Respond(request, true,
          {{"result", std::to_string(bytes.size()) + " byte(s) queued for the serial port"},
           {"variablesReference", 0}});
}

void DapServer::HandleFramingError(const std::string& error) {
  // No request could be read, so the error is answered against seq 0 and an empty command.
  Respond(Json{{"seq", 0}, {"command", ""}}, false, Json::object(), error);
}

void DapServer::HandleText(const std::string& body) {
  // Parsing without exceptions turns a bad body into a discarded value instead of a throw.
  Json request = Json::parse(body, nullptr, /*allow_exceptions=*/false);
  if (request.is_discarded()) {
    HandleFramingError("malformed JSON message");
    return;
  }
  if (!request.is_object() || !request.contains("type") || !request["type"].is_string() ||
      !request.contains("seq") || !request["seq"].is_number_integer()) {
    HandleFramingError("not a protocol message (an object with seq and type)");
    return;
  }
  // Any message that is not a request gets no answer, events included.
  if (request["type"] != "request") return;  // responses to reverse requests: none are sent
  if (!request.contains("command") || !request["command"].is_string()) {
    // The request's own seq is kept so the client can match this failure to it.
    Respond(Json{{"seq", request["seq"]}, {"command", ""}}, false, Json::object(),
            "request without a command");
    return;
  }
  if (request.contains("arguments") && !request["arguments"].is_object()) {
    Fail(request, "arguments must be an object");
    return;
  }
  // A JSON type error thrown by any handler becomes a failed response, and the flush below still
  // runs.
  try {
    Dispatch(request);
  } catch (const Json::exception& e) {
    // A wrongly typed argument (a string where a number belongs, ...).
    Fail(request, std::string("bad arguments: ") + e.what());
  }
  // This runs after every handled request, so what the session printed while handling it follows
  // its response.
  FlushOutput();
}

void DapServer::Dispatch(const Json& request) {
  // Only the names in this set reach the chain below. An unknown name fails before the initialize
  // check, so it fails even as the first request.
  static const std::set<std::string> kKnown = {
      "initialize", "disconnect", "launch", "attach", "threads", "configurationDone",
      "setBreakpoints", "setInstructionBreakpoints", "setExceptionBreakpoints",
      "setFunctionBreakpoints", "dataBreakpointInfo", "setDataBreakpoints", "continue", "next",
      "stepIn", "stepOut", "stepBack", "reverseContinue", "pause", "stackTrace", "scopes",
      "variables", "setVariable", "evaluate", "readMemory", "writeMemory", "disassemble",
      "terminate"};
  const std::string command = request["command"];
  if (!kKnown.count(command)) return Fail(request, "unknown command '" + command + "'");
  if (command == "initialize") return Initialize(request);
  // After initialize, disconnect, launch and threads are answered without a program. Every command
  // from configurationDone on also needs a launch.
  if (!initialized_) return Fail(request, "the first request must be 'initialize'");
  if (command == "disconnect") return Disconnect(request);
  if (command == "launch") return Launch(request);
  if (command == "attach") return Fail(request, "attach is not supported: use launch");
  if (command == "threads") return Threads(request);
  if (!launched_) return Fail(request, "'" + command + "' needs a launched program");
  using RC = RunCommand;
  if (command == "configurationDone") return ConfigurationDone(request);
  if (command == "setBreakpoints") return SetBreakpoints(request);
  if (command == "setInstructionBreakpoints") return SetInstructionBreakpoints(request);
  // No exception filters are offered, so this request is accepted and has no effect. Function
  // breakpoints are answered with none set.
  if (command == "setExceptionBreakpoints") return Respond(request, true);
  if (command == "setFunctionBreakpoints") return Respond(request, true, {{"breakpoints", Json::array()}});
  if (command == "dataBreakpointInfo") return DataBreakpointInfo(request);
  if (command == "setDataBreakpoints") return SetDataBreakpoints(request);
  // The breakpoint reason here is only a default: RunEnded picks the reason from the state at the
  // stop.
  if (command == "continue") return StartRun(request, RC::kGo, RunKind::kContinue, "breakpoint");
  if (command == "next") {
    // Without arguments, or with any other granularity, next steps over.
    const bool instruction = request.contains("arguments") &&
                             request["arguments"].value("granularity", "") == "instruction";
    // One instruction stepped over: trace into unless it is a call.
    return StartRun(request, instruction ? RC::kTraceInto : RC::kStepOver, RunKind::kStep, "step");
  }
  if (command == "stepIn") return StartRun(request, RC::kTraceInto, RunKind::kStep, "step");
  if (command == "stepOut") return StartRun(request, RC::kGoOverReturn, RunKind::kStep, "step");
  if (command == "stepBack") {
    const bool instruction = request.contains("arguments") &&
                             request["arguments"].value("granularity", "") == "instruction";
    // ReverseRun fails the request when the CLI has no command of this name.
    return ReverseRun(request, instruction ? "reverse-stepi" : "reverse-next");
  }
  if (command == "reverseContinue") return ReverseRun(request, "reverse-continue");
  if (command == "pause") return Pause(request);
  if (command == "stackTrace") return StackTrace(request);
  if (command == "scopes") return Scopes(request);
  if (command == "variables") return Variables(request);
  if (command == "setVariable") return SetVariable(request);
  if (command == "evaluate") return Evaluate(request);
  if (command == "readMemory") return ReadMemory(request);
  if (command == "writeMemory") return WriteMemory(request);
  if (command == "disassemble") return Disassemble(request);
  if (command == "terminate") return Terminate(request);
}

// This searches the CLI's command table for an exact name match.
bool DapServer::HasCliCommand(const std::string& name) const {
  const auto& table = cli::CommandTable();
  return std::any_of(table.begin(), table.end(),
                     [&](const cli::CliCommand& c) { return c.name == name; });
}

bool DapServer::CliCommand(const std::string& text) {
  return cli::RunCommandText(*session_, text);
}

// Example: "no history\r\nmore" gives "no history". The stream is emptied even when nothing is
// returned.
std::string DapServer::TakeCliError() {
  std::string text = err_.str();
  err_.str({});
  // The first line says what went wrong; more lines follow from it.
  text = text.substr(0, text.find('\n'));
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  return text;
}

// A second initialize fails. The flag is set before the reply, so every later request passes
// Dispatch's check.
void DapServer::Initialize(const Json& request) {
  if (initialized_) return Fail(request, "initialize was already sent");
  initialized_ = true;
  const Json args = request.value("arguments", Json::object());
  lines_start_at1_ = args.value("linesStartAt1", true);
  // Step back is offered only when both reverse-next and reverse-continue exist. These are the
  // commands used by stepBack's default granularity and by reverseContinue.
  const bool reverse = HasCliCommand("reverse-next") && HasCliCommand("reverse-continue");
  Json capabilities = {
      {"supportsConfigurationDoneRequest", true},
      {"supportsEvaluateForHovers", true},
      {"supportsSetVariable", true},
      {"supportsStepBack", reverse},
      {"supportsReadMemoryRequest", true},
      {"supportsWriteMemoryRequest", true},
      {"supportsDisassembleRequest", true},
      {"supportsInstructionBreakpoints", true},
      {"supportsDataBreakpoints", true},
      {"supportsSteppingGranularity", true},
      {"supportsTerminateRequest", true},
      {"supportsConditionalBreakpoints", false},
      {"supportsHitConditionalBreakpoints", false},
      {"supportsFunctionBreakpoints", false},
      {"supportsRestartRequest", false},
      {"supportsLogPoints", false},
      {"supportsValueFormattingOptions", true},
      {"exceptionBreakpointFilters", Json::array()},
  };
  Respond(request, true, capabilities);
}

// launch: { program: OMF-51 module | HEX/IHX (with its .cdb) | binary | .prj (built, then
// loaded), port: "none" (simulator, the default) | "soft" | "auto" | "ppdev" | "direct",
// peripherals: bool (the simulator's timers, serial port and interrupts), serialInput: a file of
// bytes for the program to receive (with peripherals), stopOnEntry: bool, format:
// auto|hex|bin|omf }
void DapServer::Launch(const Json& request) {
  // The arguments and the serialInput file are checked before the session is changed, so a failure
  // up to that point leaves the session as it was.
  if (launched_) return Fail(request, "a program is already launched");
  const Json args = request.value("arguments", Json::object());
  const std::string program = args.value("program", "");
  if (program.empty()) return Fail(request, "launch needs 'program'");
  std::error_code ec;
  // Passing ec keeps a missing path from throwing; is_regular_file is then false.
  if (!std::filesystem::is_regular_file(program, ec))
    return Fail(request, "program not found: " + program);
  stop_on_entry_ = args.value("stopOnEntry", false);
  cli::CliSession& s = *session_;
  const std::string format = args.value("format", "auto");
  if (format != "auto" && format != "hex" && format != "bin" && format != "omf")
    return Fail(request, "unknown format '" + format + "'");
  const std::string port = args.value("port", "none");
  const bool peripherals = args.value("peripherals", false);
  // The peripheral model is allowed only with the simulator, port none.
  if (peripherals && port != "none")
    return Fail(request, "peripherals simulates the chip's timers and serial port: it needs "
                         "port \"none\" (a pod runs the real ones)");
  std::string serial_input;
  if (args.contains("serialInput")) {
    const std::string path = args["serialInput"].get<std::string>();
    if (!peripherals) return Fail(request, "serialInput needs \"peripherals\": true");
    if (!std::filesystem::is_regular_file(path, ec))
      return Fail(request, "serialInput not found: " + path);
    if (std::filesystem::file_size(path, ec) > kMaxSerialInputBytes)
      return Fail(request, "serialInput is larger than 1 MiB: " + path);
    std::ifstream in(path, std::ios::binary);
    serial_input.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // Stopping at end of file is the normal case. Only a failure short of it is an error.
    if (!in && !in.eof()) return Fail(request, "cannot read serialInput: " + path);
  }
  // As tarx-cli --peripherals: the model runs in the simulator and the serial port's other end
  // is this adapter (set when the server was made).
  s.machine->SimulatePeripherals = peripherals;
  s.options.peripherals = peripherals;
  peripherals_ = peripherals;

  // The .prj suffix is matched in any case. The project is opened, then built, and a build that
  // yields no code fails the launch.
  if (EndsWithNoCase(program, ".prj")) {
    // As words, not a command text: a path may hold quotes or ';'.
    if (!cli::RunCommand(s, {"project", "open", program})) {
      const std::string why = TakeCliError();
      FlushOutput();
      return Fail(request, "cannot open the project " + program + (why.empty() ? "" : ": " + why));
    }
    if (!cli::RunCommand(s, {"build"})) {
      const std::string why = TakeCliError();
      FlushOutput();
      return Fail(request, "the build of " + program + " failed (its output is in the debug console)" +
                               (why.empty() ? "" : ": " + why));
    }
    if (s.image.CodeSize == 0) return Fail(request, "the build produced no program");
  } else {
    std::string error;
    s.options.file = program;
    s.options.format = format;
    // Any other file is loaded directly in the requested format. The loader's message in error
    // becomes the failure text.
    if (!cli::LoadProgram(s, program, format, 0, error)) return Fail(request, error);
  }
  // The port is stored in the session's options before online is run, because online reads it from
  // there.
  if (port != "none") {
    s.options.port = port;
    if (!CliCommand("online")) {
      FlushOutput();
      return Fail(request, "no emulator pod on port '" + port + "'");
    }
  }
  // launched_ is set only after every step succeeded. The serial input is queued before the reply.
  launched_ = true;
  serial_.Queue(serial_input);
  Respond(request);
  FlushOutput();
  // initialized follows the launch response, so breakpoints and configurationDone arrive once a
  // program is loaded.
  Event("initialized");
}

void DapServer::ConfigurationDone(const Json& request) {
  if (configured_) return Fail(request, "configurationDone was already sent");
  configured_ = true;
  Respond(request);
  // Pending run events are delivered before the entry stop is reported.
  if (stop_on_entry_) {
    // Reset the target without running it: the PC sits at the reset address.
    session_->run_control.StartTarget();
    session_->run_events.DeliverPending(session_->run_control);
    SendStopped("entry");
    return;
  }
  // If the continue cannot start, its reason goes out as stderr output, and an entry stop is still
  // sent so the client is not left waiting.
  const std::string error = BeginRun(RunCommand::kGo, RunKind::kContinue, "breakpoint");
  if (!error.empty()) {
    Event("output", {{"category", "stderr"}, {"output", error + "\n"}});
    SendStopped("entry");
  }
}

void DapServer::Threads(const Json& request) {
  // A single thread, named 8051, stands for the whole target.
  Respond(request, true, {{"threads", Json::array({{{"id", kThreadId}, {"name", "8051"}}})}});
}

// The target is stopped even when no run is going on.
void DapServer::Terminate(const Json& request) {
  Shutdown();
  session_->run_control.Stop();
  session_->run_events.DeliverPending(session_->run_control);
  Respond(request);
  // Serial output that is still waiting goes out before terminated.
  FlushSerial(true);
  // terminated_sent_ is shared with RunEnded, so the event is sent only once per session.
  if (!terminated_sent_) {
    terminated_sent_ = true;
    Event("terminated");
  }
}

// Disconnect sends no terminated event. finished_ tells the caller's loop to end, and Stop is
// called only if a program was launched.
void DapServer::Disconnect(const Json& request) {
  Shutdown();
  if (launched_) {
    session_->run_control.Stop();
    session_->run_events.DeliverPending(session_->run_control);
  }
  Respond(request);
  finished_ = true;
}

}  // namespace tarx::dap
