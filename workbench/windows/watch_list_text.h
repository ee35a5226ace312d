// The watch list as the profile keeps it (section "Variable", entry "Last"): for every top-level
// entry its text, ";", the display-in-default flag ("1" or "0"), ";", the forced type code and
// ",". Reading takes what it can and passes over damaged pieces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarx {

inline constexpr size_t kMaxWatchPiece = 990;

struct WatchListItem {
  std::string text;
  bool useDefaultType = true;
  int forcedType = 0;  // used when useDefaultType is off (0..8)

  bool operator==(const WatchListItem&) const = default;
};

// A forced type outside 0..10 other than 12 is written as 0. Texts holding "," or ";" cannot be
// told apart from the separators and are left out.
std::string FormatWatchList(const std::vector<WatchListItem>& items);

// Pieces at ","; a piece is cut to 990 characters and must have a ";" followed by the flag, a
// second ";" and a decimal type. A piece whose flag is "0" is kept only with a type of 0..8;
// pieces without a name are dropped.
std::vector<WatchListItem> ParseWatchList(std::string_view text);

}  // namespace tarx
