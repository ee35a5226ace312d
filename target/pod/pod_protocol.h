// The emulator command protocol: every pod operation built from the three register
// transactions — detection, configuration, reset, run, stop and single step, PC access,
// breakpoint memory, internal memory, XDATA (page read, write-through, fill), code download and
// target-ROM upload. One instance per pod link; it runs on one thread at a time (the interface
// thread while no run is going on, the pod run loop during a run).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "target/core/cpu_params.h"
#include "target/pod/emulator_settings.h"
#include "target/core/breakpoint_map.h"
#include "target/core/machine_state.h"
#include "target/pod/pod_registers.h"
#include "target/run/pod_run_link.h"
#include "target/pod/pod_transactions.h"
#include "target/core/reporter.h"
#include "target/core/run_variables.h"

namespace tarx {

namespace pod_text {
inline constexpr const char* kCantFindEmulator = "Can't find emulater.";          // string 137
inline constexpr const char* kNoEmulatorConnected = "No emulator connected.";     // string 140
inline constexpr const char* kCantStopEmulator = "Can't stop or halt Emulator!";  // string 148
}  // namespace pod_text

// What the protocol works with: the machine state it caches the pod in, the run variables
// (OnlineMode), the emulator and breakpoint settings, the device's parameters and the map.
struct PodContext {
  MachineState& machine;
  RunVariables& run;
  const EmulatorSettings& settings;
  const CpuParams& cpu;
  BreakpointMap& map;
  Reporter& reporter;
};

// The download's progress value 0..100 after each step; the dialog repaints with it.
using DownloadProgress = std::function<void(int percent)>;

class PodProtocol : public PodRunLink, public PodMemoryLink {
 public:
  PodProtocol(PodTransactions& link, PodContext context);
  ~PodProtocol() override;

  PodTransactions& link() { return link_; }
  ControlShadow& shadow() { return shadow_; }
  bool online() const { return run_.OnlineMode.load() != 0; }

  // --- Building blocks ---
  void WriteShadow(int reg) { link_.PodRegisterWrite(reg, shadow_[reg]); }
  void AccessOn();
  void AccessOff();
  void CodeSpace();
  void DataSpace();
  void TargetBusOn();
  void TargetBusOff();
  bool PodIsStopped() override;
  uint8_t PodReadInternal(int index);
  void PodWriteInternal(int index, uint8_t value);
  void EmulationWrite(int address, uint8_t value);
  uint8_t EmulationRead(int address);
  void TargetXdataWrite(int address, uint8_t value);
  uint8_t TargetXdataRead(int address);

  // --- Configuration, reset, run ---
  void PodConfigure();
  void RunStart();
  void PodStop();
  void PodSingleStep(bool on);
  bool PodSetPC(int pc);
  int PodReadPC();
  void PodReset() override;
  bool PodWaitReady();
  void PodTargetReset();
  void ReleaseStep();
  void StartFromResetSequence();
  void FullResetSequence();
  // Polls for the stop (about 100 ms); says "Can't find emulater." when it does not come.
  int PodWaitStopped();
  // Lets the pod run from the PC written last, with AccessOn first when an interrupt is pending
  // in the image of IE, TCON, SCON and T2CON.
  void ResumePod();

  // --- Breakpoint memory ---
  void PodBreakEnable(int enable) override;
  void PodSetBreakKinds(int enable) override;
  void SendProbeEdges();
  bool PodSetCodeBreak(int address) override;
  bool PodClearCodeBreak(int address) override;
  bool PodSetXdataBreak(int address) override;
  bool PodClearXdataBreak(int address) override;
  bool PodBreakBitAt(int address);
  bool PodXdataBreakAtDptr();
  bool PodExternalBreakSeen();
  void ClearAllDataBreakpoints();
  void ClearAllCodeBreakpoints();

  // --- Detection ---
  // Tries the current base, then 0x378, 0x278 and 0x3BC; sets OnlineMode and, when found,
  // clears the breakpoint memory, sends the probe edges and resets the target. Installs this
  // protocol as the machine state's pod hook while online.
  bool DetectEmulator();

  // --- Memories ---
  void PodReadInternal(MachineState& machine) override;  // the refresh after a stop
  void WriteInternalThrough(int index, uint8_t value) override;
  void WriteXdataThrough(int address, uint8_t value) override;
  void ReadXdataPage(int page, uint8_t* page_bytes) override;
  // The memory window's byte edit: the byte goes to the pod first and the value read back is
  // the one to keep. Refused (nullopt, nothing written) unless the pod reports stopped and, for
  // XDATA, P3.6 or P3.7 is a strobe; the target's or the emulator's memory by extRamOnTarget.
  std::optional<uint8_t> EditXdataByte(int address, uint8_t value);
  std::optional<uint8_t> EditInternalByte(int index, uint8_t value);
  // The memory window's fill: every address of first..last between one bus setup and its undo;
  // the image is filled in every case.
  void FillXdata(int first, int last, uint8_t value);
  // Refresh XData: every page up to xdataLast.
  void RefreshXData();
  // Download CODE (steps 2-6): code memory up to code_size into emulation memory with
  // verification; false when the pod is not ready or a byte does not verify.
  bool DownloadCode(int32_t code_size, const DownloadProgress& progress);
  // The whole command: the download, "Can't find emulater." when it failed, `remark` (the
  // editors put their breakpoint marks back into the map), then the program breakpoints below
  // code_size and the XDATA breakpoints go back to the pod. Returns whether the download itself
  // succeeded.
  bool DownloadCommand(int32_t code_size, const DownloadProgress& progress,
                       const std::function<void()>& remark);
  // Every XDATA breakpoint of the map to the pod: detection clears the XDATA half of the
  // breakpoint memory too, and a download after it gives them back as it gives the code ones.
  // The first refusal is reported and ends the walk; returns whether every one was taken.
  bool RestoreXdataBreaks();
  // Load Target Rom: the target board's ROM from onChipRomLast + 1 up to target_rom_last into
  // code memory.
  void UploadTargetRom(int32_t target_rom_last);

 private:
  static void WaitMs(int ms);
  uint8_t CodeSizeCode() const;
  void SetShadowBit(int reg, int bit, bool on) {
    uint8_t& s = shadow_[reg];
    s = on ? uint8_t(s | (1u << bit)) : uint8_t(s & ~(1u << bit));
  }
  void SelectBreakAddress(int address);

  PodTransactions& link_;
  MachineState& m_;
  RunVariables& run_;
  const EmulatorSettings& settings_;
  const CpuParams& cpu_;
  BreakpointMap& map_;
  Reporter& reporter_;
  ControlShadow shadow_;
};

}  // namespace tarx
