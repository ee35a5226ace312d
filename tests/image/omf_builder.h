// Hand-built OMF-51 files for tests: records with correct checksums unless told otherwise.
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace tarx::test {

// Appends framed records to bytes in call order; every builder method returns *this, so a whole
// file is written as one chain ending in End(), and Write dumps the bytes as they stand.
class OmfBuilder {
 public:
  using Bytes = std::vector<uint8_t>;

  // A record: type, length = content + 1, content, checksum (corrupted by `checksum_delta`).
  OmfBuilder& Record(uint8_t type, const Bytes& content, int checksum_delta = 0) {
    // The stored length counts the content plus the checksum byte, written low byte first.
    const int length = int(content.size()) + 1;
    Bytes record = {type, uint8_t(length & 0xFF), uint8_t(length >> 8)};
    record.insert(record.end(), content.begin(), content.end());
    uint8_t sum = 0;
    for (uint8_t b : record) sum = uint8_t(sum + b);
    // Picks the byte that makes all bytes of the record sum to 0 modulo 256. Example: End() gives
    // type 0x04, length 5 as 05 00 and four zeros, which sum to 9, so the checksum is 0xF7. A
    // nonzero checksum_delta shifts it and leaves a nonzero sum.
    record.push_back(uint8_t(0x100 - sum + checksum_delta));
    bytes.insert(bytes.end(), record.begin(), record.end());
    return *this;
  }
  OmfBuilder& Header(int checksum_delta = 0) {
    return Record(0x02, {4, 'T', 'E', 'S', 'T', 0, 0}, checksum_delta);
  }
  OmfBuilder& End(int checksum_delta = 0) { return Record(0x04, {0, 0, 0, 0}, checksum_delta); }
  OmfBuilder& BeginModule(const std::string& name) { return Scope(0, name); }
  OmfBuilder& BeginProcedure(const std::string& name) { return Scope(2, name); }
  OmfBuilder& EndProcedure() { return Record(0x10, {5, 0}); }
  OmfBuilder& EndModule() { return Record(0x10, {3, 0}); }
  // Content is the block byte, a one-byte name length and the name characters; EndProcedure and
  // EndModule use the same record type with blocks 5 and 3.
  OmfBuilder& Scope(uint8_t block, const std::string& name) {
    Bytes content = {block, uint8_t(name.size())};
    content.insert(content.end(), name.begin(), name.end());
    return Record(0x10, content);
  }
  OmfBuilder& SourceName(const std::string& name) {
    // Three zero bytes, then the length-prefixed name.
    Bytes content = {0, 0, 0, uint8_t(name.size())};
    content.insert(content.end(), name.begin(), name.end());
    return Record(0x24, content);
  }
  OmfBuilder& Content(int offset, const Bytes& data) {
    // A zero byte, the 16-bit offset low byte first, then the data.
    Bytes content = {0, uint8_t(offset & 0xFF), uint8_t(offset >> 8)};
    content.insert(content.end(), data.begin(), data.end());
    return Record(0x06, content);
  }
  // Line items (offset, line) in a 0x12 record (or 0x22 when `extended`).
  OmfBuilder& Lines(const std::vector<std::pair<int, int>>& items, bool extended = false) {
    // The content begins with the byte 3; each item then takes five bytes: a zero, the offset and
    // the line, both low byte first.
    Bytes content = {3};
    for (auto [offset, line] : items) {
      const Bytes item = {0, uint8_t(offset & 0xFF), uint8_t(offset >> 8), uint8_t(line & 0xFF),
                          uint8_t(line >> 8)};
      content.insert(content.end(), item.begin(), item.end());
    }
    return Record(extended ? 0x22 : 0x12, content);
  }
  // One symbol item: segment 0, class, offset, type index bytes as given, name.
  static Bytes Symbol(uint8_t memory_class, int offset, const Bytes& type,
                      const std::string& name) {
    // The item is 0, class, offset low, offset high, the type bytes, a name length byte and the
    // name; with one type byte the length sits at index 5.
    Bytes item = {0, memory_class, uint8_t(offset & 0xFF), uint8_t(offset >> 8)};
    item.insert(item.end(), type.begin(), type.end());
    item.push_back(uint8_t(name.size()));
    item.insert(item.end(), name.begin(), name.end());
    return item;
  }
  // The definition byte comes first, then the items joined with no separator.
  OmfBuilder& Symbols(uint8_t record_type, uint8_t definition, const std::vector<Bytes>& items) {
    Bytes content = {definition};
    for (const Bytes& item : items) content.insert(content.end(), item.begin(), item.end());
    return Record(record_type, content);
  }
  // Appends bytes with no framing, so tests can build truncated or otherwise damaged files.
  OmfBuilder& Raw(const Bytes& raw) {
    bytes.insert(bytes.end(), raw.begin(), raw.end());
    return *this;
  }

  void Write(const std::string& path) const {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }

  // Public, so tests can read, cut or extend the bytes directly.
  Bytes bytes;
};

}  // namespace tarx::test
