// Run control's view of the debug-information tables: the DebugQueries interface of the target
// core answered by the queries over one DebugInfo.
#pragma once

#include "image/debug_info.h"
#include "target/run/debug_queries.h"

namespace tarx {

// Holds a reference, not a copy, so the DebugInfo must outlive the adapter, and every setter
// writes straight into the shared tables.
class DebugInfoQueries : public DebugQueries {
 public:
  explicit DebugInfoQueries(DebugInfo& debug) : debug_(debug) {}

  int CurrentModule() const override { return debug_.CurrentModule; }
  int CurrentProcedure() const override { return debug_.CurrentProcedure; }
  // Stored without any range check; the per-module queries check the index each time they use it.
  void SetCurrentModule(int module) override { debug_.CurrentModule = module; }
  void SetCurrentProcedure(int procedure) override { debug_.CurrentProcedure = procedure; }

  int ModuleCount() const override { return debug_.ModuleCount(); }
  int DisplayChoice(int module) const override;
  void SetDisplayChoice(int module, int choice) override;
  std::string ModuleSourcePath(int module) const override;
  bool ProcedureRange(int module, int procedure, int& low, int& high) const override;
  std::span<const int32_t> LineAddresses(int module) const override;

  PcPosition FindSourcePosition(int address) const override;
  int LineOfAddress(int address, int module_number, bool exact_only) const override;
  int AddressOfLine(int editor_line, int module_number) const override;
  bool LineInProcedure(int address, int module, int procedure, int& line) const override;
  bool LineExtent(int line, int& start, int& end, int& next) const override;
  bool SourcesChangedSinceLoad() const override;

 private:
  // The only range check for module indices: 0 up to ModuleCount() - 1, so negative pseudo-modules
  // fail.
  bool valid(int module) const { return module >= 0 && module < debug_.ModuleCount(); }
  // Non-const reference, because the setters change current module, procedure and display choice
  // in place.
  DebugInfo& debug_;
};

}  // namespace tarx
