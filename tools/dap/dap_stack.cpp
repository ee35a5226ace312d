// The adapter's stack trace: one frame per active call, innermost first, each with its
// procedure, source line and instruction address.
#include <cstdio>

#include "image/call_stack.h"
#include "tools/dap/dap_server.h"

namespace tarx::dap {

namespace {

// Masks to 16 bits first, so a wider value prints as its low four hex digits: 0x12345 gives
// "0x2345".
std::string Hex4(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

}  // namespace

// The stack is rebuilt on each request and kept in frames_, so that Scopes can map a frameId (the
// index i used here) back to that frame's module and procedure. startFrame and levels page through
// it, and levels 0 or less means all frames from startFrame.
void DapServer::StackTrace(const Json& request) {
  if (!Stopped(request)) return;
  cli::CliSession& s = *session_;
  const Json args = request.value("arguments", Json::object());
  const int start = args.value("startFrame", 0);
  const int levels = args.value("levels", 0);
  const std::vector<CallFrame> frames = BuildCallStack(s.debug, *s.machine, s.image.CodeSize);
  frames_ = frames;
  Json list = Json::array();
  for (int i = start; i < int(frames.size()) && (levels <= 0 || i < start + levels); ++i) {
    const CallFrame& call = frames[size_t(i)];
    const int pc = call.address & 0xFFFF;
    std::string name = call.function.empty() || call.function == "?" ? Hex4(pc) : call.function;
    if (call.interrupt) name += " [interrupted]";
    Json frame = {{"id", i}, {"instructionPointerReference", Hex4(pc)}, {"line", 0}, {"column", 0}};
    if (call.module >= 0 && call.line >= 0 && !s.debug.ModuleTable[size_t(call.module)].source_path.empty()) {
      frame["source"] = SourceOf(call.module);
      frame["line"] = call.line - 1 + (lines_start_at1_ ? 1 : 0);
      frame["column"] = lines_start_at1_ ? 1 : 0;
    }
    // Only frames that got no source above, including ones with a module but no source path, are
    // marked subtle.
    if (!frame.contains("source")) frame["presentationHint"] = "subtle";
    frame["name"] = name;
    list.push_back(frame);
  }
  Respond(request, true, {{"stackFrames", list}, {"totalFrames", frames.size()}});
}

}  // namespace tarx::dap
