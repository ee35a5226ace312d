// The pod commands of the terminal debugger: `online` (Work Online), `download` (Download
// CODE), `refresh xdata` (Refresh XData), `target-rom K` (Load Target Rom) and `emulator`, the
// stand-in for the emulator and breakpoint settings dialogs.
#include <cstdio>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "dialoglib/fennix_exports.h"
#include "tools/cli/cli_pod.h"
#include "tools/cli/cli_session.h"
#include "tools/cli/command_registry.h"
#include "tools/cli/load_program.h"

namespace tarx::cli {

// Falls back to the default device when the configured cpuIndex has no table entry.
CliPod::CliPod(CliSession& s, PortChoice which) {
  if (!GetCpuParams(cpu, s.emulator.cpuIndex)) GetCpuParams(cpu, kDefaultCpuIndex);
  // The station gets the session's machine, run state, settings, breakpoint map and reporter plus
  // this object's cpu; the raw pointers below are taken from the station it owns.
  station = std::make_unique<PodStation>(
      which, PodContext{*s.machine, s.run, s.emulator, cpu, s.breakpoint_map, s.reporter},
      &::TestModalforC);
  soft = station->soft_pod();
  port = &station->port();
  link = &station->link();
  protocol = &station->protocol();
  // Run control and the breakpoint manager are pointed at this pod's protocol, so building the pod
  // is what connects them to it.
  s.run_control.set_pod(protocol);
  s.run_control.set_pod_body(&station->run_loop());
  s.breakpoints.set_pod(protocol);
}

namespace {

bool Fail(CliSession& s, const std::string& message) {
  *s.err << message << "\n";
  return false;
}

// For commands that must not talk to a running target; any other state fails with a message.
bool Idle(CliSession& s) {
  if (s.run.RunState.load() == kIdle) return true;
  return Fail(s, "The target is running.");
}

// Needs both a pod object and a nonzero OnlineMode; a pod that was built but found no emulator
// counts as offline.
bool Online(CliSession& s) { return s.pod && s.run.OnlineMode.load() != 0; }

// The editors' breakpoint marks, which go back into the map after a download.
std::vector<int> ProgramBreakpoints(const BreakpointMap& map) {
  std::vector<int> addresses;
  // Scans every address of the map and keeps those carrying a program-break mark.
  for (int a = 0; a < BreakpointMap::kSize; ++a)
    if (map.ProgramBreakAt(a)) addresses.push_back(a);
  return addresses;
}

bool Download(CliSession& s) {
  // The marks are taken before the download, and the last callback sets kProgramBreak again on
  // each of them.
  const std::vector<int> marks = ProgramBreakpoints(s.breakpoint_map);
  // Keeps the last progress the protocol reported; a failed download prints it, a successful one
  // prints 100.
  int percent = 0;
  *s.out << "DownLoad..." << std::flush;
  const bool ok = s.pod->protocol->DownloadCommand(
      s.image.CodeSize, [&percent](int p) { percent = p; },
      [&] {
        for (int a : marks) s.breakpoint_map[a] |= BreakpointMap::kProgramBreak;
      });
  *s.out << " " << (ok ? 100 : percent) << "%\n";
  return ok;
}

bool WorkOnline(CliSession& s, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail(s, "usage: online");
  // Going online is refused while the target is started.
  if (s.run.TargetStarted.load()) return Fail(s, "Stop the target first.");
  // The pod is built once from --port and reused by later online commands.
  if (!s.pod) {
    PortChoice choice;
    if (!ParsePortChoice(s.options.port, choice))
      return Fail(s, "unknown port back end '" + s.options.port + "' (auto, ppdev, direct, soft)");
    s.pod = std::make_unique<CliPod>(s, choice);
  }
  // The program, its debug information and the breakpoints stay: whatever was loaded or built
  // goes to the pod found, and the breakpoints with it.
  s.pod->protocol->DetectEmulator();
  // After detection Online decides; with no emulator the reporter shows its message and the
  // command fails.
  if (!Online(s)) {
    s.reporter.Message(pod_text::kNoEmulatorConnected);
    return false;
  }
  char text[80];
  std::snprintf(text, sizeof text, "Emulator found at %03X (%s port).",
                s.pod->link->PrinterPortBase, s.pod->port->Name().c_str());
  *s.out << text << "\n";
  // With no code loaded, finding the pod is success on its own; otherwise the program is
  // downloaded.
  if (s.image.CodeSize == 0) return true;
  return Download(s);
}

bool DownloadCode(CliSession& s, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail(s, "usage: download");
  if (!Online(s)) return Fail(s, pod_text::kNoEmulatorConnected);
  if (s.image.CodeSize == 0) return Fail(s, "No program loaded.");
  if (!Idle(s)) return false;
  return Download(s);
}

bool RefreshXdata(CliSession& s, const std::vector<std::string>& args) {
  if (!args.empty()) return Fail(s, "usage: refresh xdata");
  if (!Online(s)) return Fail(s, pod_text::kNoEmulatorConnected);
  if (!Idle(s)) return false;
  s.pod->protocol->RefreshXData();
  char text[64];
  std::snprintf(text, sizeof text, "XDATA read up to %04X.", s.pod->cpu.xdataLast & 0xFFFF);
  *s.out << text << "\n";
  return true;
}

bool LoadTargetRom(CliSession& s, const std::vector<std::string>& args) {
  long long k = 0;
  if (args.size() != 1) return Fail(s, "usage: target-rom K (0..64)");
  // K is parsed before anything else is checked, so a bad K gives exit status 2 even when offline.
  if (!ParseDecimal(args[0], 0, 64, k)) return BadArgument(s, "usage: target-rom K (0..64)");
  if (!Online(s)) return Fail(s, pod_text::kNoEmulatorConnected);
  if (!s.emulator.extRomOnTarget)
    return Fail(s, "Load Target Rom needs the external ROM on the target (emulator extRomOnTarget 1).");
  if (!Idle(s)) return false;
  // K kilobytes end at K*1024-1: K=8 gives 0x1FFF, and K=0, which would give -1, is held at 0.
  s.image.TargetRomLast = k * 1024 - 1 < 0 ? 0 : int32_t(k * 1024 - 1);
  s.pod->protocol->UploadTargetRom(s.image.TargetRomLast);
  // The read range starts right after the on-chip ROM, or at 0 when onChipRomLast is 0.
  const int first = s.pod->cpu.onChipRomLast == 0 ? 0 : s.pod->cpu.onChipRomLast + 1;
  // The end is rounded up to the last byte of its 256-byte page: K=0 gives 0x00FF, K=8 stays
  // 0x1FFF.
  const int last = s.image.TargetRomLast | 0xFF;
  char text[64];
  // With onChipRomLast 0x0FFF and K=8 this prints 1000-1FFF; with onChipRomLast 0x1FFF and K=4 the
  // start 0x2000 is past the end 0x0FFF, so the second message is printed.
  if (first <= last)
    std::snprintf(text, sizeof text, "Target ROM read: %04X-%04X.", first, last);
  else
    std::snprintf(text, sizeof text, "Target ROM read: nothing above the on-chip ROM.");
  *s.out << text << "\n";
  return true;
}

// Names are paired with Fields() by index, both when listed and when matched, and Emulator relies
// on the positions 0, 1, 3, 4 and 7..10.
constexpr const char* kFieldNames[EmulatorSettings::kFieldCount] = {
    "extRamOnTarget",       "extRomOnTarget",        "clockFromTarget",
    "clockIndex",           "cpuIndex",              "p36AsWr",
    "p37AsRd",              "probe1Rising",          "probe2Rising",
    "probe3Rising",         "probe4Rising",          "programBreakEnabled",
    "externalBreakEnabled", "readXdataBreakEnabled", "writeXdataBreakEnabled",
    "removeAllProgram",     "removeAllXdata"};

// Compares lowercased copies, so "CPUINDEX" matches "cpuIndex".
bool SameName(const std::string& a, const char* b) {
  std::string lower_a, lower_b(b);
  for (char c : a) lower_a += char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : lower_b) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower_a == lower_b;
}

bool Emulator(CliSession& s, const std::vector<std::string>& args) {
  int32_t* fields = s.emulator.Fields();
  if (args.empty()) {
    for (int i = 0; i < EmulatorSettings::kFieldCount; ++i)
      *s.out << kFieldNames[i] << " " << fields[i] << "\n";
    return true;
  }
  if (args.size() != 2) return Fail(s, "usage: emulator [FIELD VALUE]");
  // Listing is allowed at any time; a change is refused while the target is started.
  if (s.run.TargetStarted.load()) return Fail(s, "Stop the target first.");
  for (int i = 0; i < EmulatorSettings::kFieldCount; ++i) {
    if (!SameName(args[0], kFieldNames[i])) continue;
    // The clock divider is 0..3, the device one of the table's, every other field a flag.
    const long long most = i == 3 ? 3 : i == 4 ? kCpuCount - 1 : 1;
    long long value = 0;
    if (!ParseDecimal(args[1], 0, most, value))
      return BadArgument(s, std::string(kFieldNames[i]) + " takes 0.." + std::to_string(most) +
                                ", not " + args[1]);
    // Each change is found by comparing with the old value before it is overwritten, so setting a
    // field to its current value triggers no side effect.
    const bool ram_changed = i == 0 && fields[0] != value;
    const bool rom_changed = i == 1 && fields[1] != value;
    const bool cpu_changed = i == 4 && fields[4] != value;
    if (cpu_changed) {
      CpuParams check;
      // An unknown device fails before any field changes; when a pod exists its cpu takes the new
      // parameters too.
      if (!GetCpuParams(check, int32_t(value))) return Fail(s, "no device " + args[1]);
      if (s.pod) s.pod->cpu = check;
    }
    fields[i] = int32_t(value);
    if (ram_changed) s.machine->InvalidateXdataPages();
    // Moving the external ROM clears the loaded code size and the target-ROM extent.
    if (rom_changed) s.image.CodeSize = s.image.TargetRomLast = 0;
    // The probe edges reach the pod as after the breakpoint dialog.
    if (i >= 7 && i <= 10 && Online(s) && s.pod->protocol->PodIsStopped())
      s.pod->protocol->SendProbeEdges();
    return true;
  }
  // Reached only when no field name matched; an ordinary failure, not the bad-argument status.
  return Fail(s, "unknown emulator setting '" + args[0] + "'");
}

CommandRegistrar online_command("online",
                                "online                  Work Online: find the pod (--port), load "
                                "and download the program",
                                WorkOnline);
CommandRegistrar download_command("download",
                                  "download                Download CODE to the pod, verified",
                                  DownloadCode);
CommandRegistrar refresh_command("refresh xdata",
                                 "refresh xdata           read XDATA from the pod again",
                                 RefreshXdata);
CommandRegistrar target_rom_command(
    "target-rom", "target-rom K            Load Target Rom: K KB of the target board's ROM",
    LoadTargetRom);
CommandRegistrar emulator_command(
    "emulator", "emulator [FIELD VALUE]  show or set an emulator/breakpoint setting", Emulator);

}  // namespace

}  // namespace tarx::cli
