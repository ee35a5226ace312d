// A snapshot of everything the command table's enabling and check rules look at. The main frame
// fills one before it updates its menus and toolbars; tests fill them by hand.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace tarx {

struct CommandState {
  // Run control and code image.
  int32_t RunState = -1;
  bool TargetStarted = false;
  int32_t CodeSize = 0;
  bool extRomOnTarget = false;
  int32_t TargetRomLast = 0;
  bool OnlineMode = false;
  // The backward commands can be given (simulator, started, history to go back to).
  bool reverse_ready = false;
  // The simulator records its execution history.
  bool recording = true;
  // The simulator runs its peripheral model.
  bool simulate_peripherals = false;
  // Project and active window.
  bool project_open = false;
  std::string project_path;           // for the Build text
  bool active_is_edit_view = false;   // the active MDI child is a source editor
  std::string active_source_path;     // its file ("" for an untitled one)
  int active_source_kind = -1;        // ProjectFileKind of that file
  std::set<int> editor_enabled;       // edit commands the active editor allows right now
  // Bars.
  bool standard_visible = true;
  bool debug_visible = true;
  bool status_bar_visible = true;
  bool output_visible = true;
};

}  // namespace tarx
