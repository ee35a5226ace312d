// CMainFrame creation, the command machinery, the main-frame messages and the close sequence.
#include "workbench/frame/main_frame.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QGuiApplication>
#include <QMdiArea>
#include <QScreen>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "project/project_file_kind.h"
#include "workbench/frame/build_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/command_table.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/file_view.h"
#include "workbench/frame/frame_title.h"
#include "workbench/frame/message_box_reporter.h"
#include "workbench/frame/run_wiring.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/cycles_pane.h"
#include "workbench/frame/status_indicator.h"
#include "workbench/frame/toolbar_icons.h"
#include "workbench/frame/window_placement.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/frame/workspace_bar.h"

namespace tarx {

namespace {
const int kStandardButtons[] = {cmd::kNewFile, cmd::kOpenFile,   cmd::kSaveFile,  0,
                                cmd::kCut,     cmd::kCopy,       cmd::kPaste,     0,
                                cmd::kUndo,    cmd::kRedo,       0,               cmd::kFind,
                                cmd::kFindNext, cmd::kFindPrevious};
const int kDebugButtons[] = {cmd::kTraceInto,   cmd::kStepOver,  cmd::kGoOverReturn,
                             cmd::kRunToCursor, 0,               cmd::kReverseTraceInto,
                             cmd::kReverseStepOver, cmd::kReverseGoOverReturn, cmd::kStepBack,
                             cmd::kReverseGo, 0,                 cmd::kBuild,
                             cmd::kRun,         cmd::kGo,        cmd::kToggleBreakpoint,
                             cmd::kRemoveAllBreakpoints, 0,      cmd::kHalt,
                             cmd::kStop,        0,               cmd::kDownloadCode,
                             cmd::kRefreshXdata};
}  // namespace

CMainFrame::CMainFrame(CWorkbenchApp& app) : app_(app) {
  setObjectName(QStringLiteral("QUORINCLASS"));
  setWindowTitle(QString::fromLatin1(kMainWindowTitle));
  setWindowIcon(ApplicationIcon());
  if (QScreen* screen = QGuiApplication::primaryScreen())
    setGeometry(DefaultMainWindowRect(screen->availableGeometry()));
  mdi_ = new QMdiArea(this);
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setCentralWidget(mdi_);

  ApplySavedPlacement();
  CreateMenus();
  CreateStatusBar();
  CreateToolbars();
  CreateWorkspaceBars();
  CreateAccelerators();
  restoreState(app_.profile().BarState());
  addDockWidget(Qt::LeftDockWidgetArea, left_bar_);
  addDockWidget(Qt::BottomDockWidgetArea, bottom_bar_);
  left_bar_->hide();
  bottom_bar_->show();

  connect(mdi_, &QMdiArea::subWindowActivated, this, [this] { UpdateCommands(); });
  idle_timer_ = new QTimer(this);
  idle_timer_->setInterval(250);
  connect(idle_timer_, &QTimer::timeout, this, [this] { UpdateCommands(); });
  idle_timer_->start();
  UpdateCommands();
}

CMainFrame::~CMainFrame() = default;

void CMainFrame::ApplySavedPlacement() {
  std::optional<WindowPlacementFields> placement = app_.profile().ReadPlacement(
      QStringLiteral("MainFrm"));
  if (placement && !IsMinimizedShow(placement->showCommand)) ApplyToTopLevel(this, *placement);
}

QAction* CMainFrame::MakeAction(const CommandRow& row) {
  auto* action = new QAction(QString::fromLatin1(row.text), this);
  action->setData(row.id);
  action->setObjectName(QStringLiteral("command%1").arg(row.id));
  action->setIcon(CommandIcon(row.id));
  action->setIconVisibleInMenu(false);
  if (row.check != CheckRule::kNone) action->setCheckable(true);
  if (row.prompt) action->setStatusTip(QString::fromLatin1(row.prompt));
  // Toolbar tips: the menu text without its key column and mnemonic.
  QString tip = QString::fromLatin1(row.text).section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
  action->setToolTip(tip.simplified());
  const int id = row.id;
  connect(action, &QAction::triggered, this, [this, id] { Execute(id); });
  actions_[row.id] = action;
  return action;
}

void CMainFrame::CreateMenus() {
  for (const char* title : MenuTitles()) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(title));
    menus_.push_back(menu);
    connect(menu, &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
    for (const CommandRow& row : CommandTable()) {
      if (!row.menu || std::string_view(row.menu) != title) continue;
      menu->addAction(MakeAction(row));
      if (row.separator_after) menu->addSeparator();
    }
  }
  for (const CommandRow& row : CommandTable())
    if (!row.menu) addAction(MakeAction(row));
}

