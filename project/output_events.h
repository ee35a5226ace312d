// The output window's events: the build runner and Load As report progress by event code; the
// workbench's output view implements the sink, `OutputLog` is the GUI-free implementation.
#pragma once

namespace tarx {

enum OutputEvent : int {
  kOutputClear = 0,
  kOutputCompile = 1,        // "Compile..."
  kOutputLinkerFatal = 2,    // "Linker fatal error!"
  kOutputErrorFile = 3,      // every line of error51.txt, counted
  kOutputSummary = 4,        // "Compile  - %d error(s),%d warning(s)"
  kOutputDownloading = 9,    // "DownLoading..."
  kOutputDownloadOk = 10,    // "DownLoading OK."
  kOutputLoading = 11,       // "Loading File..."
  kOutputLoadingOk = 12,     // "Loading File OK."
  kOutputDisassemble = 13,   // "Disassemble..."
  kOutputLinkOutput = 14,    // "Link output:" and every line of L51out.txt
};

class OutputEventSink {
 public:
  virtual ~OutputEventSink() = default;
  // Returns 1, or 0 for code 3 when errors were counted or the error file is missing and for
  // code 14 when the linker output is missing.
  virtual int HandleOutputEvent(int code) = 0;
};

}  // namespace tarx
