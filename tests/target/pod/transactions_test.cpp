// The three register transactions byte by byte, and the link-failed rule.
#include <gtest/gtest.h>

#include "target/pod/port_link.h"
#include "tests/target/pod/pod_test_support.h"

namespace tarx::test {
namespace {

// Ops turns a brace list into a vector so that EXPECT_EQ can compare it with the recorded
// port.ops.
std::vector<PortOp> Ops(std::initializer_list<PortOp> list) { return list; }

TEST(Transactions, RegisterWritePutsNumberThenValueAndSettles) {
  RecordingPort port;
  PodTransactions link(port);
  link.PodRegisterWrite(0x45, 0xA7);
  // A write puts the register number on the data port and raises control to 0x05. It then puts the
  // value on the data port and drops control to 0x04. A 'D' entry of 2 records the settling delay.
  EXPECT_EQ(port.ops, Ops({{'W', 0x378, 0x45}, {'W', 0x37A, 0x05}, {'W', 0x378, 0xA7},
                           {'W', 0x37A, 0x04}, {'D', 2, 0}}));
  // Only bits 0-6 name the register: bit 7 would turn it into a read.
  port.ops.clear();
  link.PodRegisterWrite(0xC5, 1);
  // 0xC5 is masked to 0x45.
  EXPECT_EQ(port.ops[0], (PortOp{'W', 0x378, 0x45}));
}

TEST(Transactions, RegisterReadJoinsStatusNibbles) {
  RecordingPort port;
  PodTransactions link(port);
  link.PrinterPortBase = 0x278;
  port.status_script = {0xA0, 0x50};
  // 0x00 goes out as 0x80 because of the read bit. Each status read gives its high nibble: 0xA0
  // gives the low half A and 0x50 the high half 5, so the result is 0x5A. Base 0x278 moves the
  // status and control ports to 0x279 and 0x27A.
  EXPECT_EQ(link.PodRegisterRead(0x00), 0x5A);
  EXPECT_EQ(port.ops, Ops({{'W', 0x278, 0x80}, {'W', 0x27A, 0x05}, {'R', 0x279, 0xA0},
                           {'W', 0x27A, 0x04}, {'R', 0x279, 0x50}}));
  // Status bits 0-3 do not reach the value; no bit is inverted.
  port.status_script = {0x0F | 0x30, 0x0F | 0xC0};
  // 0x3F gives 3 and 0xCF gives C, so the result is 0xC3.
  EXPECT_EQ(link.PodRegisterRead(0x55), 0xC3);
}

TEST(Transactions, ReadFlagIsStatusBit3WhileStrobeIsUp) {
  RecordingPort port;
  PodTransactions link(port);
  port.status_script = {0x08, 0x00};
  EXPECT_EQ(link.PodReadFlag(0x44), 1);
  // 0x44 goes out with bit 7 set, as 0xC4. Status is read after a delay of 10 while the strobe is
  // up, and bit 3 of it (0x08) becomes the flag.
  EXPECT_EQ(port.ops, Ops({{'W', 0x378, 0xC4}, {'W', 0x37A, 0x05}, {'D', 10, 0},
                           {'R', 0x379, 0x08}, {'W', 0x37A, 0x04}, {'D', 1, 0}}));
  port.status_script = {0xF7};
  // 0xF7 has every status bit set except bit 3, so the flag reads 0.
  EXPECT_EQ(link.PodReadFlag(0x02), 0);
}

TEST(Transactions, FailedLinkSkipsWritesAndReadsZero) {
  NullPortLink none;
  EXPECT_FALSE(none.Open());
  EXPECT_TRUE(none.LinkFailed());
  // On a link that never opened, transactions write nothing and every read gives 0.
  PodTransactions link(none);
  link.PodRegisterWrite(0x41, 1);
  EXPECT_EQ(link.PodRegisterRead(0x00), 0x00);
  EXPECT_EQ(link.PodReadFlag(0x44), 0);
}

// A back end whose accesses start failing: one message, then a failed link for good.
class BreakingPort : public PortLink {
 public:
  using PortLink::PortLink;
  std::string Name() const override { return "breaking"; }
  int accesses = 0;
  bool broken = false;

 protected:
  bool DoOpen() override { return true; }
  void DoClose() override {}
  // Each call counts one access. Once broken is set, the call reports failure. Reads yield 0xFF,
  // so a working register read joins F and F into 0xFF.
  bool DoWrite(int, uint8_t) override { return ++accesses, !broken; }
  bool DoRead(int, uint8_t& v) override { return ++accesses, v = 0xFF, !broken; }
};

TEST(Transactions, BackEndFailureSaysSoOnceAndFailsTheLink) {
  RecordingReporter reporter;
  BreakingPort port(&reporter);
  ASSERT_TRUE(port.Open());
  PodTransactions link(port);
  EXPECT_EQ(link.PodRegisterRead(0x00), 0xFF);
  port.broken = true;
  // The first failing read returns 0 and posts the one message. The write that follows adds no
  // second message.
  EXPECT_EQ(link.PodRegisterRead(0x00), 0x00);
  link.PodRegisterWrite(0x41, 2);
  EXPECT_EQ(reporter.messages, std::vector<std::string>{kCannotAccessPrinterPort});
  EXPECT_TRUE(port.LinkFailed());
  const int after = port.accesses;
  link.PodRegisterRead(0x00);
  // After the failure no access reaches the back end at all.
  EXPECT_EQ(port.accesses, after);
}

TEST(Transactions, MonotonicDelayWaitsAtLeastAsAsked) {
  NullPortLink none;
  const auto start = std::chrono::steady_clock::now();
  // Only the lower bound is checked, because the delay may run long but must never be short.
  none.LinkDelay(300);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::microseconds(300));
}

}  // namespace
}  // namespace tarx::test
