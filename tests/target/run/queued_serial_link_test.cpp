// The serial console's queues between the run worker and the interface thread.
#include "target/run/queued_serial_link.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

namespace tarx {
namespace {

// A worker transmits while the interface thread takes batches whenever it is told there is one:
// every byte arrives once, in order, and the notices stay at one per batch.
TEST(QueuedSerialLink, TransmittedBytesArriveInOrderInBatches) {
  QueuedSerialLink link;
  std::atomic<int> notices{0};
  link.set_on_sent([&notices] { notices.fetch_add(1); });
  constexpr int kBytes = 200000;
  std::thread worker([&link] {
    for (int i = 0; i < kBytes; ++i) link.Transmit(uint8_t(i * 7));
  });
  std::string received;
  int batches = 0;
  while (received.size() < size_t(kBytes)) {
    const std::string batch = link.TakeSent();
    if (!batch.empty()) ++batches;
    received += batch;
    std::this_thread::yield();
  }
  worker.join();
  ASSERT_EQ(received.size(), size_t(kBytes));
  for (int i = 0; i < kBytes; ++i) ASSERT_EQ(uint8_t(received[i]), uint8_t(i * 7)) << "at " << i;
  EXPECT_GE(notices.load(), 1);
  EXPECT_LE(notices.load(), batches);
  EXPECT_TRUE(link.TakeSent().empty());
}

// Typed bytes reach a polling worker in the order typed; discarding drops what is left.
TEST(QueuedSerialLink, TypedBytesAreReceivedInOrder) {
  QueuedSerialLink link;
  uint8_t byte = 0;
  EXPECT_FALSE(link.Receive(byte));
  std::string taken;
  std::thread worker([&] {
    while (taken.size() < 6) {
      uint8_t b;
      if (link.Receive(b)) taken.push_back(char(b));
    }
  });
  link.Send("abc");
  link.Send("");
  link.Send(std::string("\r\0\x1b", 3));
  worker.join();
  EXPECT_EQ(taken, std::string("abc\r\0\x1b", 6));
  EXPECT_EQ(link.PendingInput(), 0u);

  link.Send("left");
  EXPECT_EQ(link.PendingInput(), 4u);
  link.DiscardInput();
  EXPECT_EQ(link.PendingInput(), 0u);
  EXPECT_FALSE(link.Receive(byte));
}

// Nobody taking the output (no console open) keeps memory bounded and the newest bytes.
TEST(QueuedSerialLink, UntakenOutputIsBounded) {
  QueuedSerialLink link;
  const size_t total = QueuedSerialLink::kSentLimit * 3 + 5;
  for (size_t i = 0; i < total; ++i) link.Transmit(uint8_t(i));
  const std::string kept = link.TakeSent();
  EXPECT_LE(kept.size(), QueuedSerialLink::kSentLimit);
  EXPECT_GE(kept.size(), QueuedSerialLink::kSentLimit / 2);
  for (size_t i = 0; i < kept.size(); ++i)
    ASSERT_EQ(uint8_t(kept[i]), uint8_t(total - kept.size() + i)) << "at " << i;
}

}  // namespace
}  // namespace tarx
