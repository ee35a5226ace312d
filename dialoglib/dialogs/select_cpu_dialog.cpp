/*
 * Builds the device chooser: a list filled from kCpuNames and four labels that show the selected
 * device's memory bounds, read from GetCpuParams. chosen_ starts at -1, is preset from `index`
 * when that index is in range, and afterwards follows the list's selection rather than its current
 * item.
 */
#include "dialoglib/dialogs/select_cpu_dialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <cstring>

#include "dialoglib/cpu_table.h"
#include "dialoglib/dialogs/dialog_look.h"

namespace tarx {

namespace {

constexpr int kDialog = 134;
// Caps the list even if the table has no "$" entry within the first 20 names.
constexpr int kMaxListEntries = 20;

QString Hex(const char* format, int32_t value) {
  // The cast to unsigned matches %X; e.g. 0x7F with "0x%02X" gives "0x7F".
  return QString::asprintf(format, unsigned(value));
}

}  // namespace

QString SelectCpuDialog::Text(const char* english) const {
  return QString::fromUtf8(DialogText(language_, kDialog, english));
}

SelectCpuDialog::SelectCpuDialog(int32_t index, DialogLanguage language, QWidget* parent)
    : QDialog(parent), language_(language) {
  setObjectName(QStringLiteral("SelectCPU"));
  setWindowTitle(Text("Select CPU"));
  setFont(DialogQFont(language));

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(QStringLiteral("CPU:"), this), 0, 0);
  list_ = new QListWidget(this);
  list_->setObjectName(QStringLiteral("c1027"));
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setMinimumSize(120, 250);
  grid->addWidget(list_, 1, 0, 5, 1);

  // The labels start with the template's texts; showing a device overwrites them at once.
  auto add_value = [&](int row, const char* caption, int id, const char* initial) {
    grid->addWidget(new QLabel(Text(caption), this), row, 1);
    auto* value = new QLabel(QString::fromLatin1(initial), this);
    value->setObjectName(QStringLiteral("c%1").arg(id));
    value->setMinimumWidth(60);
    grid->addWidget(value, row, 2);
    return value;
  };
  // These template texts remain when no device is preselected or GetCpuParams fails.
  internal_ram_ = add_value(1, "Internal Ram:", 1029, "128");
  on_chip_rom_ = add_value(2, "On Chip Rom:", 1031, "0x0000");
  xdata_ = add_value(3, "XData:", 1030, "0xFFFF");
  program_memory_ = add_value(4, "Program Memory:", 1026, "0xFFFF");

  QDialogButtonBox* buttons = MakeOkCancelButtons(this, language, kDialog);
  grid->addWidget(buttons, 6, 0, 1, 3);

  for (int i = 0; i < kMaxListEntries && std::strcmp(kCpuNames[i], "$") != 0; ++i)
    list_->addItem(QString::fromLatin1(kCpuNames[i]));
  // An out-of-range index leaves chosen_ at -1 and selects nothing. The handler is connected only
  // afterwards, so ShowValues is called directly here.
  if (index >= 0 && index < list_->count()) {
    chosen_ = index;
    list_->setCurrentRow(index);
    ShowValues(index);
  }
  // The selection, not the focus frame (which the list puts on its first entry when it gains
  // the focus), is the choice.
  connect(list_, &QListWidget::itemSelectionChanged, this, [this] {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // An emptied selection keeps the previous chosen_.
    if (selected.isEmpty()) return;
    chosen_ = list_->row(selected.front());
    ShowValues(chosen_);
  });
}

void SelectCpuDialog::ShowValues(int32_t index) {
  CpuParams params;
  // An unknown index leaves the labels as they were.
  if (!GetCpuParams(params, index)) return;
  // Internal RAM is shown with two digits and the other bounds with four; e.g. 255 gives "0xFF".
  internal_ram_->setText(Hex("0x%02X", params.internalRamLast));
  on_chip_rom_->setText(Hex("0x%04X", params.onChipRomLast));
  xdata_->setText(Hex("0x%04X", params.xdataLast));
  program_memory_->setText(Hex("0x%04X", params.programLast));
}

}  // namespace tarx
