/*
 * Reads a structure's type component, and the member-list component it points to, through
 * PayloadReader; FindComponent finds both for the value's scope and module. ReadMembers fills a
 * local table and moves it into the caller's only after every member has been read. A damaged
 * payload therefore leaves the caller's table as it was.
 */
#include "image/structure_members.h"

#include "image/type_components.h"

namespace tarx {

namespace {

struct StructureFields {
  uint16_t size = 0;
  int32_t member_list = -1;
  int32_t type_name = -1;
};

const TypeComponent* ReadStructure(const DebugInfo& debug, const ValueDescriptor& value,
                                   StructureFields& fields) {
  const TypeComponent* component = FindComponent(debug, value, value.type);
  if (!component || component->tag != kStructureTag) return nullptr;
  PayloadReader reader(*component);
  fields.size = reader.Word();
  fields.member_list = reader.TypeIndex();
  fields.type_name = reader.TypeIndex();
  // A payload too short for the size word and both type indexes makes the structure unreadable.
  return reader.ok() ? component : nullptr;
}

}  // namespace

bool ReadMembers(const DebugInfo& debug, const ValueDescriptor& value, MemberTable& table) {
  StructureFields fields;
  const TypeComponent* structure = ReadStructure(debug, value, fields);
  if (!structure) return false;
  const TypeComponent* list = FindComponent(debug, value, fields.member_list);
  if (!list || list->tag != kMemberListTag) return false;
  PayloadReader reader(*list);
  const uint16_t count = reader.Word();
  // Up to kMaxMembers members are accepted; a longer list is refused before any member is read.
  if (!reader.ok() || count > kMaxMembers) return false;
  MemberTable result;
  result.size = fields.size;
  result.count = count;
  for (int i = 0; i < count; ++i) {
    StructureMember& member = result.members[i];
    member.offset = reader.Word();
    // Member types count from the structure's record.
    int32_t type = reader.TypeIndex();
    if (type >= basictype::kFirstComponent)
      type = type - list->index_base + structure->index_base;
    member.type = type;
    member.name = reader.Text(reader.Byte());
    if (!reader.ok()) return false;
  }
  table = std::move(result);
  return true;
}

bool CompositeTypeName(const DebugInfo& debug, const ValueDescriptor& value, std::string& name) {
  StructureFields fields;
  if (!ReadStructure(debug, value, fields)) return false;
  // A structure with no type-name component is shown with the bare prefix.
  if (fields.type_name < basictype::kFirstComponent) {
    name = "struct(union) ";
    return true;
  }
  const TypeComponent* component = FindComponent(debug, value, fields.type_name);
  if (!component || component->tag != kTypeNameTag) return false;
  PayloadReader reader(*component);
  const uint8_t first = reader.Byte();
  // When the first byte is 31, two more bytes come before the name's length byte.
  if (first == 31) reader.Skip(2);
  const std::string text = reader.Text(reader.Byte());
  if (!reader.ok()) return false;
  name = (first != 0 ? "(typedef)" : "struct(union) ") + text;
  return true;
}

}  // namespace tarx
