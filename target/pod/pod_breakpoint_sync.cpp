/*
 * Sends the map entries that carry the temporary mark to the pod. The first pass sets or clears
 * each entry's code breakpoint below the code end, and the second pass does the same for its XDATA
 * breakpoint. Only the second pass removes the mark, so entries after a refusal in that pass keep
 * it.
 */
#include "target/pod/pod_breakpoint_sync.h"

#include "target/run/breakpoints.h"

namespace tarx {

bool SendMarkedBreakpoints(PodProtocol& pod, BreakpointMap& map, RunVariables& run,
                           const EmulatorSettings& settings, int32_t code_size,
                           int32_t target_rom_last, Reporter& reporter) {
  if (!run.OnlineMode.load()) return true;
  if (!pod.PodIsStopped()) {
    reporter.Message(pod_text::kCantFindEmulator);
    return false;
  }
  bool ok = true;
  pod.PodBreakEnable(0);
  int32_t code_end = code_size;
  // With ROM on the target, the code end is the larger of code_size and target_rom_last. It is
  // capped at the map size, and the loop stops one short of it: 0x2000 walks 0..0x1FFF.
  if (settings.extRomOnTarget && target_rom_last > code_end) code_end = target_rom_last;
  if (code_end > BreakpointMap::kSize) code_end = BreakpointMap::kSize;
  for (int a = 0; a < code_end; ++a) {
    if (!(map[a] & BreakpointMap::kTemporaryMark)) continue;
    const bool done = map.ProgramBreakAt(a) ? pod.PodSetCodeBreak(a) : pod.PodClearCodeBreak(a);
    if (!done) {
      reporter.Message(kBreakpointPodError);
      ok = false;
      break;
    }
  }
  for (int a = 0; a < BreakpointMap::kSize; ++a) {
    if (!(map[a] & BreakpointMap::kTemporaryMark)) continue;
    const bool done = map.XdataBreakAt(a) ? pod.PodSetXdataBreak(a) : pod.PodClearXdataBreak(a);
    if (!done) {
      reporter.Message(kBreakpointPodError);
      ok = false;
      break;
    }
    map[a] &= uint8_t(~BreakpointMap::kTemporaryMark);
  }
  pod.SendProbeEdges();
  return ok;
}

}  // namespace tarx
