// The XDATA tab after a stop: the page cache is invalidated, the view gets UM_UPDATE_STATE and
// repaints, reading only the pages of the rows it shows. On the simulator (the image is the
// memory) and on the software pod (the pages come over the link, without the port's settle
// pauses). Also Search over the whole 64 KB. Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QApplication>
#include <QTemporaryDir>
#include <memory>
#include <random>

#include "target/pod/pod_station.h"
#include "target/pod/port_link_soft.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/frame/workspace_bar.h"
#include "workbench/windows/memory_windows.h"

namespace {

using namespace tarx;

struct Bench {
  QTemporaryDir dir;
  RecordingReporter reporter;
  std::unique_ptr<CWorkbenchApp> app;
  XdataView* view = nullptr;

  explicit Bench(bool pod) {
    WorkbenchOptions options;
    options.program_directory = dir.filePath(QStringLiteral("program"));
    options.profile_path = dir.filePath(QStringLiteral("tarx.ini"));
    options.reporter = &reporter;
    options.open_port_link = pod;
    options.port = PortChoice::kSoft;
    app = std::make_unique<CWorkbenchApp>(options);
    if (!app->InitInstance()) abort();
    if (pod) static_cast<SoftPortLink&>(app->pod_station->port()).set_delays(false);
    std::mt19937 random(8051);
    for (auto& byte : app->machine->XdataMemory) byte = uint8_t(random());
    CMainFrame& frame = *app->main_frame();
    frame.resize(1280, 1024);
    frame.show();
    view = frame.bottomBar()->ShowViewOf<XdataView>();
    frame.bottomBar()->setMinimumHeight(600);  // a tall view (29 rows here; the rows counter)
    QApplication::processEvents();
    view->GoTo(0x8000);
    QApplication::processEvents();
  }
  ~Bench() {
    app->main_frame()->close();
    app->ExitInstance();
  }
};

void RefreshAfterStop(benchmark::State& state, bool pod) {
  Bench bench(pod);
  for (auto _ : state) {
    bench.app->machine->InvalidateXdataPages();  // what the refresh after a stop does
    SendUserMessage(bench.view, UM_UPDATE_STATE);
    bench.view->viewport()->repaint();
  }
  state.counters["rows"] = bench.view->paintedRows();
  int pages = 0;
  for (uint8_t flag : bench.app->machine->XdataPageValid) pages += flag & 1;
  state.counters["pages_read"] = pages;
}

void BM_XdataViewRefreshAfterStop(benchmark::State& state) { RefreshAfterStop(state, false); }
void BM_XdataViewRefreshAfterStopOnPod(benchmark::State& state) { RefreshAfterStop(state, true); }

void BM_XdataSearchWholeMemory(benchmark::State& state) {
  Bench bench(false);
  auto& memory = bench.app->machine->XdataMemory;
  const std::string pattern = "\x01\x02\x03\x04\x05\x06\x07\x08";
  std::copy(pattern.begin(), pattern.end(), memory.end() - 8);
  for (auto _ : state) benchmark::DoNotOptimize(bench.view->SearchFrom(pattern, 0));
}

BENCHMARK(BM_XdataViewRefreshAfterStop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XdataViewRefreshAfterStopOnPod)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_XdataSearchWholeMemory)->Unit(benchmark::kMillisecond);

}  // namespace
