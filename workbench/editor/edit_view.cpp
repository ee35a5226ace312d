/*
 * Implements the editor view's setup, its breakpoint and program-counter margin marks, the editing
 * and file commands, and the status bar panes. The constructor opens the document and posts
 * UM_RELOAD. Its handler, Rebind, looks up the view's module and posts UM_REFRESH. RefreshMargin
 * then draws marks for the visible lines only, and every scroll and paint posts another refresh,
 * so the marks follow scrolling and breakpoint changes made in other views. Breakpoint flags are
 * invisible markers kept with their code addresses in flag_addresses_, so they survive edits that
 * move lines. After such edits, lookups from line to address are not used until the next Rebind.
 */
#include "workbench/editor/edit_view.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>

#include "image/debug_info.h"
#include "image/debug_queries_adapter.h"
#include "project/window_restore_list.h"
#include "workbench/frame/breakpoint_marks.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/dialogs/file_dialogs.h"
#include "workbench/editor/find_replace.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/run_wiring.h"
#include "workbench/editor/syntax_lexer.h"
#include "workbench/editor/text_encoding.h"
#include "workbench/frame/workbench_app.h"

namespace tarx {
namespace {

constexpr const char* kOpenFailed = "Failed to open document.";
constexpr const char* kSaveFailed = "Failed to save document.";
constexpr const char* kSourceFilter =
    "File(*.ASM;*.PLM;*.C)|*.asm;*.PLM;*.C|All file(*.*)|*.*||";

// The last search of the editors' find commands (shared by every editor window).
FindState& LastSearch() {
  // A function-local static is built on first use, so every editor window reads and updates the
  // same search state.
  static FindState state;
  return state;
}

}  // namespace

CMyEditView::CMyEditView(CMainFrame& frame, const QString& path)
    : frame_(frame),
      doc_(*this, frame.app().program_dir(), FallbackCodec(frame.app().profile())) {
  Configure();
  // An empty path gives a new untitled document. A failed open is reported, and the view is still
  // built. Open is told whether the target has started, as Reload is.
  if (!path.isEmpty() && !doc_.Open(path, frame.app().run.TargetStarted.load() != 0))
    app().reporter().Message(kOpenFailed);
  // The lexer is built for the document type that Open found. It is parented to the view, so Qt
  // deletes it with the view.
  lexer_ = new SyntaxLexer(doc_.DocumentType, DocumentFont(), this);
  setLexer(lexer_);
  UpdateTitle();
  // The timer is single-shot. HoverMove restarts it on each real move, so a tip appears only after
  // the mouse has rested 600 ms.
  hover_timer_.setSingleShot(true);
  hover_timer_.setInterval(600);
  connect(&hover_timer_, &QTimer::timeout, this, [this] { HoverTimeout(); });
  connect(this, &QsciScintilla::cursorPositionChanged, this, [this] { ShowLineColumn(); });
  // Any added or removed line puts the text out of step with the debug line numbers until the next
  // Rebind.
  connect(this, &QsciScintilla::linesChanged, this, [this] { lines_moved_ = true; });
  // Lines scrolled into view get their marks before they are painted.
  connect(this, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int updated) {
    // Only vertical scrolls bring new lines into view, because marks are kept just for visible
    // lines. A view with module -1 has no marks.
    if ((updated & SC_UPDATE_V_SCROLL) && module_ != -1) RefreshMargin(kRefreshBreakpointMarks);
  });
  // Binding is posted rather than done here, so it runs from the event loop after construction has
  // finished.
  PostUserMessage(this, UM_RELOAD);
}

// Closes any tip still showing, so it does not outlive its view.
CMyEditView::~CMyEditView() { CloseTip(); }

CWorkbenchApp& CMyEditView::app() const { return frame_.app(); }

void CMyEditView::Configure() {
  setUtf8(true);
  const QFont font = DocumentFont();
  setFont(font);
  setMarginsFont(font);
  setTabWidth(app().settings.tabSize > 0 ? app().settings.tabSize : 4);
  setIndentationsUseTabs(true);
  setWrapMode(WrapNone);
  setFolding(NoFoldStyle);
  // All five margins start hidden. Only margin 0 is then given a width, as the symbol margin for
  // the drawn marks.
  for (int margin = 0; margin < 5; ++margin) setMarginWidth(margin, 0);
  setMarginType(0, SymbolMarginColor);
  setMarginWidth(0, kMarginWidth);
  setMarginBackgroundColor(0, QColor(QRgb(kMarginColour)));
  // Margin 0 draws only the markers in kDrawnMarkersMask, so the breakpoint flag marker never
  // shows there.
  setMarginMarkerMask(0, int(kDrawnMarkersMask));
  // A margin click raises no margin signal. Double clicks in the margin are found by position in
  // mouseDoubleClickEvent.
  setMarginSensitivity(0, false);
  // The flag is an invisible marker, so it moves with its line through edits. HasBreakpointFlag
  // and SetBreakpointFlag test and set it.
  markerDefine(Invisible, kBreakpointFlag);
  for (MarginMarker marker :
       {kMarkBreakpoint, kMarkBreakpointNoCode, kMarkPc, kMarkPcOnBreakpoint})
    markerDefine(MarginMarkPixmap(marker), marker);
  // Mouse tracking lets mouseMoveEvent see moves with no button held, which hover tips need.
  viewport()->setMouseTracking(true);
  viewport()->installEventFilter(this);  // the mouse leaving the text closes a tip
}

void CMyEditView::UpdateTitle() {
  const QString title = doc_.path().isEmpty() ? QStringLiteral("Untitled") : doc_.Title();
  setWindowTitle(title);
  // The MDI subwindow's frame shows the same title when the view sits in one.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(title);
}

// --- window messages ---

bool CMyEditView::event(QEvent* event) {
  if (IsUserMessage(event)) {
    auto* message = static_cast<UserMessage*>(event);
    switch (message->message()) {
      case UM_RELOAD: Rebind(); return true;
      case UM_REFRESH:
        // lParam 1 marks a refresh posted by PostMarginRefresh. Clearing the flag here lets the
        // next paint post another refresh. Refreshes posted with 0 leave the flag alone.
        if (message->lParam == 1) refresh_posted_ = false;
        RefreshMargin(message->wParam);
        return true;
      case UM_RUN: SetPcLine(static_cast<int>(message->wParam)); return true;
      case UM_GOTO_LINE: GotoLine(static_cast<int>(message->wParam)); return true;
      // Other user messages are consumed without action and never reach the base class.
      default: return true;
    }
  }
  return QsciScintilla::event(event);
}

void CMyEditView::Rebind() {
  // Source files look up their module by path. The disassembly listing gets -2, the mixed listing
  // -3, and any other document -1, which clears the margin and turns hover tips off.
  switch (doc_.DocumentType) {
    case kAssemblerSource:
    case kCSource:
    case kPlmSource:
      module_ = ModuleOfSourceFile(app().debug, doc_.path().toLocal8Bit().toStdString());
      break;
    case kDisassemblyListing: module_ = -2; break;
    case kMixedListing: module_ = -3; break;
    default: module_ = -1; break;
  }
  // Binding makes the debug line numbers valid again for the current text.
  lines_moved_ = false;
  // The lines meet the program now: each flag stands for its line's code.
  for (auto it = flag_addresses_.begin(); it != flag_addresses_.end();) {
    const int line = markerLine(it->first);
    // A handle whose marker is gone, for example because its line was deleted, has no line, so its
    // entry is dropped.
    if (line < 0) {
      it = flag_addresses_.erase(it);
      continue;
    }
    it->second = module_ >= 0 ? AddressOfLine(app().debug, line, module_) : -1;
    ++it;
  }
  // wParam 0 redraws the marks without scrolling to the PC line.
  PostUserMessage(this, UM_REFRESH, 0);
}

bool CMyEditView::HasBreakpointFlag(int line) const {
  // markersAtLine returns one bit per marker number. A negative line counts as having no flag.
  return line >= 0 && (markersAtLine(line) & (1u << kBreakpointFlag)) != 0;
}

