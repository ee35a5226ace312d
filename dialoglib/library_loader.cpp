/*
 * Loads the dialog library with dlopen and binds its exports by ordinal. Open validates the export
 * table's header, copies each entry whose ordinal and name match ExportName into functions_, and
 * then requires every requested ordinal to be non-null. Resolve and the typed getters read
 * functions_. The destructor closes the handle. FindDialogLibrary picks the first existing file
 * from a fixed search list.
 */
#include "dialoglib/library_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace tarx {

std::unique_ptr<DialogLibrary> DialogLibrary::Open(const std::string& path,
                                                   std::span<const int32_t> required,
                                                   std::string& error) {
  // RTLD_NOW resolves every symbol at load time, so a library with unresolved symbols fails here
  // rather than at a later call.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* reason = dlerror();
    error = "Can't load the dialog library " + path + ": " + (reason ? reason : "unknown error");
    return nullptr;
  }
  // From here the object owns the handle, so each later null return closes the library through the
  // destructor.
  std::unique_ptr<DialogLibrary> library(new DialogLibrary);
  library->handle_ = handle;
  library->path_ = path;

  using TableFunction = const TarxExportTable* (*)();
  auto table_function = reinterpret_cast<TableFunction>(dlsym(handle, kExportTableSymbol));
  const TarxExportTable* table = table_function != nullptr ? table_function() : nullptr;
  // The bounds cap the loop below at 1000 entries and reject an empty or reversed range.
  if (table == nullptr || table->magic != kExportTableMagic || table->entries == nullptr ||
      table->first_ordinal < 1 || table->last_ordinal > 1000 ||
      table->first_ordinal > table->last_ordinal) {
    error = "The dialog library " + path + " has no export table.";
    return nullptr;
  }
  library->language_ = table->language != nullptr ? table->language : "";
  for (int32_t number = table->first_ordinal; number <= table->last_ordinal; ++number) {
    const TarxExportEntry& entry = table->entries[number - table->first_ordinal];
    const char* expected = ExportName(number);
    // An entry counts only under the ordinal and name the workbench binds.
    if (expected == nullptr || entry.ordinal != number || entry.name == nullptr ||
        std::strcmp(entry.name, expected) != 0)
      continue;
    library->functions_[number] = entry.function;
  }
  // An entry with a null function, as built without dialogs, fails here if it is required.
  for (const int32_t number : required) {
    if (library->Resolve(number) == nullptr) {
      const char* name = ExportName(number);
      error = "The dialog library " + path + " has no export for ordinal " +
              std::to_string(number) + " (" + (name ? name : "unknown") + ").";
      return nullptr;
    }
  }
  return library;
}

DialogLibrary::~DialogLibrary() {
  if (handle_ != nullptr) dlclose(handle_);
}

TarxExportFunction DialogLibrary::Resolve(int32_t number) const {
  // Slots 0 and 1 are never written, and the range check keeps out-of-range numbers away from the
  // array.
  return number >= ordinal::kFirst && number <= ordinal::kLast ? functions_[number] : nullptr;
}

std::string FindDialogLibrary(const std::string& executable_directory) {
  const std::string beside = executable_directory + "/" + kDialogLibraryFile;
  const std::string candidates[] = {
      beside,
      executable_directory + "/../lib/tarx/" + kDialogLibraryFile,
#ifdef TARX_DIALOGLIB_BUILD_DIR
      std::string(TARX_DIALOGLIB_BUILD_DIR) + "/" + kDialogLibraryFile,
#endif
  };
  for (const std::string& candidate : candidates) {
    std::error_code ec;
    // The error_code overload returns false on a permission or lookup error instead of throwing,
    // so that candidate is simply skipped.
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return beside;
}

}  // namespace tarx
