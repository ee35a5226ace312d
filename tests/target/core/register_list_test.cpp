// The register list: rows per device family, sources (R0-R7 by the bank PSW selects), values and
// the name lookup the editor's tips use.
#include "target/core/register_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace tarx {
namespace {

TEST(RegisterList, RowsPerFamilyDropTheMissingRegistersFromTheEnd) {
  EXPECT_EQ(RegisterRowCount(0), 34);
  EXPECT_EQ(RegisterRowCount(1), 29);
  EXPECT_EQ(RegisterRowCount(2), 27);
  EXPECT_EQ(RegisterRowCount(3), 23);
  // What each family loses is what its device does not have.
  EXPECT_STREQ(kRegisterList[29].label, " T2CON");
  EXPECT_STREQ(kRegisterList[27].label, "    P0");
  EXPECT_STREQ(kRegisterList[23].label, "   TL1");
  for (const RegisterRow& row : kRegisterList) EXPECT_EQ(std::string(row.label).size(), 6u);
}

TEST(RegisterList, ValuesAndWidths) {
  auto m = std::make_unique<MachineState>();
  m->TargetPC = 0x1234;
  m->InternalMemory[sfr::DPH] = 0xAB;
  m->InternalMemory[sfr::DPL] = 0xCD;
  m->InternalMemory[sfr::PSW] = 0x08;  // bank 1
  m->InternalMemory[0x08] = 0x5A;      // R0 of bank 1
  m->InternalMemory[0x00] = 0x11;      // R0 of bank 0
  m->InternalMemory[sfr::TH2] = 0x99;
  EXPECT_EQ(ReadRegister(*m, kRegisterList[0]), 0x1234);
  EXPECT_EQ(ReadRegister(*m, kRegisterList[1]), 0xABCD);
  EXPECT_EQ(ReadRegister(*m, kRegisterList[6]), 0x5A);
  EXPECT_EQ(RegisterSourceOf(*m, kRegisterList[6]), 0x08);
  EXPECT_EQ(ReadRegister(*m, kRegisterList[33]), 0x99);
  EXPECT_EQ(kRegisterList[0].width(), 16);
  EXPECT_STREQ(kRegisterList[1].format(), "%04X");
  EXPECT_STREQ(kRegisterList[2].format(), "%02X");
}

TEST(RegisterList, NameLookup) {
  auto m = std::make_unique<MachineState>();
  m->InternalMemory[sfr::PSW] = 0x18;  // bank 3
  const std::pair<const char*, int> cases[] = {
      {"PC", kRegisterSourcePc}, {"dptr", kRegisterSourceDptr}, {"Acc", sfr::ACC},
      {"a", sfr::ACC},           {"DPH", sfr::DPH},             {"dpl", sfr::DPL},
      {"r7", 0x1F},              {"RCAP2L", sfr::RCAP2L},       {"t2con", sfr::T2CON},
      {"R8", -1},                {"", -1},                      {" PC", -1},
      {"PCON", sfr::PCON}};
  for (const auto& [name, source] : cases) EXPECT_EQ(RegisterSourceOfName(*m, name), source) << name;
  EXPECT_EQ(ReadRegisterSource(*m, 0x100), 0);  // no internal address
}

}  // namespace
}  // namespace tarx