void CMyEditView::SetBreakpointFlag(int line, bool on) {
  // Asking for the state the line already has does nothing, so a line never carries two flag
  // markers.
  if (on == HasBreakpointFlag(line)) return;
  if (on) {
    const int handle = markerAdd(line, kBreakpointFlag);
    // The key is the marker handle, not the line, because the line moves with edits. Once lines
    // have moved, the line number no longer matches the debug information, so the address is
    // stored as -1.
    flag_addresses_[handle] =
        module_ >= 0 && !lines_moved_ ? AddressOfLine(app().debug, line, module_) : -1;
  } else {
    markerDelete(line, kBreakpointFlag);
    // markerDelete removes the marker by line, not by handle, so every entry whose handle no
    // longer has a line is swept out.
    std::erase_if(flag_addresses_, [this](const auto& flag) { return markerLine(flag.first) < 0; });
  }
}

int CMyEditView::MarkOfLine(int line) const {
  const unsigned markers = line >= 0 ? markersAtLine(line) : 0;
  // The markers are checked in priority order: a PC on a breakpoint beats a plain PC, which beats
  // both breakpoint marks. The bitmap number of the first marker found is returned.
  for (MarginMarker marker :
       {kMarkPcOnBreakpoint, kMarkPc, kMarkBreakpoint, kMarkBreakpointNoCode})
    if (markers & (1u << marker)) return BitmapNumberOf(marker);
  return 0;
}

void CMyEditView::SetDrawnMark(int line, int marker) {
  // Only the drawn marker bits count here. The invisible flag is ignored.
  const unsigned now = markersAtLine(line) & kDrawnMarkersMask;
  const unsigned want = marker >= 0 ? (1u << marker) : 0u;
  if (now == want) return;  // unchanged lines cause no repaint
  // Removes every drawn marker, numbered kMarkBreakpoint through kMarkPcOnBreakpoint, other than
  // the wanted one.
  for (int m = kMarkBreakpoint; m <= kMarkPcOnBreakpoint; ++m)
    if ((now & (1u << m)) && !(want & (1u << m))) markerDelete(line, m);
  // Example: with kMarkPc present and kMarkPcOnBreakpoint wanted, the loop deletes kMarkPc and
  // this line adds kMarkPcOnBreakpoint.
  if (marker >= 0 && !(now & want)) markerAdd(line, marker);
}

// Breakpoints already in the map when the view first shows a module get their line flags.
void CMyEditView::TransferBreakpoints() {
  const BreakpointMap& map = *app().breakpoints;
  // The scan is capped at 0x10000 addresses, however large the image's code size is.
  const int code_size = std::min<int>(app().image.CodeSize, 0x10000);
  for (int address = 0; address < code_size; ++address) {
    if (!map.ProgramBreakAt(address)) continue;
    const SourcePosition pos = FindSourcePosition(app().debug, address);
    if (pos.exact && pos.module == module_ && pos.line >= 1 && pos.line <= lines())
      SetBreakpointFlag(pos.line - 1, true);
  }
}

