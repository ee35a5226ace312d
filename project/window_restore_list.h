// The record of open child windows kept in ice.ini and in every project file: window keys (an
// editor's source path), their placement texts, and the kind of every window closed while all
// windows were being closed, in closing order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tarx {

enum WindowKind : uint8_t {
  kSourceEditorWindow = 0,
  kRegisterWindow = 1,
  kBitWindow = 2,
  kPeripheralWindow = 3,
  kVariableWindow = 4,
  kInternalRamWindow = 5,
  kStackWindow = 6,
  kProjectParametersWindow = 7,
  kCallStackWindow = 8,
};

class WindowRestoreList {
 public:
  std::vector<std::string> keys;
  std::vector<std::string> placements;
  std::vector<uint8_t> kinds;

  // Set while all child windows are being closed and collected.
  bool closing_all = false;

  void Clear() {
    keys.clear();
    placements.clear();
    kinds.clear();
  }

  // An editor window being destroyed: replaces the placement of a known key (exact text
  // comparison), otherwise appends key and placement, and kind 0 while closing all.
  void AddWindow(const std::string& key, const std::string& placement);

  // Any child frame being destroyed: recorded only while closing all.
  void AddKind(uint8_t kind);

  // The placement text recorded for a window key, if any.
  std::optional<std::string> FindPlacement(const std::string& key) const;

  // One window to reopen: a kind, and for kind 0 the key of the editor's file.
  struct ReopenItem {
    uint8_t kind;
    std::string key;
  };
  // The windows to reopen, in opening order: the window closed last opens first. Kind-0 entries
  // take the keys from the last one backwards; a kind 0 with no key left is dropped. (Whether an
  // editor's file still exists is checked by whoever opens it.)
  std::vector<ReopenItem> ReopenOrder() const;
};

}  // namespace tarx
