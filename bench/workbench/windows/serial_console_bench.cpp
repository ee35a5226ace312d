// The SERIAL tab under a program that prints without pause: one batch of transmitted bytes taken
// from the link, decoded, appended and shown, with the console already full (kMaxLines lines, so
// the oldest go as new ones come). Text lines, and binary bytes that show as hex escapes. The
// bytes per second set how fast a program may print before the console falls behind. Runs on
// Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <string>

#include "target/run/queued_serial_link.h"
#include "workbench/windows/serial_console_view.h"

namespace {

using namespace tarx;

std::string TextLines(size_t bytes) {
  std::string text;
  for (int line = 0; text.size() < bytes; ++line)
    text += "tick " + std::to_string(line) + ": temperature 21.5 C, fan 1200 rpm\r\n";
  text.resize(bytes);
  return text;
}

std::string BinaryBytes(size_t bytes) {
  std::string data(bytes, '\0');
  for (size_t i = 0; i < bytes; ++i) data[i] = char(i * 37 + 11);
  return data;
}

void AppendBatches(benchmark::State& state, const std::string& batch) {
  QueuedSerialLink link;
  SerialConsoleView view(link);
  view.resize(900, 200);
  view.show();
  // Full before timing: every batch then also drops as many old lines as it adds.
  while (view.document()->blockCount() < SerialConsoleView::kMaxLines) {
    for (char c : TextLines(64 * 1024)) link.Transmit(uint8_t(c));
    view.ShowTransmitted();
  }
  for (auto _ : state) {
    for (char c : batch) link.Transmit(uint8_t(c));
    view.ShowTransmitted();
    view.viewport()->repaint();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(batch.size()));
  state.counters["lines"] = view.document()->blockCount();
}

void BM_SerialConsoleTextBatch(benchmark::State& state) {
  AppendBatches(state, TextLines(size_t(state.range(0))));
}
void BM_SerialConsoleBinaryBatch(benchmark::State& state) {
  AppendBatches(state, BinaryBytes(size_t(state.range(0))));
}

BENCHMARK(BM_SerialConsoleTextBatch)->Arg(64)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SerialConsoleBinaryBatch)->Arg(4096)->Unit(benchmark::kMicrosecond);

}  // namespace
