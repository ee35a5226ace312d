// The ordinal-indexed export table of one shared library (compiled into Fennix and Fennixc,
// not into tarx_dialogcore). A dialog export is listed with its function when the library is
// built with its dialog (TARX_DIALOGLIB_WITH_DIALOGS, the Qt builds: the dialog sources in
// dialoglib/dialogs/ declare their exports extern "C", and the entry below names the function
// inside an #ifdef TARX_DIALOGLIB_WITH_DIALOGS); until then its entry keeps the name and a null
// function, and the loader reports the ordinal as missing when it is required.
#include "dialoglib/export_table.h"

#include "dialoglib/dialog_texts.h"
#include "dialoglib/fennix_exports.h"
#ifdef TARX_DIALOGLIB_WITH_DIALOGS
#include "dialoglib/dialogs/dialog_exports.h"
#include "dialoglib/dialogs/memory_dialog_exports.h"
#include "dialoglib/dialogs/settings_dialog_exports.h"
#endif

namespace {

template <typename Function>
TarxExportFunction Entry(Function function) {
  return reinterpret_cast<TarxExportFunction>(function);
}

const TarxExportEntry kEntries[] = {
#ifdef TARX_DIALOGLIB_WITH_DIALOGS
    {tarx::ordinal::EditProject, "EditProject", Entry(&EditProject)},
    {tarx::ordinal::Dlg_SetBreakPoint, "Dlg_SetBreakPoint", Entry(&Dlg_SetBreakPoint)},
    {tarx::ordinal::DataLocate, "DataLocate", Entry(&DataLocate)},
    {tarx::ordinal::DataSearch, "DataSearch", Entry(&DataSearch)},
    {tarx::ordinal::SelectCPU, "SelectCPU", Entry(&SelectCPU)},
#else
    {tarx::ordinal::EditProject, "EditProject", nullptr},
    {tarx::ordinal::Dlg_SetBreakPoint, "Dlg_SetBreakPoint", nullptr},
    {tarx::ordinal::DataLocate, "DataLocate", nullptr},
    {tarx::ordinal::DataSearch, "DataSearch", nullptr},
    {tarx::ordinal::SelectCPU, "SelectCPU", nullptr},
#endif
    {tarx::ordinal::GetCPUPara, "GetCPUPara", Entry(&GetCPUPara)},
#ifdef TARX_DIALOGLIB_WITH_DIALOGS
    {tarx::ordinal::dllSetEmulator, "dllSetEmulator", Entry(&dllSetEmulator)},
#else
    {tarx::ordinal::dllSetEmulator, "dllSetEmulator", nullptr},
#endif
    {tarx::ordinal::DllDisAssemble51Code, "DllDisAssemble51Code", Entry(&DllDisAssemble51Code)},
    {tarx::ordinal::DllDisTest, "DllDisTest", Entry(&DllDisTest)},
#ifdef TARX_DIALOGLIB_WITH_DIALOGS
    {tarx::ordinal::DllSplashWnd, "DllSplashWnd", Entry(&DllSplashWnd)},
#else
    {tarx::ordinal::DllSplashWnd, "DllSplashWnd", nullptr},
#endif
    {tarx::ordinal::TestModalforC, "TestModalforC", Entry(&TestModalforC)},
};
static_assert(std::size(kEntries) == tarx::ordinal::kLast - tarx::ordinal::kFirst + 1);

}  // namespace

extern "C" const TarxExportTable* FennixExportTable(void) {
  static const TarxExportTable table = {
      tarx::kExportTableMagic, tarx::ordinal::kFirst, tarx::ordinal::kLast,
      tarx::LibraryLanguage() == tarx::DialogLanguage::kChinese ? "zh_CN" : "en", kEntries};
  return &table;
}
