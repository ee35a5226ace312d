/*
 * Decodes OMF records from a byte buffer held by reference. RecordAt reads one record's type,
 * little-endian length and content window, and callers chain records through its next field.
 * FramedEnd and ChecksumOk walk or sum those windows, and ContentReader parses the items inside
 * one record's content with a bounds check on every read.
 */
#include "image/omf_records.h"

namespace tarx {

bool OmfFile::RecordAt(size_t position, OmfRecord& record) const {
  // Three header bytes must exist: the type byte and two length bytes.
  if (position + 3 > bytes_.size()) return false;
  const int length = bytes_[position + 1] | (bytes_[position + 2] << 8);
  if (position + 3 + size_t(length) > bytes_.size()) return false;
  record.position = position;
  record.type = bytes_[position];
  record.length = length;
  record.content = bytes_.data() + position + 3;
  // The length counts the checksum byte, so a length of 5 gives 4 content bytes and next =
  // position + 8; a zero length gives empty content instead of -1.
  record.content_size = length > 0 ? length - 1 : 0;
  record.next = position + 3 + size_t(length);
  return true;
}

size_t OmfFile::FramedEnd() const {
  size_t position = 0;
  OmfRecord record;
  while (position < bytes_.size()) {
    // A record overrunning the file anywhere before the end record makes the whole file unframed,
    // signalled by 0.
    if (!RecordAt(position, record)) return 0;
    position = record.next;
    if (record.type == kModuleEndType) return position;
  }
  return position;
}

bool OmfFile::ChecksumOk(const OmfRecord& record) const {
  uint8_t sum = 0;
  for (size_t i = record.position; i < record.next; ++i) sum = uint8_t(sum + bytes_[i]);
  return sum == 0;
}

bool ContentReader::Byte(int& value) {
  if (pos_ + 1 > size_) return false;
  value = data_[pos_++];
  return true;
}

bool ContentReader::Word(int& value) {
  if (pos_ + 2 > size_) return false;
  value = data_[pos_] | (data_[pos_ + 1] << 8);
  pos_ += 2;
  return true;
}

bool ContentReader::TypeIndex(int& value) {
  if (pos_ + 1 > size_) return false;
  if (data_[pos_] != 31) {
    value = data_[pos_++];
    return true;
  }
  if (pos_ + 3 > size_) return false;
  // Unlike Word, the escaped index is high byte first: bytes 31, 0x01, 0x02 give 258.
  value = (data_[pos_ + 1] << 8) | data_[pos_ + 2];
  pos_ += 3;
  return true;
}

bool ContentReader::Name(std::string& name) {
  int length = 0;
  if (!Byte(length) || pos_ + length > size_) return false;
  name.assign(reinterpret_cast<const char*>(data_ + pos_), size_t(length));
  pos_ += length;
  return true;
}

bool ContentReader::Skip(int count) {
  if (count < 0 || pos_ + count > size_) return false;
  pos_ += count;
  return true;
}

namespace {

std::string CutName(const OmfRecord& record, int length_at) {
  if (record.content_size <= length_at) return {};
  const int length = record.content[length_at];
  // The name is clamped to the content: with content_size 6 and length_at 1, 4 bytes remain, so a
  // length byte of 10 yields 4 characters.
  const int available = record.content_size - length_at - 1;
  return std::string(reinterpret_cast<const char*>(record.content + length_at + 1),
                     size_t(length < available ? length : available));
}

}  // namespace

std::string ScopeName(const OmfRecord& record) { return CutName(record, 1); }

std::string SourceRecordName(const OmfRecord& record) { return CutName(record, 3); }

int BlockType(const OmfRecord& record) {
  return record.content_size > 0 ? record.content[0] : -1;
}

}  // namespace tarx
