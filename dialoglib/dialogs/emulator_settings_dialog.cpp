/*
 * Builds a modal dialog that edits a private copy (work_) of the emulator options: the clock
 * source and its divider, where external ROM and RAM sit, and whether P3.6 and P3.7 act as /WR and
 * /RD. Each click runs a small lambda that changes work_ and then calls Refresh. Refresh first
 * enforces the dependencies between the options and then rewrites every control from work_. The
 * clock list is rebuilt on each refresh, so its selection is read back separately on row change
 * and on focus-out. refreshing_ keeps Refresh's own list changes from being read back.
 */
#include "dialoglib/dialogs/emulator_settings_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cstring>

#include "dialoglib/dialogs/dialog_look.h"

namespace tarx {

namespace {

// Key passed to DialogText and MakeOkCancelButtons for every text of this dialog.
constexpr int kDialog = 140;
// Row 2 of either list, so "10MHz(OSC/4)" or "OSC/4". RestoreDefaults uses it instead of the
// struct's own default.
constexpr int kDefaultClockIndex = 2;

// The clock list texts by clockIndex, each list closed by "$".
constexpr const char* kEmulatorClocks[] = {"40MHz(OSC)", "20MHz(OSC/2)", "10MHz(OSC/4)",
                                           "5MHz(OSC/8)", "$"};
// Both lists have four rows, so a clockIndex kept across a source switch lands on the same divider
// row. The "$" entry is what stops Refresh's fill loop.
constexpr const char* kTargetClocks[] = {"OSC", "OSC/2", "OSC/4", "OSC/8", "$"};

// Names each control "c" plus its id, e.g. 1012 gives "c1012", so it can be found by name.
QRadioButton* Radio(const QString& text, int id, QWidget* parent) {
  auto* radio = new QRadioButton(text, parent);
  radio->setObjectName(QStringLiteral("c%1").arg(id));
  return radio;
}

// A group box holding two radio buttons that exclude each other.
QGroupBox* RadioPair(const QString& title, QRadioButton* first, QRadioButton* second,
                     QWidget* parent) {
  auto* box = new QGroupBox(title, parent);
  auto* layout = new QVBoxLayout(box);
  // A QButtonGroup is exclusive by default, so checking one radio unchecks the other. Parenting
  // the group to the box ties its lifetime to the box.
  auto* group = new QButtonGroup(box);
  for (QRadioButton* radio : {first, second}) {
    // The radios were created under the dialog and are moved into the box here.
    radio->setParent(box);
    group->addButton(radio);
    layout->addWidget(radio);
  }
  return box;
}

}  // namespace

QString EmulatorSettingsDialog::Text(const char* english) const {
  return QString::fromUtf8(DialogText(language_, kDialog, english));
}

EmulatorSettingsDialog::EmulatorSettingsDialog(const EmulatorSettings& settings,
                                               bool bus_available, DialogLanguage language,
                                               QWidget* parent)
    : QDialog(parent), language_(language), bus_available_(bus_available), work_(settings) {
  setObjectName(QStringLiteral("dllSetEmulator"));
  setWindowTitle(Text("Set Emulater"));
  setFont(DialogQFont(language));

  clock_list_ = new QListWidget(this);
  clock_list_->setObjectName(QStringLiteral("c1009"));
  clock_list_->setSelectionMode(QAbstractItemView::SingleSelection);
  clock_list_->setFixedHeight(76);
  // Lets eventFilter see the list losing focus.
  clock_list_->installEventFilter(this);
  clock_emulator_ = Radio(Text("Emulator"), 1012, this);
  clock_target_ = Radio(Text("Target"), 1010, this);
  auto* clock_box = new QGroupBox(Text(" Clock "), this);
  auto* clock_layout = new QGridLayout(clock_box);
  auto* clock_group = new QButtonGroup(clock_box);
  // The clock radios are not built with RadioPair because the list must span their two grid rows
  // beside them.
  for (QRadioButton* radio : {clock_emulator_, clock_target_}) {
    radio->setParent(clock_box);
    clock_group->addButton(radio);
  }
  clock_layout->addWidget(clock_list_, 0, 0, 2, 1);
  clock_layout->addWidget(clock_emulator_, 0, 1);
  clock_layout->addWidget(clock_target_, 1, 1);

  rom_emulator_ = Radio(Text("Emulator"), 1011, this);
  rom_target_ = Radio(Text("Target"), 1014, this);
  ram_emulator_ = Radio(Text("Emulator"), 1013, this);
  ram_target_ = Radio(Text("Target"), 1015, this);
  QGroupBox* rom_box = RadioPair(Text("External Rom"), rom_emulator_, rom_target_, this);
  QGroupBox* ram_box = RadioPair(Text("External Ram"), ram_emulator_, ram_target_, this);

  auto* io_box = new QGroupBox(Text("Set I/O"), this);
  auto* io_layout = new QVBoxLayout(io_box);
  p36_ = new QCheckBox(Text("Using P3.6 as /WR"), io_box);
  p36_->setObjectName(QStringLiteral("c1016"));
  p37_ = new QCheckBox(Text("Using P3.7 as /RD"), io_box);
  p37_->setObjectName(QStringLiteral("c1017"));
  io_layout->addWidget(p36_);
  io_layout->addWidget(p37_);

  auto* defaults = new QPushButton(Text("Default"), this);
  defaults->setObjectName(QStringLiteral("c1018"));
  // Without this the Default button could take the Enter key away from OK.
  defaults->setAutoDefault(false);
  QDialogButtonBox* buttons = MakeOkCancelButtons(this, language, kDialog);
  buttons->addButton(defaults, QDialogButtonBox::ResetRole);

  auto* grid = new QGridLayout(this);
  grid->addWidget(clock_box, 0, 0, 1, 2);
  grid->addWidget(rom_box, 1, 0);
  grid->addWidget(ram_box, 1, 1);
  grid->addWidget(io_box, 2, 0, 1, 2);
  grid->addWidget(buttons, 3, 0, 1, 2);

  // Generic helper: `change` is captured by value and applied to work_ on each click, and Refresh
  // then re-derives every control from the result.
  auto on_click = [this](QAbstractButton* button, auto change) {
    connect(button, &QAbstractButton::clicked, this, [this, change] {
      change(work_);
      Refresh();
    });
  };
  on_click(clock_emulator_, [](EmulatorSettings& s) { s.clockFromTarget = 0; });
  on_click(clock_target_, [](EmulatorSettings& s) { s.clockFromTarget = 1; });
  on_click(rom_emulator_, [](EmulatorSettings& s) { s.extRomOnTarget = 0; });
  on_click(rom_target_, [](EmulatorSettings& s) { s.extRomOnTarget = 1; });
  on_click(ram_emulator_, [](EmulatorSettings& s) { s.extRamOnTarget = 0; });
  on_click(ram_target_, [](EmulatorSettings& s) { s.extRamOnTarget = 1; });
  // Toggles the stored flag instead of reading the checkbox. This stays in step only because
  // Refresh sets the checkbox from work_ right after.
  on_click(p36_, [](EmulatorSettings& s) { s.p36AsWr = !s.p36AsWr; });
  on_click(p37_, [](EmulatorSettings& s) { s.p37AsRd = !s.p37AsRd; });
  connect(defaults, &QPushButton::clicked, this, [this] { RestoreDefaults(); });
  // What the list shows selected is what OK returns, also when OK is reached with the Enter key
  // while the list still has the focus.
  connect(clock_list_, &QListWidget::currentRowChanged, this, [this] {
    // clear() and setCurrentRow() inside Refresh emit currentRowChanged; the guard keeps those
    // programmatic changes out of work_.
    if (!refreshing_) TakeClockIndex();
  });

  // Applies the rules to the incoming copy before the first show.
  Refresh();
}

bool EmulatorSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
  // The event is only observed, not consumed, so the list still handles its own focus change.
  if (watched == clock_list_ && event->type() == QEvent::FocusOut) TakeClockIndex();
  return QDialog::eventFilter(watched, event);
}

