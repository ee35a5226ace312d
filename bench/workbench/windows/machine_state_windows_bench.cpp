// What a user waits for after pressing F8 in the stopped C program: the step itself on the
// simulator's worker, the stop handling, and the refresh and repaint of the source editor with
// its PC line and of the CPU, peripheral, bit and stack windows. Runs the whole workbench on
// Qt's offscreen platform with the stopwatch fixture; the goal is one frame at 60 Hz (16 ms).
#include <benchmark/benchmark.h>

#include <QAbstractScrollArea>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFile>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "target/core/reporter.h"
#include "workbench/dialogs/file_dialogs.h"
#include "workbench/editor/edit_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/peripheral_window.h"

namespace {

using namespace tarx;

const QString kFixture = QStringLiteral(TARX_FIXTURES_DIR "/keil-c-stopwatch");

class FixedFileDialogs : public FileDialogs {
 public:
  QString path;
  QString OpenFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return path;
  }
  QString SaveFileName(QWidget*, const QString&, const QString&, const QString&) override {
    return QString();
  }
};

// Counts the stops that reach the main frame (UM_RUN_END, whose handler refreshes everything).
class StopCounter : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (static_cast<int>(event->type()) == UM_RUN_END) ++count;
    return false;
  }
};

struct Session {
  QTemporaryDir dir;
  RecordingReporter reporter;
  FixedFileDialogs dialogs;
  std::unique_ptr<CWorkbenchApp> app;
  CMyEditView* editor = nullptr;
  std::vector<QWidget*> painted;
  StopCounter stops;

  bool Start() {
    WorkbenchOptions options;
    options.program_directory = dir.filePath(QStringLiteral("program"));
    options.profile_path = dir.filePath(QStringLiteral("tarx.ini"));
    options.reporter = &reporter;
    options.file_dialogs = &dialogs;
    options.open_port_link = false;
    app = std::make_unique<CWorkbenchApp>(options);
    if (!app->InitInstance()) return false;
    CMainFrame& frame = *app->main_frame();
    frame.resize(1280, 900);
    frame.show();
    frame.installEventFilter(&stops);

    // Load As on the OMF module: the type dialog is answered from the event loop.
    dialogs.path = kFixture + "/Objects/project";
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
      auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!dialog || dialog->objectName() != QStringLiteral("FileType")) return;
      dialog->findChild<QRadioButton*>(QStringLiteral("c1000"))->click();
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    answer.start(5);
    frame.Execute(cmd::kLoadAs);
    answer.stop();
    if (app->image.CodeSize == 0) return false;

    SourceView* source = frame.OpenSourceFile(kFixture + "/main.c");
    editor = source ? dynamic_cast<CMyEditView*>(source->widget()) : nullptr;
    if (!editor) return false;
    QCoreApplication::processEvents();
    // Stopped on "KeyScanP3();" in the main loop.
    editor->setCursorPosition(57, 0);
    const int seen = stops.count;
    frame.Execute(cmd::kRunToCursor);
    WaitForStop(seen);

    painted.push_back(editor->viewport());
    for (int command : {cmd::kWindowCpu, cmd::kWindowPeripheral, cmd::kWindowBit,
                        cmd::kWindowStack}) {
      frame.Execute(command);
      QWidget* view = frame.FindWindowKind(TemplateOfCommand(command)->window_kind)->widget();
      if (auto* area = qobject_cast<QAbstractScrollArea*>(view)) view = area->viewport();
      if (auto* peripherals = dynamic_cast<PeripheralWindow*>(view)) {
        peripherals->tree()->expandAll();
        view = peripherals->tree()->viewport();
      }
      painted.push_back(view);
    }
    QCoreApplication::processEvents();
    return true;
  }

  // Start() for a benchmark: a missing fixture or a failed start skips it with the reason.
  bool Start(benchmark::State& state) {
    if (!QFile::exists(kFixture + "/Objects/project")) {
      state.SkipWithError("fixtures not found");
      return false;
    }
    if (Start()) return true;
    state.SkipWithError("the workbench did not start on the fixture");
    return false;
  }

  // Until the stop has been handled (which refreshes every window); then the views' own posted
  // messages (the editor's PC line).
  void WaitForStop(int seen) {
    while (app->run.RunState.load() != -1 || stops.count == seen)
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
  }

  void Step() {
    const int seen = stops.count;
    app->main_frame()->Execute(cmd::kStepOver);
    WaitForStop(seen);
    Repaint();
  }

  void Repaint() {
    for (QWidget* widget : painted) widget->repaint();
  }

  ~Session() {
    if (app) {
      if (app->main_frame()) app->main_frame()->close();
      app->ExitInstance();
    }
  }
};

void BM_StepAndRefreshWindows(benchmark::State& state) {
  Session session;
  if (!session.Start(state)) return;
  int pc_line = -1;
  for (auto _ : state) {
    session.Step();
    pc_line = session.editor->pcLine();
  }
  state.counters["pc_line"] = pc_line;
}
// The step runs on the run worker: the CPU column counts the whole process, both threads.
BENCHMARK(BM_StepAndRefreshWindows)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

// The share of the windows alone: every window re-reads the target (with values that changed,
// so that the red marks move) and the five views repaint.
void BM_RefreshAndRepaintOnly(benchmark::State& state) {
  Session session;
  if (!session.Start(state)) return;
  MachineState& machine = *session.app->machine;
  for (auto _ : state) {
    machine.InternalMemory[sfr::ACC] ^= 0x5A;
    machine.InternalMemory[0x21] ^= 0x81;
    session.app->main_frame()->SendToDescendants(UM_UPDATE_STATE);
    session.Repaint();
  }
}
BENCHMARK(BM_RefreshAndRepaintOnly)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace
