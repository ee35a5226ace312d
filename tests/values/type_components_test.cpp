// The compiler's type components read as sizes, arrays, pointers, spaced pointers and
// structures, including damaged and out-of-table components.
#include <gtest/gtest.h>

#include "image/structure_members.h"
#include "image/symbol_value.h"
#include "image/type_classification.h"
#include "tests/values/value_fixture.h"

namespace tarx {
namespace {

class TypeComponents : public ::testing::Test {
 protected:
  testing::ValueFixture f;

  ValueDescriptor Typed(int32_t type, uint8_t memory_class = memclass::kXdata) {
    ValueDescriptor v;
    v.type = type;
    v.address = 0x100;
    v.memoryClass = memory_class;
    v.scope = 0;
    v.moduleIndex = 0;
    return v;
  }
};

TEST_F(TypeComponents, Sizes) {
  const struct {
    int32_t type;
    int32_t size;
  } kSizes[] = {{0, -1}, {1, -1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}, {6, 4}, {7, 4}, {8, 4},
                {9, 4},  {10, -1}, {11, -1}, {12, 4}, {32, -1}, {35, 9}, {41, 40}, {200, -1},
                {-1, -1}, {0x7FFFFFFF, -1}};
  for (const auto& s : kSizes) EXPECT_EQ(TypeSize(f.debug, s.type, 0, 0), s.size) << s.type;
  EXPECT_EQ(TypeSize(f.debug, 35, 0, 5), -1);   // no module 5
  EXPECT_EQ(TypeSize(f.debug, 35, 1, 0), -1);   // the procedure has no components
}

TEST_F(TypeComponents, ArraysOfSeveralDimensions) {
  ValueDescriptor v = Typed(33);
  ASSERT_TRUE(ClassifyArray(f.debug, v));
  EXPECT_EQ(v.dimCount, 3);
  EXPECT_EQ(v.dims[0], 2);
  EXPECT_EQ(v.dims[1], 3);
  EXPECT_EQ(v.dims[2], 4);
  EXPECT_EQ(v.targetType, 3);
  EXPECT_EQ(v.elementSize, 1);

  // An element type given with the escape byte, made absolute with the component's base.
  v = Typed(45);
  ASSERT_TRUE(ClassifyArray(f.debug, v));
  EXPECT_EQ(v.targetType, 35);
  EXPECT_EQ(v.elementSize, 9);

  // CODE, XDATA, DATA and IDATA variables are arrays (tables in CODE too); bits and numbers not.
  v = Typed(32, memclass::kCode);
  EXPECT_TRUE(ClassifyArray(f.debug, v));
  for (uint8_t cls : {memclass::kBit, memclass::kNumber}) {
    v = Typed(32, cls);
    EXPECT_FALSE(ClassifyArray(f.debug, v));
    EXPECT_EQ(v.isArray, 0);
  }
  // Damaged payload, other tags, indices outside the table.
  for (int32_t type : {46, 35, 200, 31}) {
    v = Typed(type);
    v.isArray = 1;
    EXPECT_FALSE(ClassifyArray(f.debug, v)) << type;
    EXPECT_EQ(v.isArray, 0);
  }
}

TEST_F(TypeComponents, TenDimensionsAreRefused) {
  const int32_t ten = 32 + int32_t(f.debug.ModuleTable[0].types.size());
  f.debug.ModuleTable[0].types.push_back(
      testing::Component(0x22, {10, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 3}));
  f.debug.ModuleTable[0].types.push_back(
      testing::Component(0x22, {9, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 2, 0, 3}));
  ValueDescriptor v = Typed(ten);
  EXPECT_FALSE(ClassifyArray(f.debug, v));
  v = Typed(ten + 1);
  ASSERT_TRUE(ClassifyArray(f.debug, v));
  EXPECT_EQ(v.dimCount, 9);
  EXPECT_EQ(v.dims[8], 2);
}

TEST_F(TypeComponents, PointersAndSpacedPointers) {
  ValueDescriptor v = Typed(36);
  ASSERT_TRUE(ClassifyPointer(f.debug, v));
  EXPECT_EQ(v.isPointer, 1);
  EXPECT_EQ(v.targetType, 35);
  EXPECT_EQ(v.elementSize, 9);

  // A pointer component whose target has no size answers true but is no usable pointer.
  v = Typed(47);
  EXPECT_TRUE(ClassifyPointer(f.debug, v));
  EXPECT_EQ(v.isPointer, 0);

  v = Typed(39, memclass::kData);
  EXPECT_FALSE(ClassifyPointer(f.debug, v));
  ASSERT_TRUE(ClassifySpacedPointer(f.debug, v));
  EXPECT_EQ(v.isPointer, 1);
  EXPECT_EQ(v.memoryClass, memclass::kData);  // kind 1 keeps the class
  EXPECT_EQ(v.targetType, 4);
  EXPECT_EQ(v.elementSize, 2);

  // Kind 2 is a memory-specific pointer into the space it names: 1 IDATA, 2 XDATA, 4 DATA,
  // 5 CODE (one byte for IDATA and DATA, two for XDATA and CODE unless byte 1 says 1 or 2);
  // other spaces are refused. The pointer variable stays in its own class.
  const struct {
    uint8_t space, size_byte;
    int memory_class, size;
  } kSpaces[] = {{1, 0, memclass::kIdata, 1}, {2, 0, memclass::kXdata, 2},
                 {4, 0, memclass::kData, 1},  {5, 0, memclass::kCode, 2},
                 {2, 1, memclass::kXdata, 1}, {3, 0, -1, 0},
                 {0, 0, -1, 0}};
  for (const auto& s : kSpaces) {
    auto& types = f.debug.ModuleTable[0].types;
    types.push_back(testing::Component(0x28, {2, s.size_byte, s.space, 1, 0, 0, 0, 5}));
    v = Typed(int32_t(31 + types.size()), memclass::kXdata);
    const bool classified = ClassifySpacedPointer(f.debug, v);
    EXPECT_EQ(classified, s.memory_class >= 0) << int(s.space);
    EXPECT_EQ(v.memoryClass, memclass::kXdata);
    if (classified) {
      EXPECT_EQ(v.pointerSpace, s.memory_class) << int(s.space);
      EXPECT_EQ(v.pointerSize, s.size) << int(s.space);
    }
    EXPECT_EQ(v.isPointer, classified ? 1 : 0);
  }
  // Flag byte not 1, kind 0, and a payload cut short are no pointers.
  auto& types = f.debug.ModuleTable[0].types;
  types.push_back(testing::Component(0x28, {1, 0, 0, 0, 0, 0, 0, 4}));
  types.push_back(testing::Component(0x28, {0, 0, 0, 1, 0, 0, 0, 4}));
  types.push_back(testing::Component(0x28, {1, 0, 0, 1, 0, 0}));
  for (int i = 3; i >= 1; --i) {
    v = Typed(int32_t(32 + types.size() - i));
    EXPECT_FALSE(ClassifySpacedPointer(f.debug, v)) << i;
    EXPECT_EQ(v.isPointer, 0);
  }
}

TEST_F(TypeComponents, StructureMembers) {
  MemberTable table;
  ASSERT_TRUE(ReadMembers(f.debug, Typed(35), table));
  EXPECT_EQ(table.size, 9);
  ASSERT_EQ(table.count, 4);
  EXPECT_EQ(table.members[2].name, "arr");
  EXPECT_EQ(table.members[2].offset, 3);
  EXPECT_EQ(table.members[2].type, 38);
  EXPECT_EQ(table.members[3].type, 36);

  // Twenty members cannot be expanded; nineteen can.
  EXPECT_FALSE(ReadMembers(f.debug, Typed(41), table));
  auto& list = f.debug.ModuleTable[0].types.Mutable(42 - 32).payload;
  list[0] = 19;
  ASSERT_TRUE(ReadMembers(f.debug, Typed(41), table));
  EXPECT_EQ(table.count, 19);
  EXPECT_EQ(table.members[18].name, "m18");

  // A member list that claims more members than its payload holds.
  list[0] = 19;
  list.resize(list.size() - 9);  // the twentieth member and the end of the nineteenth
  EXPECT_FALSE(ReadMembers(f.debug, Typed(41), table));
  EXPECT_FALSE(ReadMembers(f.debug, Typed(32), table));
  EXPECT_FALSE(ReadMembers(f.debug, Typed(4), table));
}

TEST_F(TypeComponents, MemberTypesCountFromTheStructuresRecord) {
  // A second type-definition record: its components are numbered on from the first record's.
  auto& types = f.debug.ModuleTable[0].types;
  const int32_t base = int32_t(types.size());  // components before this record
  std::vector<uint8_t> list = {1, 0};
  testing::AddMember(list, 0, 33, "inner");  // relative 33: this record's second component
  TypeComponent members;
  members.tag = 0x20;
  members.payload = list;
  members.index_base = base;
  types.push_back(members);
  TypeComponent structure = testing::Component(0x25, {4, 0, 32, 0});
  structure.index_base = base;
  types.push_back(structure);
  MemberTable table;
  ASSERT_TRUE(ReadMembers(f.debug, Typed(33 + base), table));
  EXPECT_EQ(table.members[0].type, 33 + base);
}

TEST_F(TypeComponents, CompositeTypeNames) {
  std::string name;
  ASSERT_TRUE(CompositeTypeName(f.debug, Typed(35), name));
  EXPECT_EQ(name, "struct(union) point");
  ASSERT_TRUE(CompositeTypeName(f.debug, Typed(43), name));
  EXPECT_EQ(name, "(typedef)POINT");
  ASSERT_TRUE(CompositeTypeName(f.debug, Typed(41), name));
  EXPECT_EQ(name, "struct(union) ");
  EXPECT_FALSE(CompositeTypeName(f.debug, Typed(32), name));
  // A type name whose text runs past its payload.
  f.debug.ModuleTable[0].types.Mutable(37 - 32) = testing::Component(0x24, {0, 200, 'p'});
  EXPECT_FALSE(CompositeTypeName(f.debug, Typed(35), name));
}

TEST_F(TypeComponents, FoundSymbolsAreClassified) {
  ValueDescriptor v;
  ASSERT_TRUE(FindSymbolValue(f.context, "a", v, false));
  EXPECT_EQ(v.isArray, 1);
  EXPECT_EQ(v.scope, 0);
  EXPECT_EQ(v.moduleIndex, 0);
  // A memory-specific pointer stays where it is and points into its own space.
  ASSERT_TRUE(FindSymbolValue(f.context, "xp", v, false));
  EXPECT_EQ(v.isPointer, 1);
  EXPECT_EQ(v.memoryClass, memclass::kData);
  EXPECT_EQ(v.pointerSpace, memclass::kXdata);
  EXPECT_EQ(v.pointerSize, 2);
  ASSERT_TRUE(FindSymbolValue(f.context, "rx", v, false));
  EXPECT_EQ(v.scope, 1);
  EXPECT_EQ(v.memoryClass, memclass::kXdata);
  EXPECT_EQ(v.address, 0x7FF2);
  ASSERT_TRUE(FindSymbolValue(f.context, "rp", v, false));
  EXPECT_EQ(v.address, 0xFF13);
  ASSERT_TRUE(FindSymbolValue(f.context, "ri", v, false));
  EXPECT_EQ(v.memoryClass, memclass::kIdata);
  EXPECT_EQ(v.address, 0x91);
  // Global-only lookups find DATA symbols at 0x00-0x7F and classify nothing.
  EXPECT_TRUE(FindSymbolValue(f.context, "word", v, true));
  EXPECT_FALSE(FindSymbolValue(f.context, "a", v, true));
}

}  // namespace
}  // namespace tarx