void CMyEditView::RefreshMargin(long long wparam) {
  // A view with no module shows no drawn marks at all.
  if (module_ == -1) {
    for (int m = kMarkBreakpoint; m <= kMarkPcOnBreakpoint; ++m) markerDeleteAll(m);
    return;
  }
  // The first refresh of a source view pulls in breakpoints that were set before it was bound.
  // Listings skip this step because they read the map directly.
  if (first_repaint_ && module_ >= 0) {
    first_repaint_ = false;
    TransferBreakpoints();
  }
  const int pc_index = pc_line_ - 1;
  // pc_line_ is 1-based, with -1 for none. Example: pc_line_ 12 gives index 11, which is shown
  // only when the text has at least 12 lines.
  const bool pc_in_text = pc_line_ != -1 && pc_index >= 0 && pc_index < lines();
  if (pc_in_text && (wparam & kRefreshScrollToPc)) {
    setCursorPosition(pc_index, 0);
    ensureLineVisible(pc_index);
  }
  const BreakpointMap& map = *app().breakpoints;
  const int top = firstVisibleLine();
  // One line beyond the full lines on screen covers a partly visible last line. Example: top 100,
  // 30 lines on screen and 500 lines in all give bottom 131.
  const int bottom =
      std::min(lines(), top + int(SendScintilla(SCI_LINESONSCREEN)) + 1);
  auto mark_of = [&](int line) {
    const int address = AddressOfLine(app().debug, line, module_);
    // A listing takes its marks straight from the breakpoint map at each line's address.
    if (module_ < 0) return address != -1 && map.ProgramBreakAt(address) ? int(kMarkBreakpoint) : -1;
    // A source line shows its own flag: the map may be cleared for a while (a download, a
    // program unloaded) and the marks put back from the flags afterwards.
    if (!HasBreakpointFlag(line)) return -1;
    return address == -1 ? int(kMarkBreakpointNoCode) : int(kMarkBreakpoint);
  };
  // Marks outside the visible lines are dropped (they are drawn again when scrolled into view);
  // the PC line keeps its mark wherever it is.
  for (int m = kMarkBreakpoint; m <= kMarkPcOnBreakpoint; ++m) {
    // SCI_MARKERNEXT walks, from the start of the text, every line that carries marker m.
    for (int line = int(SendScintilla(SCI_MARKERNEXT, 0, 1u << m)); line >= 0;
         line = int(SendScintilla(SCI_MARKERNEXT, line + 1, 1u << m)))
      if ((line < top || line >= bottom) && !(pc_in_text && line == pc_index))
        markerDelete(line, m);
  }
  // Each visible line gets exactly the mark it should have. The PC line combines the PC with any
  // breakpoint.
  for (int line = top; line < bottom; ++line) {
    const int mark = mark_of(line);
    if (line == pc_index) {
      SetDrawnMark(line, mark != -1 ? kMarkPcOnBreakpoint : kMarkPc);
    } else {
      SetDrawnMark(line, mark);
    }
  }
  // The sweep above kept the PC line's mark even when that line is off screen, so it is set here
  // too.
  if (pc_in_text && (pc_index < top || pc_index >= bottom))
    SetDrawnMark(pc_index, mark_of(pc_index) != -1 ? kMarkPcOnBreakpoint : kMarkPc);
}

void CMyEditView::SetPcLine(int line) {
  pc_line_ = line;
  // Runs at once rather than posted, and moves the caret to the new PC line.
  RefreshMargin(kRefreshBreakpointMarks | kRefreshScrollToPc);
}

void CMyEditView::PostMarginRefresh() {
  // Coalesces requests: while one refresh is queued, further paints post nothing. The lParam of 1
  // tells event() to clear the flag.
  if (refresh_posted_) return;
  refresh_posted_ = true;
  PostUserMessage(this, UM_REFRESH, kRefreshBreakpointMarks, 1);
}

void CMyEditView::paintEvent(QPaintEvent* event) {
  // The refresh posted below ends the paint cycle, because SetDrawnMark changes nothing on a line
  // whose marks are already right, so a correct refresh triggers no further paint.
  QsciScintilla::paintEvent(event);
  // The marks follow every repaint (the map may have changed under another view).
  if (module_ != -1) PostMarginRefresh();
}

void CMyEditView::GotoLine(int line) {
  // The line is 1-based. Zero, negative and out-of-range lines are ignored.
  if (line <= 0) return;
  const int index = line - 1;
  if (index >= lines()) return;
  QString text = this->text(index);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r'))) text.chop(1);
  // Selects the whole line without its line break, with the anchor at the end and the caret at
  // column 0. Example: "mov a,b\r\n" selects 7 columns.
  setSelection(index, text.size(), index, 0);
  ensureLineVisible(index);
}

