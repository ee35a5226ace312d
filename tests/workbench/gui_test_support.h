// Shared pieces of the workbench tests: the offscreen test main, scripted file dialogs, driving
// a modal dialog from inside its event loop, a workbench started on temporary folders, waiting
// for a run to end, opening a source file and saving screenshots.
#pragma once

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <memory>

#include "target/core/reporter.h"
#include "target/pod/pod_station.h"
#include "target/pod/port_link_soft.h"
#include "workbench/dialogs/file_dialogs.h"
#include "workbench/editor/edit_view.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"

#define TARX_GUI_TEST_MAIN(TestClass)                  \
  int main(int argc, char** argv) {                    \
    qputenv("QT_QPA_PLATFORM", "offscreen");           \
    QApplication application(argc, argv);              \
    TestClass test;                                    \
    return QTest::qExec(&test, argc, argv);            \
  }

namespace tarx::testing {

// Answers file dialogs from a queue ("" = Cancel) and records the titles and filters asked.
class ScriptedFileDialogs : public FileDialogs {
 public:
  std::deque<QString> answers;
  QStringList titles;
  QStringList filters;  // as the dialogs were given them
  QString OpenFileName(QWidget*, const QString& title, const QString& filter,
                       const QString&) override {
    filters << filter;
    return Next(title);
  }
  QString SaveFileName(QWidget*, const QString& title, const QString& filter,
                       const QString&) override {
    filters << filter;
    return Next(title);
  }

 private:
  QString Next(const QString& title) {
    titles << title;
    if (answers.empty()) return QString();
    QString answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// Runs `act` on the next modal dialog that opens (polled from the event loop); with a name,
// only on a dialog of that object name.
inline void WhenModal(std::function<void(QWidget*)> act, QString name = QString()) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act, name] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible() && (name.isEmpty() || modal->objectName() == name)) {
      timer->stop();
      timer->deleteLater();
      act(modal);
    }
  });
  timer->start();
}

// Clicks a standard button of a dialog's button box.
inline void Press(QWidget* dialog, QDialogButtonBox::StandardButton which) {
  dialog->findChild<QDialogButtonBox*>()->button(which)->click();
}

inline QString WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  file.open(QIODevice::WriteOnly | QIODevice::Truncate);
  file.write(bytes);
  return path;
}

inline QByteArray ReadFile(const QString& path) {
  QFile file(path);
  file.open(QIODevice::ReadOnly);
  return file.readAll();
}

// A workbench on temporary program and profile folders, with recorded messages.
struct TestWorkbench {
  QTemporaryDir dir;
  RecordingReporter reporter;
  ScriptedFileDialogs dialogs;
  std::unique_ptr<CWorkbenchApp> app;
  // Set before Start: the printer port talks to the software pod instead of none.
  bool soft_pod = false;

  QString program_dir() const { return dir.filePath(QStringLiteral("program")); }
  QString profile_path() const { return dir.filePath(QStringLiteral("tarx.ini")); }

  TestWorkbench() { QDir().mkpath(program_dir()); }
  bool Start() {
    WorkbenchOptions options;
    options.program_directory = program_dir();
    options.profile_path = profile_path();
    options.reporter = &reporter;
    options.file_dialogs = &dialogs;
    // No printer port here: the simulator, or the software pod when asked for.
    options.open_port_link = soft_pod;
    options.port = PortChoice::kSoft;
    app = std::make_unique<CWorkbenchApp>(options);
    if (!app->InitInstance()) return false;
    if (soft_pod) static_cast<SoftPortLink&>(app->pod_station->port()).set_delays(false);
    return true;
  }
  // Closes the main window the way the user does and runs the exit sequence.
  void Stop() {
    if (!app) return;
    if (app->main_frame()) app->main_frame()->close();
    app->ExitInstance();
    app.reset();
  }
  ~TestWorkbench() { Stop(); }
  CMainFrame& frame() { return *app->main_frame(); }
};

// Waits until no run is in progress and the messages the stop posted have been handled.
inline void WaitIdle(TestWorkbench& bench, int timeout_ms = 10000) {
  QTRY_VERIFY_WITH_TIMEOUT(bench.app->run.RunState.load() == -1, timeout_ms);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

// Opens a source file in its editor (null when it did not open) and lets it load.
inline CMyEditView* OpenEditor(TestWorkbench& bench, const QString& path) {
  SourceView* view = bench.frame().OpenSourceFile(path);
  auto* edit = view ? dynamic_cast<CMyEditView*>(view->widget()) : nullptr;
  if (edit) QCoreApplication::processEvents();  // UM_RELOAD
  return edit;
}

// Saves a picture as NAME.png in the tests' screenshot folder.
inline bool SaveScreenshot(const QImage& image, const QString& name) {
  QDir().mkpath(TARX_SCREENSHOT_DIR);
  return image.save(QStringLiteral(TARX_SCREENSHOT_DIR "/%1.png").arg(name));
}
inline bool SaveScreenshot(QWidget& widget, const QString& name) {
  return SaveScreenshot(widget.grab().toImage(), name);
}

// Load As... answered through its dialogs: `path` for the file dialog, then the file-type
// dialog's button `type_button` ("c1000" OMF-51, "c1001" Intel HEX) and OK.
inline void LoadAs(TestWorkbench& bench, const QString& path, const char* type_button) {
  bench.dialogs.answers = {path};
  WhenModal(
      [type_button](QWidget* dialog) {
        dialog->findChild<QRadioButton*>(QLatin1String(type_button))->click();
        Press(dialog, QDialogButtonBox::Ok);
      },
      QStringLiteral("FileType"));
  QVERIFY(bench.frame().Execute(cmd::kLoadAs));
  QVERIFY(bench.app->image.CodeSize > 0);
}

// The view of the open window of `kind` (a window-restore kind), or null.
template <typename View>
View* WindowView(CMainFrame& frame, int kind) {
  CChildFrame* child = frame.FindWindowKind(kind);
  return child ? dynamic_cast<View*>(child->widget()) : nullptr;
}

}  // namespace tarx::testing
