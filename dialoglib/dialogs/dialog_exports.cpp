// EditProject (ordinal 2) and DllSplashWnd (ordinal 11).
#include "dialoglib/dialogs/dialog_exports.h"

#include <QApplication>
#include <QPointer>

#include "dialoglib/dialog_texts.h"
#include "dialoglib/dialogs/dialog_look.h"
#include "dialoglib/dialogs/edit_project_dialog.h"
#include "dialoglib/dialogs/splash_window.h"
#include "project/project_exchange.h"

namespace {

bool splash_enabled = false;

// The QPointer turns null when the window is deleted, so a later call can show the splash again;
// while the window exists, a second call returns at once.
QPointer<tarx::SplashWindow> splash_window;

}  // namespace

extern "C" int32_t EditProject(tarx::ProjectState* project, const char* work_dir) {
  try {
    // Null arguments, or no QApplication to show the dialog in, give 0 without changing the
    // project.
    if (!project || !work_dir || !QApplication::instance()) return 0;
    tarx::EditProjectDialog dialog(project->files, project->directory, tarx::LibraryLanguage(),
                                   tarx::CallerWindow());
    if (dialog.exec() != QDialog::Accepted) return 0;
    // ice.prj is written before the directory is stored, so a failed write leaves the project as
    // it was.
    if (!tarx::WriteExchangeFile(work_dir, dialog.ProjectList())) return 0;
    const std::string folder = dialog.current_folder().toLocal8Bit().toStdString();
    // The directory field holds 255 characters; a longer folder leaves it as it was.
    if (folder.size() <= 255) project->directory = folder;
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" void DllSplashWnd(void) {
  try {
    splash_enabled = true;
    // No QApplication means no window can be made, so the call just returns.
    if (!splash_enabled || splash_window || !QApplication::instance()) return;
    splash_window = new tarx::SplashWindow();
    splash_window->show();
  } catch (...) {
  }
}