void CMainFrame::CreateAccelerators() {
  for (const CommandRow& row : CommandTable()) {
    if (!row.keys[0]) continue;
    const int id = row.id;
    for (const QString& key : QString::fromLatin1(row.keys).split(QLatin1Char(';'))) {
      auto* shortcut = new QShortcut(QKeySequence(key), this);
      connect(shortcut, &QShortcut::activated, this, [this, id] { Execute(id); });
    }
  }
}

void CMainFrame::CreateToolbars() {
  standard_ = new QToolBar(QStringLiteral("Standard"), this);
  standard_->setObjectName(QStringLiteral("Standard"));
  standard_->setIconSize(QSize(16, 16));
  indicator_ = new StatusIndicator([this] { return static_cast<int>(app_.run.RunState.load()); },
                                   standard_);
  standard_->addWidget(indicator_);
  auto* gap = new QWidget(standard_);
  gap->setFixedWidth(12);
  standard_->addWidget(gap);
  for (int id : kStandardButtons) {
    if (id == 0)
      standard_->addSeparator();
    else
      standard_->addAction(actions_.at(id));
  }
  debug_ = new QToolBar(QStringLiteral("Debug"), this);
  debug_->setObjectName(QStringLiteral("Debug"));
  debug_->setIconSize(QSize(16, 16));
  for (int id : kDebugButtons) {
    if (id == 0)
      debug_->addSeparator();
    else
      debug_->addAction(actions_.at(id));
  }
  addToolBar(Qt::TopToolBarArea, standard_);
  addToolBar(Qt::TopToolBarArea, debug_);
}

void CMainFrame::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("statusbar59393"));
  bar->addWidget(new QLabel(QStringLiteral("Ready"), bar), 1);
  cycles_pane_ = new CyclesPane(*this, bar);
  bar->addPermanentWidget(cycles_pane_);
  line_column_ = new QLabel(bar);
  line_column_->setObjectName(QStringLiteral("pane37903"));
  line_column_->setFixedWidth(100);
  bar->addPermanentWidget(line_column_);
  for (const char* indicator : {"CAP", "OVR", "SCRL"}) {
    auto* label = new QLabel(QString::fromLatin1(indicator), bar);
    label->setObjectName(QStringLiteral("indicator") + QString::fromLatin1(indicator));
    label->setEnabled(false);
    bar->addPermanentWidget(label);
  }
}

void CMainFrame::CreateWorkspaceBars() {
  bottom_bar_ = new WorkspaceBar(QStringLiteral("Output"), Qt::BottomDockWidgetArea,
                                 QSize(200, 150), this);
  build_view_ = new CMyBuildView(app_.program_dir(), bottom_bar_);
  build_view_->is_idle = [this] { return app_.run.RunState.load() == -1; };
  build_view_->project_file = [this](int index) -> std::optional<std::string> {
    if (index < 0 || index >= static_cast<int>(app_.project.files.size())) return std::nullopt;
    return app_.project.files[index];
  };
  build_view_->open_source = [this](const std::string& path, int line) {
    SourceView* view = OpenSourceFile(QString::fromLocal8Bit(path.c_str()));
    if (!view) return;
    view->widget()->update();
    PostUserMessage(view->widget(), UM_GOTO_LINE, line);
  };
  bottom_bar_->AddView(QStringLiteral("BUILD"), build_view_);
  for (const BarViewEntry& entry : BottomBarViews())
    bottom_bar_->AddView(entry.label, entry.factory(*this));

  left_bar_ = new WorkspaceBar(QStringLiteral("Workspace"), Qt::LeftDockWidgetArea,
                               QSize(100, 150), this);
  file_view_ = new CFileView(left_bar_);
  file_view_->open_file = [this](const std::string& path) {
    OpenSourceFile(QString::fromLocal8Bit(path.c_str()));
  };
  left_bar_->AddView(QStringLiteral("FILES"), file_view_);
}

QAction* CMainFrame::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

QMenu* CMainFrame::menu(int index) const {
  return index >= 0 && index < static_cast<int>(menus_.size()) ? menus_[index] : nullptr;
}

