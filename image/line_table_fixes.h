// The post-load corrections of line tables: PL/M-51 statement numbers become source lines (the
// statement-line map, with $include), and assembler listing line numbers become source lines
// (the listing renumbering).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tarx {

struct DebugModule;
struct SourceSearchPlaces;

// Entry k is the source line of the (k+1)-th line that ends a statement. Include files count
// as the line of the outermost $include. False when the file or an include file is missing.
bool BuildStatementLineMap(const std::string& path, const std::string& omf_path,
                           const SourceSearchPlaces& places, std::vector<uint16_t>& map);

// For a module without a source-name record: addresses made ascending, then statement numbers
// mapped through the map of <OMF directory>/<module name>.plm. False when the map could not be
// built (the numbers stay).
bool NormalizeStatementLines(DebugModule& module, const std::string& omf_path,
                             const SourceSearchPlaces& places);

struct ListingGap {
  int32_t from;  // the listing line before the gap
  int32_t to;    // the listing line after it
  int32_t size;  // to - from - 1
};
// The gaps in the line numbering of an assembler listing's text.
std::vector<ListingGap> ListingGaps(const std::string& listing_text);
// Collapses table lines inside each gap onto the gap's start and lowers the lines above.
void ApplyListingGaps(const std::vector<ListingGap>& gaps, std::vector<int32_t>& line_numbers,
                      std::vector<int32_t>& line_addresses);
// For a module whose source name is a ".lst" file; a missing listing changes nothing.
void RenumberFromListing(DebugModule& module, const std::string& omf_path,
                         const SourceSearchPlaces& places);

}  // namespace tarx
