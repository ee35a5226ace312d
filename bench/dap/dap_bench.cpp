// The debug adapter's round trip for one step as an editor sees it: a `next` request, the run,
// the stopped event, and the stack trace the editor asks for next. In-process, on the C fixture.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "tools/dap/dap_server.h"

namespace {

using tarx::dap::Json;

// Collects every message the server sends, in order. WaitStopped scans it for the stopped event,
// and the timed loop reads its last entry after the stackTrace request.
class Recorder : public tarx::dap::MessageSink {
 public:
  void Send(const Json& message) override { messages.push_back(message); }
  std::vector<Json> messages;
};

const std::string kFixture = std::string(TARX_FIXTURES_DIR) + "/keil-c-stopwatch";

// Wraps a command in a DAP request envelope. The "arguments" key is added only when args is not
// null, so initialize and configurationDone go out without one.
void Request(tarx::dap::DapServer& server, int seq, const std::string& command, Json args = Json()) {
  Json request = {{"seq", seq}, {"type", "request"}, {"command", command}};
  if (!args.is_null()) request["arguments"] = args;
  server.HandleText(request.dump());
}

// Rescans the whole recorded list before each Poll(1), so a stopped event that arrived earlier is
// found at once. Returns false after 100000 polls with no stopped event.
bool WaitStopped(tarx::dap::DapServer& server, Recorder& recorder) {
  for (int i = 0; i < 100000; ++i) {
    for (const Json& m : recorder.messages)
      if (m["type"] == "event" && m["event"] == "stopped") return true;
    server.Poll(1);
  }
  return false;
}

void BM_NextWithStoppedAndStackTrace(benchmark::State& state) {
  if (!std::filesystem::exists(kFixture + "/Objects/project")) {
    state.SkipWithError("fixtures not found");
    return;
  }
  Recorder recorder;
  tarx::dap::DapServer server(recorder);
  int seq = 1;
  Request(server, seq++, "initialize");
  Request(server, seq++, "launch", {{"program", kFixture + "/Objects/project"}});
  Request(server, seq++, "setBreakpoints",
          {{"source", {{"path", kFixture + "/main.c"}}}, {"breakpoints", {{{"line", 50}}}}});
  Request(server, seq++, "configurationDone");
  if (!WaitStopped(server, recorder)) {
    state.SkipWithError("did not stop at the breakpoint");
    return;
  }
  for (auto _ : state) {
    // Without this clear, the stopped event from the previous step would still be in the list,
    // WaitStopped would return at once, and the step would not be waited for.
    recorder.messages.clear();
    Request(server, seq++, "next", {{"threadId", 1}});
    if (!WaitStopped(server, recorder)) {
      state.SkipWithError("next did not stop");
      return;
    }
    Request(server, seq++, "stackTrace", {{"threadId", 1}});
    // Keeps the last recorded message alive, so the stackTrace handling is not optimized away.
    benchmark::DoNotOptimize(recorder.messages.back());
  }
}
BENCHMARK(BM_NextWithStoppedAndStackTrace)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
