// Unloading a program's debug information: every load, project close and online switch ends the
// previous program's tables.
#include "image/code_image.h"
#include "image/debug_info.h"

namespace tarx {

void ReleaseDebugInfo(DebugInfo& debug, ProgramImage& image) {
  image.CodeSize = 0;
  if (debug.on_release_breakpoints) debug.on_release_breakpoints();
  if (debug.ModuleTable.empty()) return;
  // Swapping with an empty table frees every array at once.
  std::vector<DebugModule>().swap(debug.ModuleTable);
  debug.omf_path.clear();
  if (debug.on_modules_changed) debug.on_modules_changed();
}

}  // namespace tarx
