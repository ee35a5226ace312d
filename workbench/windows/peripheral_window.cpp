/*
 * Shows the control SFRs as a tree, one top-level row per register with eight bit rows below it,
 * the register count set by the device family at construction. BuildTree reads each register's
 * byte from the machine image into remembered_ and fills the rows; Refresh, run when a state
 * message arrives, redraws only registers whose byte differs from the remembered one. remembered_,
 * items_ and kRegisters share one index, which every row also stores under kRegisterRole. Modify
 * Value edits a whole register through EditRegister or one bit through ModifyVariableDialog, then
 * broadcasts UM_UPDATE_STATE.
 */
#include "workbench/windows/peripheral_window.h"

#include <QHeaderView>
#include <QMenu>
#include <QPainter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>
#include <memory>

#include "image/value_descriptor.h"
#include "target/core/machine_state.h"
#include "workbench/dialogs/modify_variable_dialog.h"
#include "workbench/frame/custom_messages.h"
#include "project/window_restore_list.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/main_frame.h"
#include "workbench/frame/workbench_app.h"
#include "workbench/windows/register_edit.h"
#include "workbench/windows/state_view.h"

namespace tarx {

namespace {

// Ordered so that a shorter family keeps a prefix: eight registers end at P3, ten add P0 and P2,
// eleven add T2CON.
constexpr std::array<PeripheralRegister, 11> kRegisters = {{
    {"PSW", sfr::PSW, "Program Status Word", "P,-,OV,RS0,RS1,F0,AC,CY"},
    {"IP", sfr::IP, "Interrupt Priority Control", "PX0,PT0,PX1,PT1,PS,-,-,-"},
    {"IE", sfr::IE, "Interrupt Enable Control", "EX0,ET0,EX1,ET1,ES,-,-,EA"},
    {"SCON", sfr::SCON, "Serial Control", "RI,TI,RB8,TB8,REN,SM2,SM1,SM0"},
    {"TCON", sfr::TCON, "Timer/Counter Control", "IT0,IE0,IT1,IE1,TR0,TF0,TR1,TF1"},
    {"TMOD", sfr::TMOD, "Timer/Counter Mode Control",
     "TIMER0(M0),TIMER0(M1),TIMER0(C/T),TIMER0(GATE),TIMER1(M0),TIMER1(M1),TIMER1(C/T),"
     "TIMER1(GATE)"},
    {"P1", sfr::P1, "Port 1", "P1.0,P1.1,P1.2,P1.3,P1.4,P1.5,P1.6,P1.7"},
    {"P3", sfr::P3, "Port 3", "RXD,TXD,INT0,INT1,T0,T1,WR,RD"},
    {"P0", sfr::P0, "Port 0", "P0.0,P0.1,P0.2,P0.3,P0.4,P0.5,P0.6,P0.7"},
    {"P2", sfr::P2, "Port 2", "P2.0,P2.1,P2.2,P2.3,P2.4,P2.5,P2.6,P2.7"},
    {"T2CON", sfr::T2CON, "Timer/Counter 2 Control", "CP/RL2,C/T2,TR2,EXEN2,TLCK,RCLK,EXF2,TF2"},
}};

enum Column { kSymbol, kAddress, kValue, kName };

// The record each row carries: the register's address or the bit's address, the memory class
// (DATA for a register row, BIT for a bit row) and whether it is a bit row.
enum Role { kAddressRole = Qt::UserRole, kMemoryClassRole, kBitRole, kRegisterRole };

const QColor kSymbolColour(0, 0, 255);

// The row icons: a register (a byte of eight cells) and a single bit.
QIcon RowIcon(bool bit) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setPen(QColor(0, 0, 128));
  if (bit) {
    painter.setBrush(QColor(255, 255, 0));
    painter.drawRect(4, 4, 7, 7);
  } else {
    painter.setBrush(QColor(0, 128, 128));
    painter.drawRect(1, 4, 13, 7);
    painter.setPen(QColor(255, 255, 255));
    // Four white dividers, at x = 3, 6, 9 and 12, split the bar into cells.
    for (int x = 3; x < 14; x += 3) painter.drawLine(x, 6, x, 9);
  }
  return QIcon(pixmap);
}

// Two upper-case hex digits: 10 shows as 0x0A.
QString ValueText(uint8_t value) { return QString::asprintf("0x%02X", unsigned(value)); }

void CentreFirstColumns(QTreeWidgetItem* row) {
  for (int c = kSymbol; c <= kValue; ++c) row->setTextAlignment(c, Qt::AlignCenter);
}


// The Window menu opens this window through its document template.
const bool kRegistered = (RegisterStateView(kPeripheralWindow,
                                            [](CMainFrame& frame) -> QWidget* {
                                              return new PeripheralWindow(frame);
                                            }),
                          true);

}  // namespace