void EmulatorSettingsDialog::TakeClockIndex() {
  const int row = clock_list_->currentRow();
  // Row -1 (nothing current) keeps the previous clockIndex.
  if (row >= 0) work_.clockIndex = row;
}

void EmulatorSettingsDialog::RestoreDefaults() {
  // A default-constructed struct supplies the defaults. Only the six fields this dialog shows are
  // reset; every other field of work_ keeps its value.
  const EmulatorSettings defaults;
  work_.extRamOnTarget = defaults.extRamOnTarget;
  work_.extRomOnTarget = defaults.extRomOnTarget;
  work_.clockFromTarget = defaults.clockFromTarget;
  work_.clockIndex = kDefaultClockIndex;
  work_.p36AsWr = defaults.p36AsWr;
  work_.p37AsRd = defaults.p37AsRd;
  Refresh();
}

void EmulatorSettingsDialog::Refresh() {
  refreshing_ = true;
  // No bus: both I/O options are forced off, RAM to the target and ROM to the emulator, and these
  // values then drive the controls below.
  if (!bus_available_) {
    work_.p36AsWr = 0;
    work_.p37AsRd = 0;
    work_.extRamOnTarget = 1;
    work_.extRomOnTarget = 0;
  }
  p36_->setChecked(work_.p36AsWr != 0);
  p37_->setChecked(work_.p37AsRd != 0);
  p36_->setEnabled(bus_available_);
  p37_->setEnabled(bus_available_);

  (work_.clockFromTarget ? clock_target_ : clock_emulator_)->setChecked(true);
  // Rebuilt every time because the row texts depend on clockFromTarget.
  clock_list_->clear();
  const char* const* texts = work_.clockFromTarget ? kTargetClocks : kEmulatorClocks;
  for (int i = 0; std::strcmp(texts[i], "$") != 0; ++i)
    clock_list_->addItem(QString::fromLatin1(texts[i]));
  // An out-of-range clockIndex, e.g. 7 against 4 rows, selects no row and is returned unchanged.
  if (work_.clockIndex >= 0 && work_.clockIndex < clock_list_->count())
    clock_list_->setCurrentRow(work_.clockIndex);

  // Without /RD, RAM on the emulator is not allowed: the choice is forced to the target, and both
  // RAM radios are disabled below. This comes after the bus block, which clears p37AsRd.
  if (!work_.p37AsRd) work_.extRamOnTarget = 1;
  (work_.extRamOnTarget ? ram_target_ : ram_emulator_)->setChecked(true);
  ram_emulator_->setEnabled(work_.p37AsRd != 0);
  ram_target_->setEnabled(work_.p37AsRd != 0);

  (work_.extRomOnTarget ? rom_target_ : rom_emulator_)->setChecked(true);
  rom_emulator_->setEnabled(bus_available_);
  rom_target_->setEnabled(bus_available_);
  refreshing_ = false;
}

}  // namespace tarx
