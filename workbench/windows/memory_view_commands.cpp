// MemoryView: editing bytes, Locate, Search, Fill, the XDATA breakpoint toggle and the
// right-button menu.
#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dialoglib/export_table.h"
#include "dialoglib/library_loader.h"
#include "target/pod/pod_station.h"
#include "workbench/dialogs/fill_memory_dialog.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/dialog_library_exports.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/run_wiring.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/memory_row_text.h"
#include "workbench/windows/memory_view.h"

namespace tarx {

// Broadcasts UM_UPDATE_STATE through the main frame's descendants so the other state windows
// redraw.
void MemoryView::SendUpdateState() { frame_.SendToDescendants(UM_UPDATE_STATE); }

// Writes a byte at the caret and reports whether it was kept. Online, the pod's read-back replaces
// the typed value before the image is written, and a failed pod edit returns false with the image
// untouched. For the image write, XDATA addresses are cut to 16 bits and internal ones to 8 bits
// before IndirectIndex.
bool MemoryView::EditByte(uint8_t value) {
  const int address = caret_.cursor;
  if (Online()) {
    // The pod takes the byte first; what it reads back is what the memory holds.
    PodProtocol& pod = app_.pod_station->protocol();
    const std::optional<uint8_t> kept =
        space_ == MemorySpace::kXdata
            ? pod.EditXdataByte(address, value)
            : pod.EditInternalByte(MachineState::IndirectIndex(address), value);
    if (!kept) return false;
    value = *kept;
  }
  MachineState& m = *app_.machine;
  if (space_ == MemorySpace::kXdata)
    m.XdataMemory[address & 0xFFFF] = value;
  else
    m.InternalMemory[MachineState::IndirectIndex(address & 0xFF)] = value;
  return true;
}

bool MemoryView::TypeCharacter(QChar c) {
  // Refused without a caret, while the target is not idle, or in code memory; a refusal leaves the
  // caret where it was.
  if (caret_.Empty() || !Idle() || space_ == MemorySpace::kCode) return false;
  uint8_t value;
  if (caret_.asciiMode) {
    // ASCII mode takes characters 0x20 to 0xFF as their own code and refuses controls and anything
    // beyond Latin-1.
    if (c.unicode() < 0x20 || c.unicode() > 0xFF) return false;
    value = uint8_t(c.unicode());
  } else {
    const ushort u = QChar(c).toUpper().unicode();
    int digit;
    if (u >= '0' && u <= '9') digit = u - '0';
    else if (u >= 'A' && u <= 'F') digit = u - 'A' + 10;
    else return false;
    // Only the nibble under the caret changes: with 0x3C stored, typing 'A' gives 0xAC in the high
    // nibble and 0x3A in the low one.
    const uint8_t old = ByteAt(caret_.cursor);
    value = caret_.highNibble ? uint8_t((digit << 4) | (old & 0x0F))
                              : uint8_t((old & 0xF0) | digit);
  }
  if (!EditByte(value)) return false;
  caret_.Right();
  AfterCaretMove();
  SendUpdateState();
  return true;
}

// Asks the dialog library's locate entry for an address, starting from the last one given; a zero
// result changes nothing.
void MemoryView::Locate() {
  auto locate = app_.library ? app_.library->Get<DataLocateFunction>(ordinal::DataLocate) : nullptr;
  if (!locate) return;
  int32_t address = locate_address_;
  if (locate(&address) == 0) return;
  locate_address_ = address;
  GoTo(address);
}

void MemoryView::Search() {
  auto search = app_.library ? app_.library->Get<DataSearchFunction>(ordinal::DataSearch) : nullptr;
  if (!search) return;
  char text[36];
  std::memcpy(text, search_text_.c_str(), search_text_.size() + 1);
  if (search(text) == 0) return;
  // Cuts the returned pattern at 32 characters before it is remembered; an empty result is
  // remembered too but starts no search.
  text[32] = '\0';
  search_text_ = text;
  if (!search_text_.empty()) SearchFrom(search_text_, 0);
}

void MemoryView::SearchNext() {
  // Starts one past the caret, so the match the caret sits on is not found again.
  if (!search_text_.empty()) SearchFrom(search_text_, caret_.cursor + 1);
}

// Returns whether the pattern was found; a hit becomes the caret through GoTo, and a miss reports
// kSearchNotFound and leaves the view as it was.
bool MemoryView::SearchFrom(const std::string& pattern, int from) {
  if (caret_.Empty()) return false;
  int hit;
  if (space_ == MemorySpace::kInternalRam) {
    // Over a copy laid out like the view: 00H-7FH, then the upper RAM at 80H-FFH.
    uint8_t ram[256];
    for (int a = 0; a < 256; ++a) ram[a] = ByteAt(a);
    hit = FindMemoryPattern(ram, std::min(caret_.size, 256), pattern, from);
  } else {
    if (space_ == MemorySpace::kXdata) {
      // The whole memory is searched: pages not read from the pod yet are read now.
      QApplication::setOverrideCursor(Qt::WaitCursor);
      // The last page is (size - 1) / kXdataPageSize, so a part-filled last page is read too; only
      // pages whose valid flag has bit 0 clear are fetched.
      for (int page = 0; page <= (caret_.size - 1) / kXdataPageSize; ++page)
        if (!(app_.machine->XdataPageValid[page] & 1))
          app_.machine->ReadXdata(page * kXdataPageSize);
      QApplication::restoreOverrideCursor();
    }
    const uint8_t* memory = space_ == MemorySpace::kCode ? app_.machine->CodeMemory.data()
                                                         : app_.machine->XdataMemory.data();
    hit = FindMemoryPattern(memory, caret_.size, pattern, from);
  }
  if (hit < 0) {
    app_.reporter().Message(kSearchNotFound);
    return false;
  }
  GoTo(hit);
  return true;
}

void MemoryView::ToggleXdataBreak() {
  // Acts only in the XDATA view with a caret, an idle target and run wiring present.
  if (space_ != MemorySpace::kXdata || caret_.Empty() || !Idle() || !app_.run_wiring()) return;
  app_.run_wiring()->breakpoints().ToggleXdataBreak(caret_.cursor);
  viewport()->update();
}

void MemoryView::Fill() {
  FillMemoryDialog dialog(this);
  if (dialog.exec() != QDialog::Accepted) return;
  FillRange(dialog.start_address(), dialog.end_address(), dialog.fill_data());
}

void MemoryView::FillRange(int start, int end, int value) {
  if (caret_.Empty() || !Idle() || space_ == MemorySpace::kCode) return;
  // The range is clamped to the view: start -5 and end 0x12345 in a 0x10000-byte view fill 0 to
  // 0xFFFF; a range lying wholly above the view ends with start > end and fills nothing.
  start = std::max(start, 0);
  end = std::min(end, caret_.size - 1);
  if (start > end) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  MachineState& m = *app_.machine;
  if (space_ == MemorySpace::kInternalRam) {
    // Through a stopped pod (the machine state's write path), then into the image.
    for (int a = start; a <= end; ++a) m.WriteInternal(a, true, uint8_t(value));
  } else if (app_.pod_station) {
    // With a pod, XDATA is filled by one pod command over the whole range; without one, the image
    // is filled directly. On every path only the value's low byte is used, so 0x1FF fills with
    // 0xFF.
    app_.pod_station->protocol().FillXdata(start, end, uint8_t(value));
  } else {
    std::fill(m.XdataMemory.begin() + start, m.XdataMemory.begin() + end + 1, uint8_t(value));
  }
  QApplication::restoreOverrideCursor();
  viewport()->update();
  SendUpdateState();  // registers, variables and the other memory window show the same bytes
}

QMenu* MemoryView::CreateContextMenu(QWidget* parent) {
  if (!Idle()) return nullptr;
  auto* menu = new QMenu(parent);
  menu->setObjectName(QStringLiteral("Pop_DataView"));
  // Each action carries its command id as data; its handler is connected with the menu as context,
  // so the connection ends with the menu.
  auto add = [menu](int id, const QString& text, std::function<void()> act) {
    QAction* action = menu->addAction(text);
    action->setData(id);
    QObject::connect(action, &QAction::triggered, menu, std::move(act));
    return action;
  };
  add(memory_cmd::kLocate, QStringLiteral("Locate"), [this] { Locate(); });
  add(memory_cmd::kSearch, QStringLiteral("Search"), [this] { Search(); });
  add(memory_cmd::kSearchNext, QStringLiteral("Search Next"), [this] { SearchNext(); })
      ->setEnabled(!search_text_.empty());
  // The code view stops after the three search entries, with no breakpoint, refresh or fill entry.
  if (space_ == MemorySpace::kCode) return menu;
  if (space_ == MemorySpace::kXdata) {
    menu->addSeparator();
    char label[48];
    // The label names the caret address and whether a break is already there, e.g. "Set Break
    // at:(XData)0x1234"; the longest form fits the 48-byte buffer.
    std::snprintf(label, sizeof label, "%s(XData)0x%04X",
                  app_.breakpoints->XdataBreakAt(caret_.cursor) ? "Remove Break at:"
                                                                : "Set Break at:",
                  unsigned(caret_.cursor & 0xFFFF));
    add(memory_cmd::kXdataBreak, QString::fromLatin1(label), [this] { ToggleXdataBreak(); })
        ->setEnabled(!caret_.Empty());
    menu->addSeparator();
    // The frame's command states are refreshed first, so Refresh XData copies a current enabled
    // state.
    frame_.UpdateCommands();
    QAction* refresh = add(memory_cmd::kRefreshXdata, QStringLiteral("Refresh XData"),
                           [this] { frame_.Execute(cmd::kRefreshXdata); });
    QAction* frame_refresh = frame_.action(cmd::kRefreshXdata);
    refresh->setEnabled(frame_refresh && frame_refresh->isEnabled() &&
                        app_.core_commands.count(cmd::kRefreshXdata));
  }
  menu->addSeparator();
  add(memory_cmd::kFill, QStringLiteral("Fill"), [this] { Fill(); })
      ->setEnabled(!caret_.Empty());
  return menu;
}

}  // namespace tarx