// Any family other than 0 and 1, negative ones included, shows eight registers.
int PeripheralWindow::RegisterCount(int family) {
  switch (family) {
    case 0: return 11;
    case 1: return 10;
    default: return 8;
  }
}

// Precondition: index lies in 0 to 10, the table's range.
const PeripheralRegister& PeripheralWindow::Register(int index) {
  return kRegisters[size_t(index)];
}

// The register count is taken once, from the device family when the window is built.
PeripheralWindow::PeripheralWindow(CMainFrame& frame)
    : frame_(frame), count_(RegisterCount(frame.app().cpu_params.family)) {
  setObjectName(QStringLiteral("CPeriperal"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  tree_ = new QTreeWidget(this);
  tree_->setObjectName(QStringLiteral("346"));
  tree_->setContextMenuPolicy(Qt::CustomContextMenu);
  tree_->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(tree_);
  // Some bit names (TMOD's "TIMER1(GATE)") are wider than the Symbol column: an unfolded
  // register widens it so that they can be read.
  connect(tree_, &QTreeWidget::itemExpanded, this, [this] {
    // sizeHintForColumn is called through QAbstractItemView, where it is public, and still reaches
    // QTreeView's override by virtual dispatch; the column only widens, and stays wide after a
    // collapse.
    const int needed = static_cast<QAbstractItemView*>(tree_)->sizeHintForColumn(kSymbol);
    if (needed > tree_->columnWidth(kSymbol)) tree_->setColumnWidth(kSymbol, needed);
  });
  connect(tree_, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    // The menu is deleted when exec returns and the unique_ptr goes out of scope.
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    menu->exec(tree_->viewport()->mapToGlobal(at));
  });
  BuildTree();
}

QSize PeripheralWindow::sizeHint() const { return QSize(440, 300); }

void PeripheralWindow::BuildTree() {
  const MachineState& machine = *frame_.app().machine;
  // The snapshot is taken before any row exists, so the first ShowValue calls show the image as it
  // is now.
  for (int i = 0; i < count_; ++i)
    remembered_.push_back(machine.InternalMemory[size_t(kRegisters[size_t(i)].address)]);

  tree_->setColumnCount(4);
  tree_->setHeaderLabels({QStringLiteral("Symbol"), QStringLiteral("Address"),
                          QStringLiteral("Value"), QStringLiteral("Name")});
  const int widths[] = {100, 60, 60, 200};
  for (int c = 0; c < 4; ++c) tree_->setColumnWidth(c, widths[c]);
  for (int c = kSymbol; c <= kValue; ++c)
    tree_->headerItem()->setTextAlignment(c, Qt::AlignCenter);
  const QIcon register_icon = RowIcon(false);
  const QIcon bit_icon = RowIcon(true);
  const QColor text = palette().color(QPalette::WindowText);

  for (int i = 0; i < count_; ++i) {
    const PeripheralRegister& reg = kRegisters[size_t(i)];
    auto* item = new QTreeWidgetItem(tree_);
    CentreFirstColumns(item);
    item->setIcon(kSymbol, register_icon);
    item->setText(kSymbol, QLatin1String(reg.symbol));
    item->setText(kAddress, QString::asprintf("%02XH", unsigned(reg.address)));
    item->setText(kName, QLatin1String(reg.name));
    item->setForeground(kSymbol, kSymbolColour);
    item->setForeground(kAddress, kSymbolColour);
    item->setForeground(kName, text);
    // A register row records its SFR address, the DATA class, a cleared bit flag and its table
    // index; ModifyValue reads these back.
    item->setData(kSymbol, kAddressRole, reg.address);
    item->setData(kSymbol, kMemoryClassRole, int(memclass::kData));
    item->setData(kSymbol, kBitRole, false);
    item->setData(kSymbol, kRegisterRole, i);
    const QStringList names = QString::fromLatin1(reg.bit_names).split(QLatin1Char(','));
    for (int bit = 0; bit < 8; ++bit) {
      auto* child = new QTreeWidgetItem(item);
      CentreFirstColumns(child);
      child->setIcon(kSymbol, bit_icon);
      // QStringList::value gives an empty name when the list has fewer than eight entries.
      child->setText(kSymbol, names.value(bit));
      child->setText(kAddress, QString::asprintf("%X", unsigned(bit)));
      child->setForeground(kSymbol, kSymbolColour);
      child->setForeground(kAddress, kSymbolColour);
      // A bit row's address is the register address plus the bit number; TMOD's rows use the same
      // formula and ModifyValue treats them apart.
      child->setData(kSymbol, kAddressRole, reg.address + bit);
      child->setData(kSymbol, kMemoryClassRole, int(memclass::kBit));
      child->setData(kSymbol, kBitRole, true);
      child->setData(kSymbol, kRegisterRole, i);
    }
    items_.push_back(item);
    ShowValue(i, remembered_[size_t(i)]);
  }
}

// Writes the register's hex value and each bit row's digit, bit b being (value >> b) & 1: 0xA5
// shows 1,0,1,0,0,1,0,1 from bit 0 to bit 7. Every row written is painted in kChangedValueColour.
void PeripheralWindow::ShowValue(int index, uint8_t value) {
  QTreeWidgetItem* item = items_[size_t(index)];
  item->setText(kValue, ValueText(value));
  item->setForeground(kValue, kChangedValueColour);
  for (int bit = 0; bit < 8 && bit < item->childCount(); ++bit) {
    QTreeWidgetItem* child = item->child(bit);
    child->setText(kValue, QLatin1String((value >> bit) & 1 ? "1" : "0"));
    child->setForeground(kValue, kChangedValueColour);
  }
}

// Linear search over the shown registers by the Symbol column's text.
QTreeWidgetItem* PeripheralWindow::registerItem(const QString& symbol) const {
  for (QTreeWidgetItem* item : items_)
    if (item->text(kSymbol) == symbol) return item;
  return nullptr;
}

void PeripheralWindow::Refresh() {
  const MachineState& machine = *frame_.app().machine;
  for (int i = 0; i < count_; ++i) {
    const uint8_t now = machine.InternalMemory[size_t(kRegisters[size_t(i)].address)];
    // Unchanged registers are skipped, so their rows keep their present text and colour.
    if (now == remembered_[size_t(i)]) continue;
    remembered_[size_t(i)] = now;
    ShowValue(i, now);
  }
}

QMenu* PeripheralWindow::CreateContextMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("POPPE"));
  QAction* modify = menu->addAction(QStringLiteral("Modify Value"));
  modify->setData(kModifyValue);
  // Enabled only while the target is idle and a row is both current and selected.
  modify->setEnabled(TargetIdle(frame_) && tree_->currentItem() != nullptr &&
                     tree_->currentItem()->isSelected());
  connect(modify, &QAction::triggered, this, [this] { ModifyValue(); });
  return menu;
}

