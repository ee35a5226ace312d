// CMainFrame: child windows (source documents, state windows), the Window and View commands,
// closing and reopening windows, and the main-frame messages.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "project/path_names.h"
#include "workbench/dialogs/about_dialog.h"
#include "workbench/frame/app_profile.h"
#include "workbench/frame/build_view.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/document_templates.h"
#include "workbench/dialogs/file_dialogs.h"
#include "workbench/frame/main_frame.h"
#include "workbench/editor/source_view.h"
#include "workbench/frame/window_placement.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/frame/workspace_bar.h"

namespace tarx {

SourceView* CMainFrame::ActiveSourceView() const {
  auto* child = dynamic_cast<CChildFrame*>(mdi_->activeSubWindow());
  return child ? child->sourceView() : nullptr;
}

namespace {

// One spelling per file: absolute, without "." and ".." parts, and with links resolved when the
// file exists, so that two paths of one file find the same window.
QString FileIdentity(const QString& path) {
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

}  // namespace

CChildFrame* CMainFrame::FindSourceFrame(const QString& path) const {
  const QString wanted = FileIdentity(path);
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    auto* child = dynamic_cast<CChildFrame*>(window);
    SourceView* view = child ? child->sourceView() : nullptr;
    if (view && !view->FilePath().isEmpty() &&
        (view->FilePath().compare(path, Qt::CaseInsensitive) == 0 ||
         FileIdentity(view->FilePath()).compare(wanted, Qt::CaseInsensitive) == 0))
      return child;
  }
  return nullptr;
}

void CMainFrame::AddChild(CChildFrame* child) {
  mdi_->addSubWindow(child);
  // A stored placement, applied later, wins over this first size.
  // Before the main window is first shown its MDI area has no size yet: take most of the frame.
  const QSize area = mdi_->isVisible() ? mdi_->viewport()->size() : size() * 3 / 4;
  child->resize(DefaultChildSize(area, child->sizeHint(), child->sourceView() != nullptr));
  // Maximising or restoring a child changes the main title; the MDI area's own title change
  // comes first, so this one follows it.
  connect(child, &QMdiSubWindow::windowStateChanged, this,
          [this] { QTimer::singleShot(0, this, [this] { UpdateFrameTitle(); }); });
  child->show();
  mdi_->setActiveSubWindow(child);
}

SourceView* CMainFrame::OpenSourceFile(const QString& path) {
  if (CChildFrame* open = FindSourceFrame(path)) {
    if (open->isMinimized()) open->showNormal();
    mdi_->setActiveSubWindow(open);
    return open->sourceView();
  }
  const std::string found = ResolvePathIgnoringCase(path.toLocal8Bit().toStdString());
  if (found.empty()) return nullptr;
  const QString real_path =
      QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(found.c_str())).absoluteFilePath());
  if (CChildFrame* open = FindSourceFrame(real_path)) {
    mdi_->setActiveSubWindow(open);
    return open->sourceView();
  }
  SourceView* view = SourceViewFactoryOf()(*this, real_path);
  auto* child = new CChildFrame(*this, kDocTemplates[0], view->widget());
  child->setWindowTitle(view->widget()->windowTitle());
  AddChild(child);
  if (auto text = app_.windows.FindPlacement(real_path.toLocal8Bit().toStdString()))
    if (auto placement = ParsePlacement15(*text)) {
      // A window recorded minimised or maximised, but not to be restored maximised, opens at
      // the default place; its text position still comes back.
      const WindowPlacementFields& window = placement->window;
      if (!((window.showCommand & 2) && !(window.flags & kPlacementRestoreToMaximized)))
        child->ApplyPlacement(window);
      view->ApplyPlacementExtras(placement->view);
    }
  return view;
}

SourceView* CMainFrame::NewSourceDocument() {
  SourceView* view = SourceViewFactoryOf()(*this, QString());
  auto* child = new CChildFrame(*this, kDocTemplates[0], view->widget());
  child->setWindowTitle(view->widget()->windowTitle());
  AddChild(child);
  return view;
}

CChildFrame* CMainFrame::FindWindowKind(int window_kind) const {
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    auto* child = dynamic_cast<CChildFrame*>(window);
    if (child && child->info().window_kind == window_kind && window_kind != 0) return child;
  }
  return nullptr;
}

CChildFrame* CMainFrame::OpenWindowKind(int window_kind) {
  if (CChildFrame* open = FindWindowKind(window_kind)) {
    mdi_->setActiveSubWindow(open);
    return open;
  }
  const DocTemplateInfo* info = TemplateOfKind(window_kind);
  const StateViewFactory* factory = StateViewFactoryOf(window_kind);
  if (!info || !factory) return nullptr;
  auto* child = new CChildFrame(*this, *info, (*factory)(*this));
  AddChild(child);
  return child;
}

void CMainFrame::SendToDescendants(int message, long long wparam) {
  for (QMdiSubWindow* window : mdi_->subWindowList())
    if (window->widget()) SendUserMessage(window->widget(), message, wparam);
  for (int i = 1; i < bottom_bar_->tabs()->count(); ++i)
    SendUserMessage(bottom_bar_->tabs()->widget(i), message, wparam);
}

