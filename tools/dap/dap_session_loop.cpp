#include "tools/dap/dap_session_loop.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/dap/dap_server.h"
#include "tools/dap/dap_transport.h"

namespace tarx::dap {

namespace {

class FrameSink : public MessageSink {
 public:
  explicit FrameSink(int fd) : writer_(fd) {}
  void Send(const Json& message) override {
    // Value texts may hold bytes that are not UTF-8 (a char variable's raw byte).
    writer_.Write(message.dump(-1, ' ', false, Json::error_handler_t::replace));
  }

 private:
  FrameWriter writer_;
};

// Frames read by the reader thread, waiting for the session's thread.
struct FrameQueue {
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<Frame> frames;
};

}  // namespace

void ServeConnection(int in_fd, int out_fd) {
  FrameSink sink(out_fd);
  DapServer server(sink);
  auto queue = std::make_shared<FrameQueue>();
  // The reader may stay blocked in read() after a disconnect on standard input: it owns a share
  // of the queue and is left to end with the process.
  std::thread reader([queue, in_fd] {
    FrameReader frames(in_fd);
    for (;;) {
      Frame frame = frames.Next();
      const bool closed = frame.kind == Frame::Kind::kClosed;
      {
        std::lock_guard<std::mutex> lock(queue->mutex);
        queue->frames.push_back(std::move(frame));
      }
      queue->ready.notify_one();
      if (closed) return;
    }
  });
  bool closed = false;
  while (!server.finished() && !closed) {
    Frame frame;
    bool have = false;
    {
      std::unique_lock<std::mutex> lock(queue->mutex);
      if (server.running())
        queue->ready.wait_for(lock, std::chrono::milliseconds(0), [&] { return !queue->frames.empty(); });
      else
        queue->ready.wait(lock, [&] { return !queue->frames.empty(); });
      if (!queue->frames.empty()) {
        frame = std::move(queue->frames.front());
        queue->frames.pop_front();
        have = true;
      }
    }
    if (have) {
      switch (frame.kind) {
        case Frame::Kind::kMessage: server.HandleText(frame.body); break;
        case Frame::Kind::kError: server.HandleFramingError(frame.error); break;
        case Frame::Kind::kClosed: closed = true; break;
      }
    }
    if (server.running()) server.Poll(2);
  }
  server.Shutdown();
  if (closed) reader.join();
  else reader.detach();
}

}  // namespace tarx::dap
