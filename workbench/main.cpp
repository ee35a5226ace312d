// The tarx workbench program: `tarx [--dialog-library FILE] [FILE]`.
#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "dialoglib/library_loader.h"
#include "project/program_directory.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/single_instance.h"
#include "workbench/frame/workbench_app.h"

namespace {

// A value containing a slash is taken as a path; any other value is taken as a file name in the
// default library's folder.
const QCommandLineOption kDialogLibraryOption(
    QStringLiteral("dialog-library"),
    QStringLiteral("Use this dialog library; a bare name such as libFennixc.so (the Chinese "
                   "dialogs) is taken from the folder of the English one."),
    QStringLiteral("FILE"));

void DescribeCommandLine(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Source-level debugging workbench for 8051 programs.\n\n"
      "FILE may be a project (.prj), a program to load (.omf, .hex, .ihx, .bin, or an object\n"
      "module without extension) or a source file to edit. When tarx is already running, the\n"
      "file is opened in the running workbench."));
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOption(kDialogLibraryOption);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The file to open."),
                               QStringLiteral("[FILE]"));
}

void NameApplication() {
  QCoreApplication::setApplicationName(QStringLiteral("tarx"));
  QCoreApplication::setApplicationVersion(QStringLiteral(TARX_VERSION));
}

// --help and --version answer without a display.
bool AsksOnlyForInformation(int argc, char** argv) {
  // The raw arguments are checked before any application object exists. An exact match in any
  // position, even after the file, takes the information-only path.
  for (int i = 1; i < argc; ++i)
    for (const char* option : {"-h", "--help", "--help-all", "-v", "--version"})
      if (std::strcmp(argv[i], option) == 0) return true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (AsksOnlyForInformation(argc, argv)) {
    // A QCoreApplication needs no display connection.
    QCoreApplication core(argc, argv);
    NameApplication();
    QCommandLineParser parser;
    DescribeCommandLine(parser);
    parser.process(core);  // prints and ends
    return 0;
  }

  QApplication application(argc, argv);
  NameApplication();
  QCommandLineParser parser;
  DescribeCommandLine(parser);
  parser.process(application);  // a bad option is reported and ends the program
  const QStringList files = parser.positionalArguments();
  // More than one file ends the program with exit code 2 before anything else is set up.
  if (files.size() > 1) {
    std::fprintf(stderr, "tarx: only one file can be given\n");
    return 2;
  }
  // Made absolute so that a running workbench receiving it resolves the same file, whatever its
  // working directory.
  const QString file = files.isEmpty() ? QString() : QFileInfo(files.front()).absoluteFilePath();

  tarx::SingleInstance instance;
  if (!instance.BecomeFirst(file)) return 0;  // the running workbench opens it instead

  tarx::WorkbenchOptions options;
  if (parser.isSet(kDialogLibraryOption)) {
    const QString name = parser.value(kDialogLibraryOption);
    // For example, "libFennixc.so" becomes "<folder of the default library>/libFennixc.so". A name
    // with a slash is resolved against the current directory.
    const QString english_folder =
        QFileInfo(QString::fromStdString(tarx::FindDialogLibrary(tarx::ExecutableDirectory())))
            .absolutePath();
    options.dialog_library = name.contains(QLatin1Char('/'))
                                 ? QFileInfo(name).absoluteFilePath()
                                 : english_folder + QLatin1Char('/') + name;
  }
  tarx::CWorkbenchApp app(options);
  // A failed start returns 1 without ExitInstance.
  if (!app.InitInstance()) return 1;
  // The handlers are set only after a successful start. Capturing app by reference is sound
  // because app lives until main returns.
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
  // The exit code is exec's result; ExitInstance's return value is not used.
  app.ExitInstance();
  return result;
}
