// The peripheral window (CPeriperal in the CPerFrm frame, titled "Peripheral"): the control
// SFRs as a tree, one row per register (symbol, address, value, full name) with one child row per
// bit. The context menu's "Modify Value" changes a register or a single bit while the target is
// stopped.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

namespace tarx {

class CMainFrame;

struct PeripheralRegister {
  const char* symbol;
  int address;
  const char* name;
  const char* bit_names;  // eight names, bit 0 first, separated by commas
};

class PeripheralWindow : public QWidget {
 public:
  static constexpr int kModifyValue = 32808;

  explicit PeripheralWindow(CMainFrame& frame);

  // The registers a device family shows: family 0 all eleven, 1 the first ten, 2 and 3 eight.
  static int RegisterCount(int family);
  static const PeripheralRegister& Register(int index);

  QTreeWidget* tree() const { return tree_; }
  // The top-level row of a shown register, by symbol ("PSW"); null when not shown.
  QTreeWidgetItem* registerItem(const QString& symbol) const;
  // The context menu as it would open now (the caller owns it).
  QMenu* CreateContextMenu();
  // Command 32808 on the selected row.
  void ModifyValue();

  // UM_UPDATE_STATE: show the registers whose value changed.
  void Refresh();

  QSize sizeHint() const override;

 protected:
  bool event(QEvent* event) override;

 private:
  void BuildTree();
  void ShowValue(int index, uint8_t value);

  CMainFrame& frame_;
  QTreeWidget* tree_ = nullptr;
  int count_;
  std::vector<uint8_t> remembered_;
  std::vector<QTreeWidgetItem*> items_;
};

}  // namespace tarx
