/*
 * Turns watch-list entries into one comma-separated string and back. FormatWatchList writes each
 * entry as a piece. ParseWatchList splits the text at commas and hands each piece to ParsePiece,
 * keeping the items it accepts.
 */
#include "workbench/windows/watch_list_text.h"

namespace tarx {

std::string FormatWatchList(const std::vector<WatchListItem>& items) {
  std::string text;
  for (const WatchListItem& item : items) {
    if (item.text.empty() || item.text.find_first_of(",;") != std::string::npos) continue;
    const int type = (item.forcedType >= 0 && item.forcedType <= 10) || item.forcedType == 12
                         ? item.forcedType
                         : 0;
    text += item.text + ";" + (item.useDefaultType ? "1" : "0") + ";" + std::to_string(type) +
            ",";
  }
  return text;
}

namespace {

// One piece: "name;F;T". False when it is damaged or names nothing.
bool ParsePiece(std::string_view piece, WatchListItem& item) {
  if (piece.size() > kMaxWatchPiece) piece = piece.substr(0, kMaxWatchPiece);
  const size_t semicolon = piece.find(';');
  if (semicolon == std::string_view::npos || piece.size() - semicolon - 1 < 3) return false;
  // The flag is one character, so the second ";" must sit two past the first: "x;10;5" is
  // rejected.
  if (semicolon == 0 || piece[semicolon + 2] != ';') return false;
  item.text = std::string(piece.substr(0, semicolon));
  // Any flag character other than '0' counts as on, so "x;y;3" sets useDefaultType.
  item.useDefaultType = piece[semicolon + 1] != '0';
  const std::string_view digits = piece.substr(semicolon + 3);
  // Nine digits at most keeps the sum within int: 999999999 fits.
  if (digits.empty() || digits.size() > 9) return false;
  int type = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    type = type * 10 + (c - '0');
  }
  item.forcedType = type;
  // With the flag on, any type passes, so "x;1;42" keeps 42.
  if (item.useDefaultType) return true;
  return type <= 8;
}

}  // namespace

std::vector<WatchListItem> ParseWatchList(std::string_view text) {
  std::vector<WatchListItem> items;
  size_t start = 0;
  while (start < text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    WatchListItem item;
    if (ParsePiece(text.substr(start, comma - start), item)) items.push_back(std::move(item));
    // A trailing comma ends the loop, since start then equals the size. An empty piece from ",,"
    // fails ParsePiece.
    start = comma + 1;
  }
  return items;
}

}  // namespace tarx