bool CMainFrame::QuerySourceWindows(bool can_cancel) {
  for (QMdiSubWindow* window : mdi_->subWindowList()) {
    auto* child = dynamic_cast<CChildFrame*>(window);
    SourceView* view = child ? child->sourceView() : nullptr;
    if (view && view->HasUnsavedChanges()) {
      mdi_->setActiveSubWindow(child);
      if (!view->QueryClose(can_cancel)) return false;
    }
  }
  return true;
}

void CMainFrame::CloseChildWindows(WindowRestoreList&) {
  // Unsaved sources are saved or dropped as the user says before the windows go.
  QuerySourceWindows(false);
  // The active (topmost) window first, then down the stacking order as it stood; each frame
  // records itself as it closes.
  QList<QMdiSubWindow*> stack = mdi_->subWindowList(QMdiArea::StackingOrder);
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    QMdiSubWindow* window = *it;
    window->close();
    if (mdi_->subWindowList().contains(window)) {  // refused to close: take it out anyway
      mdi_->removeSubWindow(window);
      window->deleteLater();
    }
  }
}

void CMainFrame::ReopenWindows(const WindowRestoreList& list) {
  for (const WindowRestoreList::ReopenItem& item : list.ReopenOrder()) {
    if (item.kind == kSourceEditorWindow) {
      if (!ResolvePathIgnoringCase(item.key).empty())
        OpenSourceFile(QString::fromLocal8Bit(item.key.c_str()));
    } else {
      OpenWindowKind(item.kind);
    }
  }
}

void CMainFrame::ReleaseDebugInfo() { tarx::ReleaseDebugInfo(app_.debug, app_.image); }

void CMainFrame::OnNewFile(int) { NewSourceDocument(); }

void CMainFrame::OnOpenFile(int) {
  AppProfile& profile = app_.profile();
  QString path = app_.file_dialogs().OpenFileName(
      this, QStringLiteral("Open File"),
      QStringLiteral("File(*.ASM;*.PLM;*.C)|*.asm;*.PLM;*.C|All file(*.*)|*.*||"),
      profile.GetString(QStringLiteral("File"), QStringLiteral("Load File")));
  if (path.isEmpty()) return;
  OpenSourceFile(path);
  profile.WriteString(QStringLiteral("File"), QStringLiteral("Load File"),
                      QFileInfo(path).absolutePath() + QLatin1Char('/'));
}

void CMainFrame::OnActiveViewCommand(int id) {
  if (SourceView* view = ActiveSourceView()) view->RunCommand(id);
}

void CMainFrame::OnCoreCommand(int id) {
  auto it = app_.core_commands.find(id);
  if (it != app_.core_commands.end()) it->second();
}

void CMainFrame::OnToolbar1(int) { standard_->setVisible(!standard_->isVisibleTo(this)); }
void CMainFrame::OnToolbar2(int) { debug_->setVisible(!debug_->isVisibleTo(this)); }
void CMainFrame::OnStatusBar(int) { statusBar()->setVisible(!statusBar()->isVisibleTo(this)); }
void CMainFrame::OnOutput(int) { bottom_bar_->setVisible(!bottom_bar_->isVisibleTo(this)); }
void CMainFrame::OnCascade(int) { mdi_->cascadeSubWindows(); }

void CMainFrame::OnTileHorizontally(int) {
  // Windows side by side in rows: each takes the full width and a share of the height.
  QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  if (windows.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int height = area.height() / static_cast<int>(windows.size());
  int y = 0;
  for (QMdiSubWindow* window : windows) {
    window->showNormal();
    window->setGeometry(0, y, area.width(), height);
    y += height;
  }
}

void CMainFrame::OnTileVertically(int) {
  QList<QMdiSubWindow*> windows = mdi_->subWindowList();
  if (windows.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int width = area.width() / static_cast<int>(windows.size());
  int x = 0;
  for (QMdiSubWindow* window : windows) {
    window->showNormal();
    window->setGeometry(x, 0, width, area.height());
    x += width;
  }
}

void CMainFrame::OnWindowKind(int id) {
  if (const DocTemplateInfo* info = TemplateOfCommand(id)) OpenWindowKind(info->window_kind);
}

void CMainFrame::OnNextPane(int) { mdi_->activateNextSubWindow(); }
void CMainFrame::OnPrevPane(int) { mdi_->activatePreviousSubWindow(); }

void CMainFrame::OnAbout(int) {
  AboutDialog dialog(this);
  dialog.exec();
}

void CMainFrame::OnUserMessage(UserMessage* message) {
  switch (message->message()) {
    case UM_CPU_CHANGED: RedockFloatingBars(); return;
    case UM_RELOAD: RunBuildStep2(); return;
    default: break;
  }
  auto it = app_.frame_messages.find(message->message());
  if (it != app_.frame_messages.end()) it->second(message->wParam);
}

}  // namespace tarx
