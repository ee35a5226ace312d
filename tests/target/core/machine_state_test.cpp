/*
 * Checks MachineState's memory rules: starting contents, direct SFR bytes versus indirect upper
 * RAM, register banks chosen by PSW, bit-address mapping, what ResetForStart keeps, and XDATA read
 * a page at a time through a pod link. Each test builds a fresh state on the heap.
 */
#include "target/core/machine_state.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tarx {
namespace {

TEST(MachineState, StartsWithCodeZeroAndXdataFF) {
  auto m = std::make_unique<MachineState>();
  EXPECT_EQ(m->CodeMemory[0x1234], 0x00);
  EXPECT_EQ(m->XdataMemory[0xFFFF], 0xFF);
  EXPECT_EQ(m->TargetPC, 0);
}

// An indirect address of 80h or above lands 80h higher in the array (90h goes to 110h), so P1
// stays untouched; a direct address of 100h fails to write and reads 0.
TEST(MachineState, DirectAndIndirectWritesReachDifferentBytes) {
  auto m = std::make_unique<MachineState>();
  ASSERT_TRUE(m->WriteInternal(0x90, false, 0x55));
  EXPECT_EQ(m->InternalMemory[sfr::P1], 0x55);
  ASSERT_TRUE(m->WriteInternal(0x90, true, 0xAA));
  EXPECT_EQ(m->InternalMemory[0x110], 0xAA);
  EXPECT_EQ(m->InternalMemory[sfr::P1], 0x55);
  EXPECT_EQ(m->ReadInternal(0x90, true), 0xAA);
  EXPECT_FALSE(m->WriteInternal(0x100, false, 1));
  EXPECT_EQ(m->ReadInternal(0x100, false), 0);
}

// PSW's bank bits move the registers only after RefreshRegisterBank: 18h puts R7 at 1Fh, 08h puts
// it at 0Fh.
TEST(MachineState, RegisterBankFollowsPsw) {
  auto m = std::make_unique<MachineState>();
  m->InternalMemory[sfr::PSW] = 0x18;
  m->RefreshRegisterBank();
  m->Reg(7) = 0x77;
  EXPECT_EQ(m->InternalMemory[0x1F], 0x77);
  m->InternalMemory[sfr::PSW] = 0x08;
  m->RefreshRegisterBank();
  m->Reg(7) = 0x66;
  EXPECT_EQ(m->InternalMemory[0x0F], 0x66);
}

// Below 80h a bit lives in byte 20h plus bit/8; from 80h the byte is the address with its low
// three bits cleared, so D7h is bit 7 of PSW, the carry.
TEST(MachineState, BitAddressesMapToBytes) {
  struct Case {
    int bit, byte, number;
  } cases[] = {{0x07, 0x20, 7}, {0x7F, 0x2F, 7}, {0xD7, 0xD0, 7}, {0xE0, 0xE0, 0}, {0x00, 0x20, 0}};
  for (const auto& c : cases) {
    const BitLocation loc = MachineState::LocateBit(c.bit);
    EXPECT_EQ(loc.byte_index, c.byte) << c.bit;
    EXPECT_EQ(loc.bit, c.number) << c.bit;
  }
  auto m = std::make_unique<MachineState>();
  ASSERT_TRUE(m->WriteBit(0xD7, true));
  EXPECT_EQ(m->InternalMemory[sfr::PSW], psw::CY);
  EXPECT_TRUE(m->ReadBit(0xD7));
}

// Only the lower 100h bytes reset (SP 07h, ports FFh, the rest zero); upper RAM, code and XDATA
// keep their bytes.
TEST(MachineState, ResetForStartLeavesUpperRamCodeAndXdata) {
  auto m = std::make_unique<MachineState>();
  m->InternalMemory.fill(0x5A);
  m->CodeMemory[0] = 0x12;
  m->XdataMemory[0] = 0x34;
  m->TargetPC = 0x1234;
  m->ResetForStart();
  for (int i = 0; i < 0x100; ++i) {
    const bool port = i == sfr::P0 || i == sfr::P1 || i == sfr::P2 || i == sfr::P3;
    const int expected = i == sfr::SP ? 0x07 : port ? 0xFF : 0x00;
    ASSERT_EQ(m->InternalMemory[i], expected) << std::hex << i;
  }
  EXPECT_EQ(m->InternalMemory[0x17F], 0x5A);
  EXPECT_EQ(m->CodeMemory[0], 0x12);
  EXPECT_EQ(m->XdataMemory[0], 0x34);
  EXPECT_EQ(m->TargetPC, 0);
}

class CountingPod : public PodMemoryLink {
 public:
  void WriteInternalThrough(int index, uint8_t value) override { internal.push_back({index, value}); }
  void WriteXdataThrough(int address, uint8_t value) override { xdata.push_back({address, value}); }
  // Every page is filled with its offsets, so a read returns the address's offset in its page.
  void ReadXdataPage(int page, uint8_t* bytes) override {
    pages.push_back(page);
    for (int i = 0; i < kXdataPageSize; ++i) bytes[i] = uint8_t(i);
  }
  std::vector<std::pair<int, int>> internal, xdata;
  std::vector<int> pages;
};

// 0401h and 0402h share page 1: one fetch serves both until InvalidateXdataPages.
TEST(MachineState, XdataPageLoadsOnceFromThePod) {
  auto m = std::make_unique<MachineState>();
  CountingPod pod;
  m->pod = &pod;
  EXPECT_EQ(m->ReadXdata(0x0401), 0x01);
  EXPECT_EQ(m->ReadXdata(0x0402), 0x02);
  EXPECT_EQ(pod.pages, std::vector<int>{1});
  m->InvalidateXdataPages();
  m->ReadXdata(0x0400);
  EXPECT_EQ(pod.pages, (std::vector<int>{1, 1}));
  EXPECT_EQ(m->ReadXdata(0x10000), 0);
  EXPECT_FALSE(m->WriteXdata(0x10000, 1));
  ASSERT_TRUE(m->WriteXdata(0x1234, 0x99));
  ASSERT_TRUE(m->WriteInternal(0x85, true, 0x11));
  EXPECT_EQ(pod.xdata, (std::vector<std::pair<int, int>>{{0x1234, 0x99}}));
  EXPECT_EQ(pod.internal, (std::vector<std::pair<int, int>>{{0x105, 0x11}}));
}

}  // namespace
}  // namespace tarx
