// Everything one terminal-debugger session works on: its own instances of the process-wide
// objects, its options and its output streams. Command groups add the objects they need here.
#pragma once

#include <iostream>
#include <memory>
#include <string>

#include "image/code_image.h"
#include "image/debug_info.h"
#include "target/core/machine_state.h"
#include "target/core/reporter.h"
#include "target/core/run_variables.h"
#include "image/debug_queries_adapter.h"
#include "target/core/breakpoint_map.h"
#include "target/run/breakpoints.h"
#include "target/run/run_control.h"
#include "target/run/run_event_queue.h"
#include "tools/cli/cli_run_views.h"
#include "tools/cli/cli_pod.h"
#include "tools/cli/serial_files.h"
#include "project/project_state.h"
#include "project/settings.h"
#include "project/window_restore_list.h"

namespace tarx::cli {

// Prints messages on the error stream; questions are answered by `--yes`/`--no` (default yes).
class CliReporter : public Reporter {
 public:
  CliReporter(std::ostream& err, bool answer) : err_(err), answer_(answer) {}
  void Message(std::string_view text) override { err_ << text << "\n"; }
  bool Question(std::string_view text) override {
    err_ << text << (answer_ ? " Yes\n" : " No\n");
    return answer_;
  }

 private:
  std::ostream& err_;
  bool answer_;
};

struct CliOptions {
  std::string format = "auto";  // auto | hex | bin | omf
  long start = 0;               // load address for HEX and binary images
  long until = -1;              // batch run: stop when the PC equals this
  long max = -1;                // batch run: stop after this many instructions
  bool json = false;
  std::string commands;         // -x "CMD; CMD"
  std::string script;           // --script FILE
  std::string port = "auto";    // --port auto|ppdev|direct|soft
  long timeout_ms = -1;         // --timeout MS for run commands
  bool answer_yes = true;       // --yes / --no
  std::string file;             // the program to load
  bool peripherals = false;     // --peripherals: timers, serial port and interrupts run
  std::string serial_out;       // --serial-out FILE|-: the bytes the program transmits
  std::string serial_in;        // --serial-in FILE: the bytes the program receives
  double clock_mhz = 12.0;      // --clock MHZ: the oscillator, for times shown with cycles
};

struct CliSession {
  explicit CliSession(std::ostream& out_stream = std::cout, std::ostream& err_stream = std::cerr,
                      bool answer_yes = true)
      : out(&out_stream), err(&err_stream), reporter(err_stream, answer_yes) {}

  std::ostream* out;
  std::ostream* err;
  CliReporter reporter;
  CliOptions options;
  bool quit_requested = false;
  bool bad_argument = false;  // a command had an argument out of range: exit status 2

  std::unique_ptr<MachineState> machine = std::make_unique<MachineState>();
  // The serial port's files; declared before run control, whose worker writes to them.
  SerialFiles serial_files;
  RunVariables run;
  ProgramImage image;  // CodeSize, TargetRomLast
  DebugInfo debug;     // the debug-information tables of the loaded program

  // Breakpoints and run control (commands_run.cpp). Declared after what they refer to.
  EmulatorSettings emulator;  // the remove-all settings
  BreakpointMap breakpoint_map;
  Breakpoints breakpoints{breakpoint_map, run, reporter};
  DebugInfoQueries debug_queries{debug};
  RunEventQueue run_events;
  CliRunViews run_views;
  // The pod (commands_pod.cpp), made by the first `online`; declared before run control so
  // that a worker still using it ends first.
  std::unique_ptr<CliPod> pod;
  RunControl run_control{*machine,     run,       breakpoint_map, debug_queries,
                         run_events,   run_views, reporter};
  CliRunWiring run_wiring{debug, breakpoints, emulator, run};

  // Project and build (commands_project.cpp): ice.ini is read on the first project command.
  bool settings_loaded = false;
  std::string program_directory;
  Settings settings;
  WindowRestoreList windows;
  ProjectState project;
};

}  // namespace tarx::cli
