// CMainFrame: the workbench's main window. It owns the MDI area, the Standard and Debug toolbars
// with the StatusIndicator, the status bar, the two WorkspaceBars (FILES; BUILD, XDATA, CODE),
// builds its menus and accelerators from the command table and keeps them updated from the
// table's rules. It is the receiver of the main-frame window messages (UM_REFRESH, UM_RELOAD,
// UM_RUN, UM_RUN_END, UM_CPU_CHANGED).
#pragma once

#include <QMainWindow>
#include <map>

#include "project/project_file.h"
#include "project/build_host.h"
#include "workbench/frame/command_state.h"

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;

namespace tarx {

class CWorkbenchApp;
class CMyBuildView;
class CyclesPane;
class CFileView;
class StatusIndicator;
class CChildFrame;
class SourceView;
class WorkspaceBar;
struct CommandRow;

class CMainFrame : public QMainWindow, public BuildHost {
 public:
  explicit CMainFrame(CWorkbenchApp& app);
  ~CMainFrame() override;

  CWorkbenchApp& app() { return app_; }
  QMdiArea* mdiArea() const { return mdi_; }
  QToolBar* standardBar() const { return standard_; }
  QToolBar* debugBar() const { return debug_; }
  StatusIndicator* statusIndicator() const { return indicator_; }
  WorkspaceBar* leftBar() const { return left_bar_; }
  WorkspaceBar* bottomBar() const { return bottom_bar_; }
  CMyBuildView* buildView() const { return build_view_; }
  CFileView* fileView() const { return file_view_; }
  QLabel* lineColumnPane() const { return line_column_; }
  CyclesPane* cyclesPane() const { return cycles_pane_; }
  QAction* action(int id) const;
  QMenu* menu(int index) const;

  // The rule snapshot for the current moment.
  CommandState CurrentCommandState() const;
  // Runs every row's update rule on its action (what the idle update does).
  void UpdateCommands();
  // The main title with the active document's name (also run with the command update).
  void UpdateFrameTitle();
  // Runs a command as a menu pick would: nothing happens when its rule says no.
  bool Execute(int id);

  // The workspace-bar helpers the core and commands use.
  void ShowProjectBar(bool show);
  void ShowBuildTab();

  // Source documents and state windows (the window commands and the restore list use these).
  SourceView* ActiveSourceView() const;
  CChildFrame* FindSourceFrame(const QString& path) const;
  // Activates the open document of the path or opens the file (found without regard to case);
  // null when the file cannot be found.
  SourceView* OpenSourceFile(const QString& path);
  SourceView* NewSourceDocument();
  // Opens a file named on the command line: reads a project, loads a program (then the
  // after-load sequence as "Load As..." runs it) or opens a source. False when nothing opened.
  bool OpenStartFile(const QString& path);
  // Asks about every modified source document (save, drop, or with `can_cancel` keep it open);
  // false when the user cancelled.
  bool QuerySourceWindows(bool can_cancel);
  // The window command: activates the window of that kind or opens it; null when that kind of
  // window has no view yet.
  CChildFrame* OpenWindowKind(int window_kind);
  CChildFrame* FindWindowKind(int window_kind) const;
  // Sends a message to every MDI child's view and to the bottom bar's views.
  void SendToDescendants(int message, long long wparam = 0);

  // The project commands' context.
  ProjectContext project_context();

  // --- ProjectHost ---
  void StopTarget() override;
  void CloseChildWindows(WindowRestoreList& list) override;
  void ReopenWindows(const WindowRestoreList& list) override;
  void RebuildFileTree() override;
  void ShowWorkspaceBar(bool show) override { ShowProjectBar(show); }
  void ReleaseDebugInfo() override;
  // --- BuildHost ---
  std::string ActiveEditorPath() override;
  void SaveIfModified(const std::string& path) override;
  void BuildFinished() override;
  void ClearCodeMemory() override;
  int LoadOmfModule(const std::string& path) override;
  void GenerateListings() override;
  void RebindEditors() override;
  bool CodeTooLarge() override;
  bool OnlineMode() override;
  bool DownloadCode() override;
  void RefreshProjectParameters() override;
  void ReapplyBreakpoints() override;

  // --- command handlers (named in the command table) ---
  void OnNewFile(int);
  void OnOpenFile(int);
  void OnActiveViewCommand(int id);
  void OnLoadAs(int);
  void OnSaveAs(int);
  void OnExit(int);
  void OnProjectNew(int);
  void OnProjectOpen(int);
  void OnProjectEdit(int);
  void OnProjectClose(int);
  void OnBuild(int);
  void OnCoreCommand(int id);
  void OnEnvironment(int);
  void RunBuildStep2();
  void OnLoadTargetRom(int);
  void OnSelectCpu(int);
  void OnSetEmulator(int);
  void OnSetBreak(int);
  void OnToolbar1(int);
  void OnToolbar2(int);
  void OnStatusBar(int);
  void OnOutput(int);
  void OnCascade(int);
  void OnTileHorizontally(int);
  void OnTileVertically(int);
  void OnWindowKind(int id);
  void OnAbout(int);
  void OnNextPane(int);
  void OnPrevPane(int);

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateMenus();
  void CreateAccelerators();
  void CreateToolbars();
  void CreateStatusBar();
  void CreateWorkspaceBars();
  void ApplySavedPlacement();
  void OnUserMessage(class UserMessage* message);
  void AddChild(CChildFrame* child);
  void AfterLoadSequence(int result);
  void RedockFloatingBars();
  QAction* MakeAction(const CommandRow& row);

  CWorkbenchApp& app_;
  QMdiArea* mdi_ = nullptr;
  QToolBar* standard_ = nullptr;
  QToolBar* debug_ = nullptr;
  StatusIndicator* indicator_ = nullptr;
  QLabel* line_column_ = nullptr;
  CyclesPane* cycles_pane_ = nullptr;
  WorkspaceBar* left_bar_ = nullptr;
  WorkspaceBar* bottom_bar_ = nullptr;
  CMyBuildView* build_view_ = nullptr;
  CFileView* file_view_ = nullptr;
  QTimer* idle_timer_ = nullptr;
  std::map<int, QAction*> actions_;
  std::vector<QMenu*> menus_;
  bool closing_ = false;
};

}  // namespace tarx
