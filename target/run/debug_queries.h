// What run control and the breakpoint commands ask of the debug information: the scope of the
// stopped program, the modules' display choices and code ranges, and the address/line queries.
// The debug-information model implements it; a program without debug records has no modules.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tarx {

// The answer of FindSourcePosition as run control sees it.
struct PcPosition {
  bool exact = false;
  int line = -1;       // 1-based source line, -1 none
  int module = -1;
  int procedure = -1;
};

// Module display choices (the same numbers as the debug model's).
namespace display {
inline constexpr int kSource = 0;
inline constexpr int kDisassembly = 1;
inline constexpr int kMixed = 2;
}  // namespace display

// View module numbers besides module indices.
namespace view_module {
inline constexpr int kNone = -1;
inline constexpr int kDisassembly = -2;
inline constexpr int kMixed = -3;
}  // namespace view_module

class DebugQueries {
 public:
  virtual ~DebugQueries() = default;

  virtual int CurrentModule() const = 0;
  virtual int CurrentProcedure() const = 0;
  virtual void SetCurrentModule(int module) = 0;
  virtual void SetCurrentProcedure(int procedure) = 0;

  virtual int ModuleCount() const = 0;
  virtual int DisplayChoice(int module) const = 0;
  virtual void SetDisplayChoice(int module, int choice) = 0;
  virtual std::string ModuleSourcePath(int module) const = 0;
  // The procedure's code range; false when the indices name no procedure.
  virtual bool ProcedureRange(int module, int procedure, int& low, int& high) const = 0;
  // The addresses of the module's line table, in table order.
  virtual std::span<const int32_t> LineAddresses(int module) const = 0;

  virtual PcPosition FindSourcePosition(int address) const = 0;
  virtual int LineOfAddress(int address, int module_number, bool exact_only) const = 0;
  // editor_line is 0-based.
  virtual int AddressOfLine(int editor_line, int module_number) const = 0;
  // Returns the exact flag; line is -1 outside the procedure.
  virtual bool LineInProcedure(int address, int module, int procedure, int& line) const = 0;
  virtual bool LineExtent(int line, int& start, int& end, int& next) const = 0;
  virtual bool SourcesChangedSinceLoad() const = 0;
};

// No program with debug records: no modules, nothing found.
class NoDebugInfo : public DebugQueries {
 public:
  int CurrentModule() const override { return -1; }
  int CurrentProcedure() const override { return -1; }
  void SetCurrentModule(int) override {}
  void SetCurrentProcedure(int) override {}
  int ModuleCount() const override { return 0; }
  int DisplayChoice(int) const override { return display::kDisassembly; }
  void SetDisplayChoice(int, int) override {}
  std::string ModuleSourcePath(int) const override { return {}; }
  bool ProcedureRange(int, int, int&, int&) const override { return false; }
  std::span<const int32_t> LineAddresses(int) const override { return {}; }
  PcPosition FindSourcePosition(int) const override { return {}; }
  int LineOfAddress(int, int, bool) const override { return -1; }
  int AddressOfLine(int, int) const override { return -1; }
  bool LineInProcedure(int, int, int, int& line) const override {
    line = -1;
    return false;
  }
  bool LineExtent(int, int&, int&, int&) const override { return false; }
  bool SourcesChangedSinceLoad() const override { return false; }
};

}  // namespace tarx
