/*
 * Keeps keys and placements as parallel vectors with one placement per key. Kinds is a separate
 * log in closing order that grows only while closing_all is set. AddWindow and AddKind fill the
 * list as windows are destroyed, and ReopenOrder replays kinds backwards, pairing each kind-0
 * entry with a key.
 */
#include "project/window_restore_list.h"

namespace tarx {

void WindowRestoreList::AddWindow(const std::string& key, const std::string& placement) {
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] == key) {
      // A known key only gets its placement replaced; no second kind 0 is logged for it, even
      // while closing all.
      if (i < placements.size()) placements[i] = placement;
      return;
    }
  }
  keys.push_back(key);
  placements.push_back(placement);
  if (closing_all) kinds.push_back(kSourceEditorWindow);
}

void WindowRestoreList::AddKind(uint8_t kind) {
  if (closing_all) kinds.push_back(kind);
}

std::optional<std::string> WindowRestoreList::FindPlacement(const std::string& key) const {
  for (size_t i = 0; i < keys.size() && i < placements.size(); ++i)
    if (keys[i] == key) return placements[i];
  return std::nullopt;
}

std::vector<WindowRestoreList::ReopenItem> WindowRestoreList::ReopenOrder() const {
  std::vector<ReopenItem> order;
  // k walks the keys from the last one back; kinds [0,1,0] with keys [a,b] give (0,b), (1), (0,a).
  long k = static_cast<long>(keys.size()) - 1;
  for (long i = static_cast<long>(kinds.size()) - 1; i >= 0; --i) {
    const uint8_t kind = kinds[i];
    if (kind == kSourceEditorWindow) {
      if (k < 0) continue;
      order.push_back({kind, keys[k--]});
    } else {
      order.push_back({kind, {}});
    }
  }
  return order;
}

}  // namespace tarx