void CMyEditView::ToggleBreakpointOnLine(int line) {
  // Toggling is allowed only when RunState is -1, which means no run is in progress. Out-of-range
  // lines, such as the -1 that LineAtY gives below the text, are ignored.
  if (app().run.RunState.load() != -1 || line < 0 || line >= lines()) return;
  WorkbenchRunWiring* wiring = app().run_wiring();
  if (!wiring) return;
  DebugInfoQueries queries(app().debug);
  const bool source = module_ >= 0;
  const ToggleOutcome out =
      wiring->breakpoints().ToggleFromView(queries, module_, line, source, HasBreakpointFlag(line));
  if (!out.handled) return;
  // Only source views keep flags. out.mark tells whether the line now carries one.
  if (source) SetBreakpointFlag(line, out.mark);
  MarksFollowMap(frame_);  // a listing's change shows in the source, and the other way round
}

std::vector<int> CMyEditView::MarkedBreakpointAddresses() const {
  // After edits the flagged lines no longer match the debug line numbers, so no address is
  // reported.
  if (lines_moved_) return {};
  const int type = doc_.DocumentType;
  if (type != kAssemblerSource && type != kCSource && type != kPlmSource) return {};
  // Looked up afresh: the view may not have been bound to a program loaded just now.
  const int module = ModuleOfSourceFile(app().debug, doc_.path().toLocal8Bit().toStdString());
  if (module < 0) return {};
  std::vector<int> addresses;
  const unsigned flag = 1u << kBreakpointFlag;
  // Collects the address of each flagged line. Lines without code are skipped, so the result may
  // be shorter than the number of flags.
  for (int line = int(SendScintilla(SCI_MARKERNEXT, 0, flag)); line >= 0;
       line = int(SendScintilla(SCI_MARKERNEXT, line + 1, flag))) {
    const int address = AddressOfLine(app().debug, line, module);
    if (address != -1) addresses.push_back(address);
  }
  return addresses;
}

void CMyEditView::FollowBreakpointMap() {
  // Listings and unbound views keep no flags.
  if (module_ < 0) return;
  const BreakpointMap& map = *app().breakpoints;
  if (lines_moved_) {
    // The lines no longer meet the program: only flags whose breakpoint left the map change.
    for (auto it = flag_addresses_.begin(); it != flag_addresses_.end();) {
      // Flags with address -1 were set on moved lines and name no breakpoint, so they stay.
      if (it->second != -1 && !map.ProgramBreakAt(it->second)) {
        markerDeleteHandle(it->first);
        it = flag_addresses_.erase(it);
      } else {
        ++it;
      }
    }
    return;
  }
  // A line with code gets a flag exactly when the map has a breakpoint at its address. Flags on
  // lines without code are left alone.
  for (int line = 0; line < lines(); ++line) {
    const int address = AddressOfLine(app().debug, line, module_);
    if (address != -1) SetBreakpointFlag(line, map.ProgramBreakAt(address));
  }
}

void CMyEditView::ClearBreakpointMarks() {
  // Markers and their addresses are dropped together, so the map keeps no dead handles.
  markerDeleteAll(kBreakpointFlag);
  flag_addresses_.clear();
}

int CMyEditView::LineAtY(int y) const {
  const int height = std::max(1, textHeight(0));
  if (y < 0) return -1;
  const int line = firstVisibleLine() + y / height;
  return line < lines() ? line : -1;
}

void CMyEditView::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  // A double click left of kMarginWidth falls in the symbol margin. It is handled here and never
  // reaches the kit, so no word is selected.
  if (event->button() == Qt::LeftButton && pos.x() < kMarginWidth) {
    ToggleBreakpointOnLine(LineAtY(pos.y()));  // does nothing while a run is in progress
    event->accept();
    return;
  }
  QsciScintilla::mouseDoubleClickEvent(event);
}

// --- commands ---

int CMyEditView::CaretLine() const {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  return line;
}