CommandState CMainFrame::CurrentCommandState() const {
  CommandState s;
  s.RunState = app_.run.RunState.load();
  s.TargetStarted = app_.run.TargetStarted.load() != 0;
  s.OnlineMode = app_.run.OnlineMode.load() != 0;
  s.CodeSize = app_.image.CodeSize;
  s.TargetRomLast = app_.image.TargetRomLast;
  s.extRomOnTarget = app_.settings.emulator.extRomOnTarget != 0;
  if (WorkbenchRunWiring* wiring = app_.run_wiring()) {
    s.reverse_ready = wiring->control().ReverseReady();
    s.recording = wiring->control().history().enabled();
  }
  if (app_.machine) {
    s.simulate_peripherals = app_.machine->SimulatePeripherals;
  }
  s.project_open = app_.project.IsOpen();
  s.project_path = app_.project.path;
  if (SourceView* view = ActiveSourceView()) {
    s.active_is_edit_view = true;
    s.active_source_path = view->FilePath().toLocal8Bit().toStdString();
    s.active_source_kind =
        s.active_source_path.empty() ? -1 : KindOfProjectFile(s.active_source_path);
    for (const CommandRow& row : CommandTable())
      if (row.enable == EnableRule::kEditorKit && view->CommandEnabled(row.id))
        s.editor_enabled.insert(row.id);
  }
  // Visible within the frame (also before the frame itself is first shown).
  s.standard_visible = standard_ && standard_->isVisibleTo(this);
  s.debug_visible = debug_ && debug_->isVisibleTo(this);
  s.status_bar_visible = statusBar()->isVisibleTo(this);
  s.output_visible = bottom_bar_ && bottom_bar_->isVisibleTo(this);
  return s;
}

void CMainFrame::UpdateCommands() {
  const CommandState state = CurrentCommandState();
  for (const CommandRow& row : CommandTable()) {
    QAction* a = action(row.id);
    if (!a) continue;
    a->setEnabled(CommandEnabled(row, state));
    if (row.check != CheckRule::kNone) a->setChecked(CommandChecked(row, state));
    if (row.id == cmd::kBuild) a->setText(QString::fromLocal8Bit(CommandText(row, state).c_str()));
  }
  UpdateFrameTitle();
}

void CMainFrame::UpdateFrameTitle() {
  const QString title =
      MainFrameTitle(QString::fromLatin1(kMainWindowTitle), mdi_ ? mdi_->activeSubWindow() : nullptr);
  if (windowTitle() != title) setWindowTitle(title);
}

bool CMainFrame::Execute(int id) {
  const CommandRow* row = FindCommand(id);
  if (!row || !CommandEnabled(*row, CurrentCommandState())) return false;
  (this->*(row->handler))(id);
  if (!closing_) UpdateCommands();
  return true;
}

void CMainFrame::ShowProjectBar(bool show) { left_bar_->setVisible(show); }

void CMainFrame::RebuildFileTree() { file_view_->Rebuild(app_.project.path, app_.project.files); }

void CMainFrame::ShowBuildTab() { bottom_bar_->ShowViewOf<CMyBuildView>(); }

bool CMainFrame::event(QEvent* event) {
  if (IsUserMessage(event)) {
    OnUserMessage(static_cast<UserMessage*>(event));
    return true;
  }
  return QMainWindow::event(event);
}

void CMainFrame::RedockFloatingBars() {
  for (WorkspaceBar* bar : {left_bar_, bottom_bar_}) {
    if (!bar->isFloating()) continue;
    bar->setFloating(false);
    addDockWidget(bar->home(), bar);
  }
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  update();
}

void CMainFrame::StopTarget() {
  // Run control's Stop (ends a running worker, clears TargetStarted).
  if (app_.stop_target) app_.stop_target();
}

void CMainFrame::OnExit(int) { StopTarget(); }

void CMainFrame::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  UpdateCommands();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  if (!QuerySourceWindows(true)) {
    event->ignore();
    return;
  }
  closing_ = true;
  left_bar_->hide();
  bottom_bar_->hide();
  app_.profile().WriteBarState(saveState());
  StopTarget();
  if (app_.project.IsOpen()) {
    const std::string path = app_.project.path;
    ProjectContext context = project_context();
    CloseProject(context);
    app_.project.path = path;  // recorded as the last project
  }
  CollectChildWindows(*this, app_.windows);
  app_.profile().WritePlacement(QStringLiteral("MainFrm"), PlacementOfTopLevel(this));
  app_.profile().Sync();
  idle_timer_->stop();
  event->accept();
}

}  // namespace tarx
