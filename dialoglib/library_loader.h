// Loads the dialog library (Fennix, or Fennixc installed in its place) and binds its exports by
// ordinal through the library's export table. The workbench does this at start and refuses to
// start with the error text when the library or one of the ordinals it binds is missing.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "dialoglib/export_table.h"
#include "dialoglib/fennix_exports.h"

namespace tarx {

// The library's file name.
inline constexpr const char* kDialogLibraryFile = "libFennix.so";

class DialogLibrary {
 public:
  // Loads `path` and checks the export table: every ordinal in `required` must be bound to a
  // function under its export name. On failure returns null with a message in `error`:
  //   "Can't load the dialog library PATH: REASON"
  //   "The dialog library PATH has no export table."
  //   "The dialog library PATH has no export for ordinal N (NAME)."
  static std::unique_ptr<DialogLibrary> Open(const std::string& path,
                                             std::span<const int32_t> required,
                                             std::string& error);
  // Binds all eleven ordinals.
  static std::unique_ptr<DialogLibrary> Open(const std::string& path, std::string& error) {
    return Open(path, kAllOrdinals, error);
  }

  ~DialogLibrary();
  DialogLibrary(const DialogLibrary&) = delete;
  DialogLibrary& operator=(const DialogLibrary&) = delete;

  // The function bound to an ordinal, null when this build lacks it.
  TarxExportFunction Resolve(int32_t number) const;
  template <typename Function>
  Function Get(int32_t number) const {
    return reinterpret_cast<Function>(Resolve(number));
  }

  GetCPUParaFunction GetCPUPara() const { return Get<GetCPUParaFunction>(ordinal::GetCPUPara); }
  DllDisAssemble51CodeFunction DllDisAssemble51Code() const {
    return Get<DllDisAssemble51CodeFunction>(ordinal::DllDisAssemble51Code);
  }
  DllDisTestFunction DllDisTest() const { return Get<DllDisTestFunction>(ordinal::DllDisTest); }
  TestModalforCFunction TestModalforC() const {
    return Get<TestModalforCFunction>(ordinal::TestModalforC);
  }

  // "en" or "zh_CN", from the export table.
  const std::string& language() const { return language_; }
  const std::string& path() const { return path_; }

 private:
  DialogLibrary() = default;
  void* handle_ = nullptr;
  std::string path_;
  std::string language_;
  TarxExportFunction functions_[ordinal::kLast + 1] = {};
};

// Where the workbench looks for the library: beside the executable, then ../lib/tarx (an
// installed program), then the build tree's dialoglib folder. Returns the first that exists, or
// the one beside the executable when none does (its error then names that path).
std::string FindDialogLibrary(const std::string& executable_directory);

}  // namespace tarx
