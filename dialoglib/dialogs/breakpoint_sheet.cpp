/*
 * Edits a copy of the emulator settings and the two breakpoint lists, then hands both back through
 * settings() and lists() after OK. The lists are decoded from the map once, in the constructor.
 * The " Set" page shows one list at a time in a sorted list box and writes the box back into
 * lists_ when the kind is switched and when OK is pressed. The "Enable" and "Trigger" pages write
 * straight into work_ through references and pointers captured by their click handlers.
 */
#include "dialoglib/dialogs/breakpoint_sheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "dialoglib/dialogs/dialog_look.h"

namespace tarx {

namespace {

// The page numbers are the dialog numbers that DialogText is keyed by, so each page's texts are
// looked up under its own number.
constexpr int kListPage = 131;
constexpr int kEnablePage = 132;
constexpr int kTriggerPage = 133;

}  // namespace

QString BreakpointSheet::Text(int dialog, const char* english) const {
  return QString::fromUtf8(DialogText(language_, dialog, english));
}

BreakpointSheet::BreakpointSheet(const EmulatorSettings& settings, const uint8_t* map,
                                 bool chinese_caption, DialogLanguage language, QWidget* parent)
    : QDialog(parent), language_(language), work_(settings), lists_(BreakpointListsFromMap(map)) {
  setObjectName(QStringLiteral("Dlg_SetBreakPoint"));
  // The caption language follows chinese_caption, separately from the page texts' language.
  setWindowTitle(chinese_caption ? QString::fromUtf8("设置中断") : QStringLiteral("Set Break"));
  setFont(DialogQFont(language));

  pages_ = new QTabWidget(this);
  pages_->addTab(MakeListPage(), Text(kListPage, " Set"));
  pages_->addTab(MakeEnablePage(), Text(kEnablePage, "Enable"));
  pages_->addTab(MakeTriggerPage(), Text(kTriggerPage, "Trigger Mode(External Break)"));

  // The sheet's buttons are the system's own, not those of a page.
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("IDOK"));
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("IDCANCEL"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addWidget(buttons);
}

// --- " Set" ---

QWidget* BreakpointSheet::MakeListPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("d131"));
  auto* grid = new QGridLayout(page);

  auto* choose = new QGroupBox(Text(kListPage, " Choose(Breakpoint): "), page);
  auto* choose_layout = new QVBoxLayout(choose);
  program_radio_ = new QRadioButton(Text(kListPage, "Program"), choose);
  program_radio_->setObjectName(QStringLiteral("c1007"));
  xdata_radio_ = new QRadioButton(Text(kListPage, "Read/Write XData"), choose);
  xdata_radio_->setObjectName(QStringLiteral("c1008"));
  auto* group = new QButtonGroup(choose);
  for (QRadioButton* radio : {program_radio_, xdata_radio_}) {
    group->addButton(radio);
    choose_layout->addWidget(radio);
  }
  grid->addWidget(choose, 0, 0, 1, 2);

  grid->addWidget(new QLabel(Text(kListPage, "Breakpoint:"), page), 1, 0);
  list_box_ = new QListWidget(page);
  list_box_->setObjectName(QStringLiteral("c1009"));
  // Sorting by text gives numeric order, because every entry is "0x" plus four uppercase hex
  // digits: "0x00FF" sorts before "0x0100", and digits sort before A–F. StoreShownList therefore
  // writes the lists back in ascending order.
  list_box_->setSortingEnabled(true);
  list_box_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_box_->setMinimumHeight(150);
  grid->addWidget(list_box_, 2, 0, 4, 1);

  grid->addWidget(new QLabel(Text(kListPage, "Offset:"), page), 1, 1);
  offset_ = new QLineEdit(page);
  offset_->setObjectName(QStringLiteral("c1010"));
  grid->addWidget(offset_, 2, 1);
  auto* add = new QPushButton(Text(kListPage, "Add"), page);
  add->setObjectName(QStringLiteral("c1004"));
  add->setAutoDefault(false);
  auto* remove = new QPushButton(Text(kListPage, "Remove"), page);
  remove->setObjectName(QStringLiteral("c1012"));
  remove->setAutoDefault(false);
  grid->addWidget(add, 3, 1);
  grid->addWidget(remove, 4, 1);
  grid->setRowStretch(5, 1);

  connect(add, &QPushButton::clicked, this, [this] { AddTypedAddress(); });
  connect(remove, &QPushButton::clicked, this, [this] { RemoveSelected(); });
  connect(list_box_, &QListWidget::itemDoubleClicked, this, [this] { RemoveSelected(); });
  connect(program_radio_, &QRadioButton::clicked, this, [this] { ShowList(false); });
  connect(xdata_radio_, &QRadioButton::clicked, this, [this] { ShowList(true); });

  // setChecked does not emit clicked, so ShowList is not called here. showing_xdata_ starts false,
  // which matches the program list that FillListBox shows.
  program_radio_->setChecked(true);
  FillListBox();
  return page;
}