bool CMyEditView::CommandEnabled(int id) const {
  const bool writable = !isReadOnly();
  switch (id) {
    case cmd::kSaveFile:
    case cmd::kSaveFileAs: return true;
    case cmd::kUndo: return writable && isUndoAvailable();
    case cmd::kRedo: return writable && isRedoAvailable();
    case cmd::kCut: return writable && hasSelectedText();
    case cmd::kCopy: return hasSelectedText();
    case cmd::kPaste:
      // Paste also needs non-empty text on the system clipboard, beyond the kit's own check.
      return writable && SendScintilla(SCI_CANPASTE) != 0 &&
             !QApplication::clipboard()->text().isEmpty();
    case cmd::kSelectAll:
    case cmd::kFind: return length() > 0;
    case cmd::kFindNext:
    // Find Next and Find Previous need the text of an earlier search from the shared state.
    case cmd::kFindPrevious: return length() > 0 && !LastSearch().text.isEmpty();
    case cmd::kReplace: return writable && length() > 0;
    // Any command not listed here is disabled.
    default: return false;
  }
}

void CMyEditView::RunCommand(int id) {
  switch (id) {
    case cmd::kSaveFile: Save(); break;
    case cmd::kSaveFileAs: SaveAs(); break;
    case cmd::kUndo: undo(); break;
    case cmd::kRedo: redo(); break;
    case cmd::kCut: cut(); break;
    case cmd::kCopy: copy(); break;
    case cmd::kPaste: paste(); break;
    case cmd::kSelectAll: selectAll(); break;
    case cmd::kFind: {
      // The modal dialogs work on the shared last search, so their text carries over to Find Next
      // and to other editor windows.
      FindDialog dialog(*this, LastSearch(), this);
      dialog.exec();
      break;
    }
    case cmd::kReplace: {
      ReplaceDialog dialog(*this, LastSearch(), this);
      dialog.exec();
      break;
    }
    case cmd::kFindNext: FindNext(*this, LastSearch(), false); break;
    case cmd::kFindPrevious: FindNext(*this, LastSearch(), true); break;
    default: break;
  }
}

void CMyEditView::SetTabSize(int columns) {
  // Zero or negative widths are ignored, and the current width is kept.
  if (columns > 0) setTabWidth(columns);
}

// --- files ---

bool CMyEditView::SaveTo(const QString& path) {
  bool changed = false, switched = false;
  // The codec name is read before saving because Save may switch the document to UTF-8. The
  // message then names the encoding that could not hold the text.
  const QByteArray codec = doc_.encoding().codec;
  // On failure the error is reported, and the title, lexer and rebind steps are skipped.
  if (!doc_.Save(path, &changed, &switched)) {
    app().reporter().Message(kSaveFailed);
    return false;
  }
  if (switched)
    app().reporter().Message(
        QStringLiteral("Some characters have no code in %1: the file was saved as UTF-8.")
            .arg(QString::fromLatin1(codec))
            .toStdString());
  // When Save reports a change, the view is rebound through UM_RELOAD, so the module is looked up
  // again for the saved path.
  if (changed) PostUserMessage(this, UM_RELOAD);
  // The lexer is given the document type afresh, because saving under a new name can change it.
  lexer_->setDocumentType(doc_.DocumentType);
  UpdateTitle();
  viewport()->update();
  return true;
}

bool CMyEditView::Save() {
  // An untitled document goes through Save As.
  if (doc_.path().isEmpty()) return SaveAs();
  return SaveTo(doc_.path());
}

bool CMyEditView::SaveAs() {
  // The dialog opens in the current file's folder. An untitled document passes an empty folder.
  const QString dir = doc_.path().isEmpty() ? QString() : QFileInfo(doc_.path()).absolutePath();
  const QString path = app().file_dialogs().SaveFileName(this, QStringLiteral("Save As"),
                                                        QString::fromLatin1(kSourceFilter), dir);
  // An empty path means the dialog was cancelled: nothing is saved and false is returned.
  if (path.isEmpty()) return false;
  return SaveTo(path);
}

bool CMyEditView::SaveIfModified() {
  // Untitled documents are not saved here, and true lets the caller carry on.
  if (!doc_.IsModified() || doc_.path().isEmpty()) return true;
  return SaveTo(doc_.path());
}

// Listings never count as having unsaved changes.
bool CMyEditView::HasUnsavedChanges() const { return !doc_.IsListing() && doc_.IsModified(); }

