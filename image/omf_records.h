// Walking the records of an OMF-51 file held in memory. Every read is bounded by the record and
// the file: a record whose length runs past the end of the file ends the walk, and item readers
// report an item that runs past its record instead of reading on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tarx {

struct OmfRecord {
  size_t position = 0;  // of the type byte
  uint8_t type = 0;
  int length = 0;                  // L: the bytes after the length field, checksum included
  const uint8_t* content = nullptr;  // the L - 1 bytes before the checksum
  int content_size = 0;
  size_t next = 0;  // position of the following record
};

class OmfFile {
 public:
  explicit OmfFile(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}

  // The record at `position`; false at the end of the file or when the record runs past it.
  bool RecordAt(size_t position, OmfRecord& record) const;
  // Where the module ends: just after its module end record (what follows is padding that tools
  // leave, not records), or the file's size when the records tile the file and none is an end
  // record; 0 when a record before that runs past the end of the file.
  size_t FramedEnd() const;
  static constexpr uint8_t kModuleEndType = 0x04;
  // The 8-bit sum of all bytes of the record is 0.
  bool ChecksumOk(const OmfRecord& record) const;
  size_t size() const { return bytes_.size(); }

 private:
  const std::vector<uint8_t>& bytes_;
};

// A cursor over a record's content that never reads past it.
class ContentReader {
 public:
  ContentReader(const uint8_t* data, int size) : data_(data), size_(size) {}
  explicit ContentReader(const OmfRecord& record)
      : data_(record.content), size_(record.content_size) {}

  int remaining() const { return size_ - pos_; }
  int position() const { return pos_; }
  bool Byte(int& value);
  bool Word(int& value);  // little-endian
  // A type index: one byte, or the escape 31 followed by a 16-bit index, high byte first.
  bool TypeIndex(int& value);
  // Length byte then that many characters.
  bool Name(std::string& name);
  bool Skip(int count);

 private:
  const uint8_t* data_;
  int size_;
  int pos_ = 0;
};

// The name of a scope-definition (begin module, begin procedure) or source-name record, cut to
// the record's content when its length byte claims more.
std::string ScopeName(const OmfRecord& record);
std::string SourceRecordName(const OmfRecord& record);
// The block type of a scope-definition record, -1 when it has none.
int BlockType(const OmfRecord& record);

}  // namespace tarx