// The list shown is the one showing_xdata_ selects; the list box is cleared first, so entries are
// never added twice.
void BreakpointSheet::FillListBox() {
  list_box_->clear();
  for (int32_t address : showing_xdata_ ? lists_.xdata : lists_.program)
    list_box_->addItem(QString::fromStdString(BreakpointAddressText(address)));
}

// Each entry is parsed back from its "0x%04X" text, so "0x1234" returns as 1234H. This replaces
// the whole list with what the box holds.
void BreakpointSheet::StoreShownList() {
  std::vector<int32_t>& list = showing_xdata_ ? lists_.xdata : lists_.program;
  list.clear();
  for (int i = 0; i < list_box_->count(); ++i)
    list.push_back(BreakpointAddressOfText(list_box_->item(i)->text().toStdString()));
}

void BreakpointSheet::ShowList(bool xdata) {
  // Clicking the kind already shown only re-checks its radio button; the box keeps its edits and
  // nothing is stored or refilled.
  if (xdata == showing_xdata_) {
    (xdata ? xdata_radio_ : program_radio_)->setChecked(true);
    return;
  }
  // The box must be stored while showing_xdata_ still names the list it shows; flipping the flag
  // first would write the box into the other kind's list.
  StoreShownList();
  showing_xdata_ = xdata;
  (xdata ? xdata_radio_ : program_radio_)->setChecked(true);
  FillListBox();
}

void BreakpointSheet::AddTypedAddress() {
  // The typed text goes through parse and format, so different spellings of one address give the
  // same entry: "1234" and "0x1234" both become "0x1234", and "12H" becomes "0x0120". The
  // exact-match check then blocks duplicates.
  const QString text = QString::fromStdString(
      BreakpointAddressText(BreakpointAddressOfText(offset_->text().toStdString())));
  if (list_box_->findItems(text, Qt::MatchExactly).isEmpty()) list_box_->addItem(text);
}

void BreakpointSheet::RemoveSelected() {
  QListWidgetItem* item = list_box_->currentItem();
  // An item that is current but not selected is not removed. After clearSelection, a second Remove
  // does nothing until the user picks an entry again.
  if (!item || !item->isSelected()) return;
  delete list_box_->takeItem(list_box_->row(item));
  // As after a list box deletion: no entry is selected until the user picks one.
  list_box_->clearSelection();
}

void BreakpointSheet::accept() {
  // Only the shown list can hold unsaved edits, because the other list was stored when the kind
  // was last switched.
  StoreShownList();
  QDialog::accept();
}

// --- "Enable" ---

