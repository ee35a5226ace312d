// The tarx workbench program.
#include <QApplication>

#include "workbench/frame/main_frame.h"
#include "workbench/frame/single_instance.h"
#include "workbench/frame/workbench_app.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("tarx"));
  tarx::SingleInstance instance;
  if (!instance.BecomeFirst()) return 0;  // the running workbench comes forward instead

  tarx::CWorkbenchApp app;
  if (!app.InitInstance()) return 1;
  instance.on_activate = [&app] {
    if (tarx::CMainFrame* frame = app.main_frame()) {
      frame->showNormal();
      frame->raise();
      frame->activateWindow();
    }
  };
  const int result = QApplication::exec();
  app.ExitInstance();
  return result;
}
