// The dialog library's export table: its exports indexed by ordinal, the way the workbench
// binds them. Each shared library (Fennix, Fennixc) exports FennixExportTable(), which returns
// the table; the loader (library_loader.h) resolves every ordinal it needs from it at start.
// Ordinal 1 is not used.
#pragma once

#include <array>
#include <cstdint>

extern "C" {

typedef void (*TarxExportFunction)(void);

struct TarxExportEntry {
  int32_t ordinal;
  const char* name;             // the export's name
  TarxExportFunction function;  // null while this build lacks the export
};

struct TarxExportTable {
  uint32_t magic;                 // tarx::kExportTableMagic
  int32_t first_ordinal;          // 2
  int32_t last_ordinal;           // 12
  const char* language;           // "en" or "zh_CN": the language of the library's dialogs
  const TarxExportEntry* entries;  // entries[ordinal - first_ordinal]
};

const TarxExportTable* FennixExportTable(void);

}  // extern "C"

namespace tarx {

inline constexpr uint32_t kExportTableMagic = 0x31584E46;  // "FNX1"
inline constexpr const char* kExportTableSymbol = "FennixExportTable";

namespace ordinal {
inline constexpr int32_t EditProject = 2;
inline constexpr int32_t Dlg_SetBreakPoint = 3;
inline constexpr int32_t DataLocate = 4;
inline constexpr int32_t DataSearch = 5;
inline constexpr int32_t SelectCPU = 6;
inline constexpr int32_t GetCPUPara = 7;
inline constexpr int32_t dllSetEmulator = 8;
inline constexpr int32_t DllDisAssemble51Code = 9;
inline constexpr int32_t DllDisTest = 10;
inline constexpr int32_t DllSplashWnd = 11;
inline constexpr int32_t TestModalforC = 12;
inline constexpr int32_t kFirst = 2;
inline constexpr int32_t kLast = 12;
}  // namespace ordinal

// The export name bound to an ordinal; null outside 2..12.
constexpr const char* ExportName(int32_t number) {
  constexpr const char* kNames[] = {
      "EditProject", "Dlg_SetBreakPoint", "DataLocate",   "DataSearch",
      "SelectCPU",   "GetCPUPara",        "dllSetEmulator", "DllDisAssemble51Code",
      "DllDisTest",  "DllSplashWnd",      "TestModalforC"};
  return number >= ordinal::kFirst && number <= ordinal::kLast ? kNames[number - ordinal::kFirst]
                                                               : nullptr;
}

// Every ordinal the workbench binds.
inline constexpr std::array<int32_t, 11> kAllOrdinals = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The exports that need no dialog (present in every build of the library).
inline constexpr std::array<int32_t, 4> kCoreOrdinals = {
    ordinal::GetCPUPara, ordinal::DllDisAssemble51Code, ordinal::DllDisTest,
    ordinal::TestModalforC};

}  // namespace tarx