QWidget* BreakpointSheet::MakeEnablePage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("d132"));
  auto* layout = new QVBoxLayout(page);
  // field refers to a member of work_, which lives as long as the sheet and its check boxes. Each
  // click flips the field between 0 and 1 and re-syncs the box, so a stored 2 shows checked and
  // the first click turns it to 0.
  auto check = [this](QGroupBox* box, const char* text, int id, int32_t& field) {
    auto* check_box = new QCheckBox(Text(kEnablePage, text), box);
    check_box->setObjectName(QStringLiteral("c%1").arg(id));
    check_box->setChecked(field != 0);
    box->layout()->addWidget(check_box);
    connect(check_box, &QCheckBox::clicked, this, [check_box, &field] {
      field = field ? 0 : 1;
      check_box->setChecked(field != 0);
    });
  };
  auto* enable = new QGroupBox(Text(kEnablePage, "Enable"), page);
  new QVBoxLayout(enable);
  check(enable, "Program Breakpoint", 1014, work_.programBreakEnabled);
  check(enable, "External Break", 1013, work_.externalBreakEnabled);
  check(enable, "Read XData Breakpoint", 1015, work_.readXdataBreakEnabled);
  check(enable, "Write XData Breakpoint", 1016, work_.writeXdataBreakEnabled);
  auto* remove_all = new QGroupBox(Text(kEnablePage, "When removeall,remove all"), page);
  new QVBoxLayout(remove_all);
  check(remove_all, "Program Breakpoint", 1017, work_.removeAllProgram);
  check(remove_all, "Read/Write XData Breakpoint", 1018, work_.removeAllXdata);
  layout->addWidget(enable);
  layout->addWidget(remove_all);
  layout->addStretch(1);
  return page;
}

// --- "Trigger Mode(External Break)" ---

QWidget* BreakpointSheet::MakeTriggerPage() {
  auto* page = new QWidget(this);
  page->setObjectName(QStringLiteral("d133"));
  auto* grid = new QGridLayout(page);
  struct Probe {
    const char* title;
    int rising_id, falling_id;
    int32_t* field;
  };
  // The pointers into work_ stay valid while the sheet lives. The two ids of a probe are not
  // consecutive; Probe2, for example, is rising 1028 and falling 1025.
  const Probe probes[] = {{" Probe1: ", 1023, 1024, &work_.probe1Rising},
                          {" Probe2: ", 1028, 1025, &work_.probe2Rising},
                          {" Probe3: ", 1029, 1026, &work_.probe3Rising},
                          {" Probe4: ", 1030, 1027, &work_.probe4Rising}};
  int n = 0;
  for (const Probe& probe : probes) {
    auto* box = new QGroupBox(Text(kTriggerPage, probe.title), page);
    auto* box_layout = new QVBoxLayout(box);
    auto* rising = new QRadioButton(Text(kTriggerPage, "Rising Edge"), box);
    rising->setObjectName(QStringLiteral("c%1").arg(probe.rising_id));
    auto* falling = new QRadioButton(Text(kTriggerPage, "Falling Edge"), box);
    falling->setObjectName(QStringLiteral("c%1").arg(probe.falling_id));
    auto* group = new QButtonGroup(box);
    group->addButton(rising);
    group->addButton(falling);
    box_layout->addWidget(rising);
    box_layout->addWidget(falling);
    int32_t* field = probe.field;
    // A nonzero field shows Rising Edge and zero shows Falling Edge; each click stores 1 or 0 and
    // then re-shows.
    auto show = [rising, falling, field] { (*field ? rising : falling)->setChecked(true); };
    show();
    connect(rising, &QRadioButton::clicked, this, [field, show] { *field = 1; show(); });
    connect(falling, &QRadioButton::clicked, this, [field, show] { *field = 0; show(); });
    // The four probe boxes fill a 2×2 grid row by row: n = 0, 1, 2, 3 go to (0,0), (0,1), (1,0),
    // (1,1). Row 2 takes the spare height.
    grid->addWidget(box, n / 2, n % 2);
    ++n;
  }
  grid->setRowStretch(2, 1);
  return page;
}

}  // namespace tarx
