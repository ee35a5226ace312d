/*
 * Turns SDCC type chains into type components appended to a shared table and returns each type's
 * absolute index. TypeOf strips the parentheses, the brace size and the sign suffix, splits the
 * declarators at commas and caches the answer per chain and bit-memory flag. Build then walks the
 * declarators from the outside in, recursing on the rest of the chain. Structure builds each named
 * structure once, claiming its slot before its members so that a member chain reaching the same
 * structure gets the claimed index. Payload indices are written absolute, so index_base stays 0
 * for every component added here.
 */
#include "image/cdb_types.h"

#include <algorithm>
#include <charconv>

#include "image/value_descriptor.h"

namespace tarx {

namespace {

// A type index as the payloads hold it: one byte, or the escape 31 and 16 bits high first.
void PutIndex(std::vector<uint8_t>& payload, int32_t index) {
  // Indices 0..255 other than 31 fit one byte; 31 is the escape itself, so it and any larger or
  // negative index take three bytes: 300 gives 31, 0x01, 0x2C.
  if (index >= 0 && index < 256 && index != 31) {
    payload.push_back(uint8_t(index));
  } else {
    payload.push_back(31);
    payload.push_back(uint8_t(index >> 8));
    payload.push_back(uint8_t(index));
  }
}

// Two bytes, low first (unlike PutIndex): 0x1234 gives 0x34, 0x12.
void PutWord(std::vector<uint8_t>& payload, int value) {
  payload.push_back(uint8_t(value));
  payload.push_back(uint8_t(value >> 8));
}

void PutName(std::vector<uint8_t>& payload, const std::string& name) {
  // Names longer than 255 characters are cut to 255 so the length fits its one-byte prefix.
  const size_t length = std::min<size_t>(name.size(), 255);
  payload.push_back(uint8_t(length));
  payload.insert(payload.end(), name.begin(), name.begin() + std::ptrdiff_t(length));
}

int Number(std::string_view text) {
  int value = 0;
  // from_chars stops at the first non-digit ("2d" gives 2) and leaves value at 0 when no digit
  // leads.
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

// Space byte and size of a memory-specific pointer declarator (DX, DD, DI, DC, DP).
bool SpecificPointer(char kind, uint8_t& space, uint8_t& size) {
  switch (kind) {
    case 'X': space = 2, size = 2; return true;  // xdata
    case 'P': space = 2, size = 1; return true;  // pdata: one byte in the page P2 selects
    case 'D': space = 4, size = 1; return true;  // data
    case 'I': space = 1, size = 1; return true;  // idata
    case 'C': space = 5, size = 2; return true;  // code
    // Build handles the generic 'G' before calling this, so only the letters above are
    // memory-specific.
    default: return false;
  }
}

}  // namespace

int CdbChainSize(std::string_view chain) {
  // The first braces give the size: "({12}DA2d,DA3d,SI:S)" gives 12; missing or reversed braces
  // give 0.
  const size_t open = chain.find('{'), close = chain.find('}');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return 0;
  return Number(chain.substr(open + 1, close - open - 1));
}

int32_t CdbTypeBuilder::Add(uint8_t tag, std::vector<uint8_t> payload) {
  TypeComponent component;
  component.tag = tag;
  component.payload = std::move(payload);
  component.index_base = 0;  // payload indices are written absolute
  table_.push_back(std::move(component));
  return int32_t(table_.size()) - 1 + basictype::kFirstComponent;
}

int32_t CdbTypeBuilder::TypeOf(std::string_view chain, bool bit_space) {
  // The flag is part of the key because the same chain types differently in bit memory (an SB item
  // becomes a bit).
  const std::string key = std::string(chain) + (bit_space ? "#bit" : "");
  if (const auto found = chains_.find(key); found != chains_.end()) return found->second;
  std::string_view body = chain;
  if (!body.empty() && body.front() == '(') body.remove_prefix(1);
  if (!body.empty() && body.back() == ')') body.remove_suffix(1);
  // Dropping "{size}" leaves the declarator list and the sign: "DA2d,DA3d,SI:S".
  if (const size_t close = body.find('}'); close != std::string_view::npos)
    body.remove_prefix(close + 1);
  bool is_signed = true;
  if (const size_t colon = body.rfind(':'); colon != std::string_view::npos) {
    // Only an explicit "U" makes the base unsigned; a chain without a colon stays signed.
    is_signed = body.substr(colon + 1) != "U";
    body = body.substr(0, colon);
  }
  std::vector<std::string_view> items;
  // Split at commas: "DA2d,DA3d,SI" gives "DA2d", "DA3d" and "SI".
  while (!body.empty()) {
    const size_t comma = body.find(',');
    items.push_back(body.substr(0, comma));
    if (comma == std::string_view::npos) break;
    body.remove_prefix(comma + 1);
  }
  int32_t type = 0;
  if (items.size() == 1 && items[0].size() > 2 && items[0].substr(0, 2) == "SB" && !bit_space) {
    // A bit-field member "SBstart$width": its bits of the one- or two-byte integer it lies in.
    const std::string_view field = items[0].substr(2);
    const size_t dollar = field.find('$');
    const int start = Number(field.substr(0, dollar));
    const int width = dollar == std::string_view::npos ? 0 : Number(field.substr(dollar + 1));
    // The brace size picks the integer: {2} gives int, any other size char; "({2}SB3$4:U)" gives
    // unsigned int, first bit 3, width 4.
    const bool word = CdbChainSize(chain) == 2;
    const int32_t integer = word ? (is_signed ? basictype::kSignedInt : basictype::kUnsignedInt)
                                 : (is_signed ? basictype::kSignedChar : basictype::kUnsignedChar);
    type = Add(kThreeByteTag, {uint8_t(integer), uint8_t(start), uint8_t(width)});
  } else if (!items.empty()) {
    type = Build(items, 0, is_signed, bit_space);
  }
  // Chains that give 0 are cached too.
  chains_.emplace(key, type);
  return type;
}

int32_t CdbTypeBuilder::Build(const std::vector<std::string_view>& items, size_t k,
                              bool is_signed, bool bit_space) {
  // Running out of declarators or a one-character item gives 0 (untyped).
  if (k >= items.size()) return 0;
  const std::string_view item = items[k];
  if (item.size() < 2) return 0;
  if (item[0] == 'D') {
    if (item[1] == 'F') return 0;  // a function
    if (item[1] == 'A') {
      // Consecutive array declarators are the dimensions of one array, outermost first.
      std::vector<int> dims;
      // Collect the run of DA items; the cap keeps the count below kMaxDimensions, and further DA
      // items become an array element type built by the recursion.
      size_t j = k;
      while (j < items.size() && items[j].size() > 2 && items[j][0] == 'D' && items[j][1] == 'A' &&
             dims.size() < size_t(kMaxDimensions - 1)) {
        dims.push_back(Number(items[j].substr(2)));
        ++j;
      }
      const int32_t element = Build(items, j, is_signed, false);
      // Payload: dimension count, each dimension as a word, then the element index; for
      // "DA2d,DA3d,SI" that is 2, then 2,0 and 3,0, then the signed int index.
      std::vector<uint8_t> payload = {uint8_t(dims.size())};
      for (int d : dims) PutWord(payload, d);
      PutIndex(payload, element);
      return Add(kArrayTag, std::move(payload));
    }
    // Every other D item is a pointer to what the rest of the chain describes; the target is built
    // first so its index is known.
    int32_t target = Build(items, k + 1, is_signed, false);
    // A pointer to void or to a function still holds an address: it shows as one, and what it
    // points at reads as bytes.
    if (target == 0) target = basictype::kUnsignedChar;
    std::vector<uint8_t> payload;
    uint8_t space = 0, size = 0;
    if (item[1] == 'G') {
      PutIndex(payload, target);
      return Add(kPointerTag, std::move(payload));
    }
    if (!SpecificPointer(item[1], space, size)) return 0;
    // SpecificPointer's size and space fill the second and third bytes; the other bytes are the
    // same for every memory-specific pointer.
    payload = {2, size, space, 1, 0, 0, 0};
    PutIndex(payload, target);
    return Add(kSpacedPointerTag, std::move(payload));
  }
  // Items starting with neither D nor S are untyped.
  if (item[0] != 'S') return 0;
  switch (item[1]) {
    case 'C': return is_signed ? basictype::kSignedChar : basictype::kUnsignedChar;
    case 'S':
    case 'I': return is_signed ? basictype::kSignedInt : basictype::kUnsignedInt;
    case 'L': return is_signed ? basictype::kSignedLong : basictype::kUnsignedLong;
    case 'F': return basictype::kFloat;
    case 'X': return basictype::kBit;
    case 'B':  // a bit variable (bit-field members are taken in TypeOf)
      return bit_space ? basictype::kBit : basictype::kUnsignedChar;
    // The structure is named by the text after "ST".
    case 'T': return Structure(std::string(item.substr(2)));
    default: return 0;  // void, and types of more than 32 bits
  }
}

int32_t CdbTypeBuilder::Structure(const std::string& name) {
  if (const auto built = built_structures_.find(name); built != built_structures_.end())
    return built->second;
  // A name without a structure record gives 0.
  const auto found = structures_.find(name);
  if (found == structures_.end()) return 0;
  // Claim the structure's index first: its members may point back to it.
  const int32_t index = Add(kStructureTag, {});
  built_structures_[name] = index;
  const size_t slot = size_t(index - basictype::kFirstComponent);

  // The size is the highest member end: a union with members at offset 0 of sizes 2 and 4 gives 4;
  // offsets 0 and 2 with sizes 2 and 1 give 3.
  int size = 0;
  std::vector<uint8_t> list;
  // Member list: a count word, then for each member its offset word, type index and counted name.
  PutWord(list, int(found->second.members.size()));
  for (const CdbMember& member : found->second.members) {
    // Members go through TypeOf, so they share the chain cache, and a pointer back to this
    // structure finds the index claimed above.
    const int32_t type = TypeOf(member.type);
    PutWord(list, member.offset);
    PutIndex(list, type);
    PutName(list, member.name);
    size = std::max(size, member.offset + CdbChainSize(member.type));
  }
  const int32_t list_index = Add(kMemberListTag, std::move(list));
  // The tag-name payload is a zero byte followed by the counted name.
  std::vector<uint8_t> tag_name = {0};
  PutName(tag_name, name);
  const int32_t name_index = Add(kTypeNameTag, std::move(tag_name));
  std::vector<uint8_t> payload;
  PutWord(payload, size);
  PutIndex(payload, list_index);
  PutIndex(payload, name_index);
  // The slot is filled by position rather than through a reference, because the pushes since the
  // claim may have moved the table's storage.
  table_[slot].payload = std::move(payload);
  return index;
}

}  // namespace tarx