void PeripheralWindow::ModifyValue() {
  QTreeWidgetItem* item = tree_->currentItem();
  // Repeats the menu's enabling conditions and does nothing when they fail.
  if (!item || !item->isSelected() || !TargetIdle(frame_)) return;
  CWorkbenchApp& app = frame_.app();
  const int address = item->data(kSymbol, kAddressRole).toInt();
  // A register row goes to EditRegister with its SFR address and symbol; only bit rows use the
  // dialog below.
  if (!item->data(kSymbol, kBitRole).toBool()) {
    EditRegister(frame_, address, item->text(kSymbol), this);
    return;
  }
  ModifyVariableDialog dialog(item->text(kSymbol), item->text(kValue), QStringLiteral("bit"),
                              basictype::kBit, memclass::kBit, address, *app.machine,
                              app.reporter(), this);
  const PeripheralRegister& reg =
      kRegisters[size_t(item->data(kSymbol, kRegisterRole).toInt())];
  if (reg.address == sfr::TMOD) {
    // TMOD is not bit-addressable: its rows' bit addresses would name bits of TCON and P1, so
    // the bit is changed in TMOD itself.
    MachineState& machine = *app.machine;
    // bit is the row's offset within TMOD and only bit 0 of the literal counts: for TIMER1(M1),
    // bit 5, the mask is 0x20, so with TMOD at 0x01 a 1 writes 0x21 and a 0 writes 0x01.
    const int bit = address - sfr::TMOD;
    dialog.setWriter([&machine, bit](const ValueDescriptor& literal) {
      const uint8_t old = machine.InternalMemory[sfr::TMOD];
      const uint8_t mask = uint8_t(1u << bit);
      return machine.WriteInternal(sfr::TMOD, false,
                                   (literal.intValue & 1) ? uint8_t(old | mask) : uint8_t(old & ~mask));
    });
  }
  // On acceptance every descendant of the frame, this window included, is told to update its
  // state.
  if (dialog.exec() == QDialog::Accepted) frame_.SendToDescendants(UM_UPDATE_STATE);
}

bool PeripheralWindow::event(QEvent* event) {
  // State messages go to HandleStateMessage with Refresh as the callback; everything else goes to
  // QWidget.
  if (HandleStateMessage(*this, event, [this](long long) { Refresh(); })) return true;
  return QWidget::event(event);
}

}  // namespace tarx