bool CMyEditView::QueryClose(bool can_cancel) {
  if (!doc_.IsModified()) return true;
  const QString name =
      doc_.path().isEmpty() ? QStringLiteral("Untitled") : QFileInfo(doc_.path()).fileName();
  QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
  if (can_cancel) buttons |= QMessageBox::Cancel;
  QMessageBox box(QMessageBox::Question, QStringLiteral("tarx"),
                  QStringLiteral("Save changes to %1?").arg(name), buttons, this);
  box.setObjectName(QStringLiteral("SaveModified"));
  switch (box.exec()) {
    case QMessageBox::Yes:
      if (Save()) return true;
      // When the save fails, the close still goes ahead if cancelling was not offered.
      return !can_cancel;
    // Clearing the modified flag keeps later checks from asking again.
    case QMessageBox::No: setModified(false); return true;
    // Cancel, or closing the box, stops the close.
    default: return false;
  }
}

void CMyEditView::SetDebuggingMode(bool on) { doc_.SetDebuggingMode(on); }

void CMyEditView::Reload() {
  // The top line and the caret line are kept across the reload. The caret line is clamped to the
  // new line count and its column reset to 0.
  const int top = firstVisibleLine();
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  doc_.Reload(app().run.TargetStarted.load() != 0);
  setCursorPosition(std::min(line, std::max(0, lines() - 1)), 0);
  setFirstVisibleLine(top);
  // Marks are redrawn at once for the reloaded text.
  RefreshMargin(kRefreshBreakpointMarks);
  viewport()->update();
}

// --- placement: selection start (column, line), end (column, line), top line ---

std::array<int, 5> CMyEditView::PlacementExtras() const {
  int line_from = -1, index_from = -1, line_to = -1, index_to = -1;
  getSelection(&line_from, &index_from, &line_to, &index_to);
  if (line_from < 0) {
    getCursorPosition(&line_from, &index_from);
    line_to = line_from;
    index_to = index_from;
  }
  return {index_from, line_from, index_to, line_to, firstVisibleLine()};
}

void CMyEditView::ApplyPlacementExtras(const std::array<int, 5>& extras) {
  auto inside = [this](int column, int line) {
    // A column may equal the line's text length, which puts that end after the last character.
    return line >= 0 && line < lines() && column >= 0 && column <= text(line).size();
  };
  // A saved placement that does not fit the current text is ignored as a whole.
  if (!inside(extras[0], extras[1]) || !inside(extras[2], extras[3])) return;
  setSelection(extras[1], extras[0], extras[3], extras[2]);
  // The top line is applied only when it is inside the text.
  if (extras[4] >= 0 && extras[4] < lines()) setFirstVisibleLine(extras[4]);
}

// --- status bar ---

void CMyEditView::ShowLineColumn() {
  int line = 0, index = 0;
  getCursorPosition(&line, &index);
  if (QLabel* pane = frame_.lineColumnPane())
    pane->setText(QStringLiteral("Ln %1, Col %2").arg(line + 1).arg(index + 1));
}

void CMyEditView::ShowOverwrite() {
  // The OVR indicator is found by its object name and is enabled while overwrite mode is on.
  if (auto* label = frame_.findChild<QLabel*>(QStringLiteral("indicatorOVR")))
    label->setEnabled(overwriteMode());
}

void CMyEditView::focusInEvent(QFocusEvent* event) {
  QsciScintilla::focusInEvent(event);
  // A view that gains focus puts its own caret position and mode in the shared status panes.
  ShowLineColumn();
  ShowOverwrite();
}

void CMyEditView::focusOutEvent(QFocusEvent* event) {
  // Losing focus closes the tip and cancels any pending one.
  CloseTip();
  hover_timer_.stop();
  QsciScintilla::focusOutEvent(event);
}

void CMyEditView::keyPressEvent(QKeyEvent* event) {
  // Any key closes the tip first. The overwrite pane is updated after the kit has handled the key,
  // because Insert toggles overwrite mode.
  CloseTip();
  hover_timer_.stop();
  QsciScintilla::keyPressEvent(event);
  ShowOverwrite();
}

}  // namespace tarx
