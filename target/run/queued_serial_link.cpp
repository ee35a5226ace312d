/*
 * Passes bytes between the run worker and the interface thread through queues guarded by one
 * mutex. pending_input_ mirrors the size of input_, so Receive can return on an empty queue
 * without locking.
 */
#include "target/run/queued_serial_link.h"

namespace tarx {

void QueuedSerialLink::set_on_sent(std::function<void()> on_sent) {
  std::lock_guard lock(mutex_);
  on_sent_ = std::move(on_sent);
}

void QueuedSerialLink::Transmit(uint8_t byte) {
  std::lock_guard lock(mutex_);
  const bool was_empty = sent_.empty();
  // At the limit the oldest half is dropped in one go: at 1,048,576 queued bytes the first 524,288
  // are erased.
  if (sent_.size() >= kSentLimit) sent_.erase(0, kSentLimit / 2);
  sent_.push_back(char(byte));
  // One notice per batch: the queue stays non-empty until the interface thread takes it.
  if (was_empty && on_sent_) on_sent_();
}

bool QueuedSerialLink::Receive(uint8_t& byte) {
  if (pending_input_.load(std::memory_order_acquire) == 0) return false;
  std::lock_guard lock(mutex_);
  if (input_.empty()) return false;
  byte = input_.front();
  input_.pop_front();
  // Stored after the pop so the lock-free check sees the size that remains.
  pending_input_.store(input_.size(), std::memory_order_release);
  return true;
}

std::string QueuedSerialLink::TakeSent() {
  std::string taken;
  std::lock_guard lock(mutex_);
  // Swapping leaves sent_ empty, so the next Transmit fires on_sent_ again.
  taken.swap(sent_);
  return taken;
}

void QueuedSerialLink::Send(const std::string& bytes) {
  if (bytes.empty()) return;
  std::lock_guard lock(mutex_);
  input_.insert(input_.end(), bytes.begin(), bytes.end());
  pending_input_.store(input_.size(), std::memory_order_release);
}

void QueuedSerialLink::DiscardInput() {
  std::lock_guard lock(mutex_);
  input_.clear();
  pending_input_.store(0, std::memory_order_release);
}

}  // namespace tarx
