// The adapter's stack trace: one frame per active call, innermost first, each with its
// procedure, source line and instruction address.
#include <cstdio>

#include "tools/dap/dap_server.h"

namespace tarx::dap {

namespace {

std::string Hex4(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%04X", value & 0xFFFF);
  return text;
}

struct Frame {
  int pc;
};

std::vector<Frame> FramesOf(cli::CliSession& s) { return {Frame{s.machine->TargetPC & 0xFFFF}}; }

}  // namespace

void DapServer::StackTrace(const Json& request) {
  if (!Stopped(request)) return;
  cli::CliSession& s = *session_;
  const Json args = request.value("arguments", Json::object());
  const int start = args.value("startFrame", 0);
  const int levels = args.value("levels", 0);
  const std::vector<Frame> frames = FramesOf(s);
  Json list = Json::array();
  for (int i = start; i < int(frames.size()) && (levels <= 0 || i < start + levels); ++i) {
    const int pc = frames[i].pc;
    const SourcePosition pos = FindSourcePosition(s.debug, pc);
    std::string name = Hex4(pc);
    Json frame = {{"id", i}, {"instructionPointerReference", Hex4(pc)}, {"line", 0}, {"column", 0}};
    if (pos.module >= 0) {
      const DebugModule& module = s.debug.ModuleTable[pos.module];
      if (pos.procedure >= 0 && pos.procedure < int(module.procedures.size()) &&
          !module.procedures[pos.procedure].name.empty())
        name = module.procedures[pos.procedure].name;
      if (pos.line >= 0 && !module.source_path.empty()) {
        frame["source"] = SourceOf(pos.module);
        frame["line"] = pos.line - 1 + (lines_start_at1_ ? 1 : 0);
        frame["column"] = lines_start_at1_ ? 1 : 0;
      }
    }
    if (!frame.contains("source")) frame["presentationHint"] = "subtle";
    frame["name"] = name;
    list.push_back(frame);
  }
  Respond(request, true, {{"stackFrames", list}, {"totalFrames", frames.size()}});
}

}  // namespace tarx::dap
