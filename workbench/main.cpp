// The tarx workbench program: `tarx [FILE]`.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

#include "workbench/frame/main_frame.h"
#include "workbench/frame/single_instance.h"
#include "workbench/frame/workbench_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarx"));
  QApplication::setApplicationVersion(QStringLiteral(TARX_VERSION));

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Source-level debugging workbench for 8051 programs.\n\n"
      "FILE may be a project (.prj), a program to load (.omf, .hex, .ihx, .bin, or an object\n"
      "module without extension) or a source file to edit. When tarx is already running, the\n"
      "file is opened in the running workbench."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to open."),
                               QStringLiteral("[FILE]"));
  parser.process(application);  // --help and --version print and end here
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    fprintf(stderr, "tarx: only one file can be given\n");
    return 2;
  }
  const QString file = files.isEmpty() ? QString() : QFileInfo(files.front()).absoluteFilePath();

  tarx::SingleInstance instance;
  if (!instance.BecomeFirst(file)) return 0;  // the running workbench opens it instead

  tarx::CWorkbenchApp app;
  if (!app.InitInstance()) return 1;
  instance.on_activate = [&app] {
    if (tarx::CMainFrame* frame = app.main_frame()) {
      frame->showNormal();
      frame->raise();
      frame->activateWindow();
    }
  };
  instance.on_open = [&app](const QString& path) {
    if (tarx::CMainFrame* frame = app.main_frame()) frame->OpenStartFile(path);
  };
  if (!file.isEmpty())
    QTimer::singleShot(0, &application, [&app, file] {
      if (tarx::CMainFrame* frame = app.main_frame()) frame->OpenStartFile(file);
    });
  const int result = QApplication::exec();
  app.ExitInstance();
  return result;
}
