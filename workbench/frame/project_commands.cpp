// CMainFrame: the Project menu (New, Open, Edit, Close, Build), the Environment command and the
// build host the build runner works through.
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "dialoglib/library_loader.h"
#include "image/code_image.h"
#include "image/omf_reader.h"
#include "project/build_runner.h"
#include "project/path_names.h"
#include "project/project_exchange.h"
#include "workbench/frame/breakpoint_marks.h"
#include "workbench/frame/build_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/dialog_library_exports.h"
#include "workbench/dialogs/environment_dialog.h"
#include "workbench/dialogs/file_dialogs.h"
#include "workbench/frame/main_frame.h"
#include "workbench/dialogs/new_project_dialog.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/frame/workspace_bar.h"

namespace tarx {

// Built afresh on every call from the application's project, window list, program directory and
// reporter, with this frame as host.
ProjectContext CMainFrame::project_context() {
  return ProjectContext{app_.project, app_.windows, app_.program_dir(), app_.reporter(), *this};
}

// The open project is closed before the dialog is shown, so it stays closed even when the user
// cancels the new one.
void CMainFrame::OnProjectNew(int) {
  ProjectContext context = project_context();
  CloseProject(context);
  NewProjectDialog dialog(app_.project, app_.program_dir(), app_.reporter(), app_.file_dialogs(),
                          this);
  if (dialog.exec() != QDialog::Accepted) return;
  // An accepted dialog that left a project open goes straight into the edit dialog. The tree is
  // rebuilt and the bar shown whatever that edit returns.
  if (app_.project.IsOpen()) OnProjectEdit(0);
  RebuildFileTree();
  ShowProjectBar(true);
}

void CMainFrame::OnProjectOpen(int) {
  // The target stops before the file dialog opens, so it is stopped even if no file is picked.
  StopTarget();
  QString path = app_.file_dialogs().OpenFileName(
      this, QStringLiteral("Open Project"),
      QStringLiteral("Project File(*.prj)|*.prj|All file(*.*)|*.*||"), QString());
  if (path.isEmpty()) return;
  ProjectContext context = project_context();
  ReadProject(context, path.toLocal8Bit().toStdString());
}

void CMainFrame::OnProjectEdit(int) {
  // Without the dialog library or its EditProject export the command does nothing.
  auto edit_project = app_.library ? app_.library->Get<EditProjectFunction>(ordinal::EditProject)
                                   : nullptr;
  if (!edit_project) return;
  const std::string directory = app_.program_dir();
  // A zero return leaves everything as it was. Otherwise the project is read back from the program
  // directory, and the tree is rebuilt only when that read succeeds.
  if (edit_project(&app_.project, directory.c_str()) == 0) return;
  if (!ReadExchangeFile(directory, app_.project)) return;
  RebuildFileTree();
}

void CMainFrame::OnProjectClose(int) {
  ProjectContext context = project_context();
  CloseProject(context);
}

// Building is split in two. Step 1 runs here; step 2 runs in RunBuildStep2 when the UM_RELOAD that
// BuildFinished posts reaches OnUserMessage.
void CMainFrame::OnBuild(int) {
  ProjectContext project = project_context();
  BuildContext context{project, app_.settings, *this, *build_view_};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BuildStep1(context);
  QApplication::restoreOverrideCursor();
}

// Reached from the event loop after BuildFinished has returned, because the message that leads
// here is posted rather than sent.
void CMainFrame::RunBuildStep2() {
  ProjectContext project = project_context();
  BuildContext context{project, app_.settings, *this, *build_view_};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  BuildStep2(context);
  QApplication::restoreOverrideCursor();
}

// Changes take effect only when the dialog is accepted. A non-zero ClearCodeOnLoad becomes true,
// and the new tab size reaches open source views only when the dialog reports it changed.
void CMainFrame::OnEnvironment(int) {
  EnvironmentDialog dialog(app_.settings, app_.project, this, &app_.profile());
  if (dialog.exec() != QDialog::Accepted) return;
  app_.image.ClearCodeOnLoad = app_.settings.ClearCodeOnLoad != 0;
  app_.run.ContinualDelay = app_.settings.ContinualDelay;
  if (dialog.tab_size_changed())
    for (QMdiSubWindow* window : mdiArea()->subWindowList())
      if (auto* child = dynamic_cast<CChildFrame*>(window))
        if (SourceView* view = child->sourceView()) view->SetTabSize(app_.settings.tabSize);
}

// --- BuildHost ---

std::string CMainFrame::ActiveEditorPath() {
  // Returns an empty string when no window is active or the active one is a state window.
  SourceView* view = ActiveSourceView();
  return view ? view->FilePath().toLocal8Bit().toStdString() : std::string();
}

// The file is found as FindSourceFrame finds it, with case ignored and other spellings of the same
// file included. A file with no open window is left alone.
void CMainFrame::SaveIfModified(const std::string& path) {
  if (CChildFrame* child = FindSourceFrame(QString::fromLocal8Bit(path.c_str())))
    if (SourceView* view = child->sourceView()) view->SaveIfModified();
}

// UM_RELOAD is posted, not sent, so build step 2 starts only after this call and its callers
// return.
void CMainFrame::BuildFinished() {
  update();
  PostUserMessage(this, UM_RELOAD);
  ShowBuildTab();
}

// Zero-fills the whole code memory array.
void CMainFrame::ClearCodeMemory() { app_.machine->CodeMemory.fill(0); }

// Returns LoadOmfFile's result; the load writes into the machine, the code image and the debug
// information.
int CMainFrame::LoadOmfModule(const std::string& path) {
  return LoadOmfFile(path, *app_.machine, app_.image, app_.debug, app_.reporter());
}

// The generator is set by WorkbenchRunWiring; while it is unset, no listings are written.
void CMainFrame::GenerateListings() {
  if (app_.generate_listings) app_.generate_listings();
}

// Only windows with a source view get UM_RELOAD; state windows are skipped.
void CMainFrame::RebindEditors() {
  for (QMdiSubWindow* window : mdiArea()->subWindowList())
    if (auto* child = dynamic_cast<CChildFrame*>(window))
      if (child->sourceView()) SendUserMessage(child->widget(), UM_RELOAD);
}

bool CMainFrame::CodeTooLarge() {
  return CodeSizeWarning(app_.image.CodeSize, app_.cpu_params.onChipRomLast,
                         app_.cpu_params.programLast, app_.settings.emulator.extRomOnTarget != 0);
}

// OnlineMode is an atomic value and is read through load().
bool CMainFrame::OnlineMode() { return app_.run.OnlineMode.load() != 0; }

// The project-parameters window, when open, shows the debug information as it now stands.
void CMainFrame::RefreshProjectParameters() {
  if (CChildFrame* parameters = FindWindowKind(kProjectParametersWindow))
    SendUserMessage(parameters->widget(), UM_RELOAD);
}

// Returns false while no download hook is installed, which is the case when there is no pod
// station.
bool CMainFrame::DownloadCode() { return app_.download_code ? app_.download_code() : false; }

void CMainFrame::ReapplyBreakpoints() { ReapplyBreakpointMarks(app_, *this); }

}  // namespace tarx
