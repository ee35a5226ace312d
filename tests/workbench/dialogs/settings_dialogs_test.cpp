// The dialog library's Select CPU, Set Emulater and Set Break dialogs, each bound by ordinal from
// both builds (English and Chinese) and driven through its controls, with OK and Cancel.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <map>

#include "dialoglib/library_loader.h"
#include "gui_test_support.h"
#include "project/path_names.h"
#include "project/program_directory.h"
#include "workbench/frame/dialog_library_exports.h"

using namespace tarx;
using testing::SaveScreenshot;

namespace {

// Each build stays loaded for the process, as the workbench keeps its library.
DialogLibrary* Library(const QString& file) {
  static std::map<QString, std::unique_ptr<DialogLibrary>> loaded;
  std::unique_ptr<DialogLibrary>& library = loaded[file];
  if (!library) {
    std::string error;
    const std::string dir = DirectoryOf(FindDialogLibrary(ExecutableDirectory()));
    library = DialogLibrary::Open(dir + file.toStdString(), kWorkbenchOrdinals, error);
    if (!library) qWarning("%s", error.c_str());
  }
  return library.get();
}

// Runs `act` on the named dialog when it opens; a dialog that a failed check left open is
// cancelled, so that the test ends.
void Drive(std::function<void(QWidget*)> act, const QString& name) {
  testing::WhenModal([act](QWidget* dialog) {
    act(dialog);
    if (dialog->isVisible()) qobject_cast<QDialog*>(dialog)->reject();
  }, name);
}

void AddBuilds() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<bool>("chinese");
  QTest::newRow("Fennix") << QStringLiteral("libFennix.so") << false;
  QTest::newRow("Fennixc") << QStringLiteral("libFennixc.so") << true;
}

template <typename T>
T* Control(QWidget* dialog, int id) {
  T* control = dialog->findChild<T*>(QStringLiteral("c%1").arg(id));
  if (!control) qWarning("control %d not found", id);
  return control;
}

void Click(QWidget* dialog, const char* button) {
  dialog->findChild<QPushButton*>(QString::fromLatin1(button))->click();
}

void Screenshot(QWidget* dialog, const char* name) {
  QVERIFY(SaveScreenshot(*dialog, QString::fromLatin1(name)));
}

QStringList Texts(QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

class SettingsDialogsTest : public QObject {
  Q_OBJECT
 private slots:
  void selectCpu_data() { AddBuilds(); }
  void selectCpu() {
    QFETCH(QString, file);
    QFETCH(bool, chinese);
    DialogLibrary* library = Library(file);
    QVERIFY(library);
    auto select = library->Get<SelectCPUFunction>(ordinal::SelectCPU);
    QVERIFY(select);

    // Preselected 80C31; choosing 89C2051 shows its bounds; OK returns it.
    CpuParams params{-1, -1, -1, -1, -1};
    int32_t index = 4;
    QStringList shown;
    QString title, ram_caption;
    Drive([&](QWidget* dialog) {
      title = dialog->windowTitle();
      auto* list = Control<QListWidget>(dialog, 1027);
      QCOMPARE(list->count(), 15);
      QCOMPARE(list->currentItem()->text(), QStringLiteral("80C31"));
      QCOMPARE(Control<QLabel>(dialog, 1029)->text(), QStringLiteral("0x7F"));
      QCOMPARE(Control<QLabel>(dialog, 1031)->text(), QStringLiteral("0x0000"));
      list->setCurrentRow(13);
      for (int id : {1029, 1031, 1030, 1026}) shown << Control<QLabel>(dialog, id)->text();
      for (QLabel* label : dialog->findChildren<QLabel*>())
        if (label->text().contains("Ram")) ram_caption = label->text();
      if (!chinese) Screenshot(dialog, "select-cpu");
      Click(dialog, "IDOK");
    }, "SelectCPU");
    QCOMPARE(select(&params, &index), 1);
    QCOMPARE(title, chinese ? Utf8("选择CPU") : QStringLiteral("Select CPU"));
    QCOMPARE(ram_caption, chinese ? Utf8("内部Ram:") : QStringLiteral("Internal Ram:"));
    QCOMPARE(shown, (QStringList{"0x7F", "0x07FF", "0x0000", "0x07FF"}));
    QCOMPARE(index, 13);
    QCOMPARE((std::array<int32_t, 5>{params.family, params.internalRamLast, params.xdataLast,
                                     params.programLast, params.onChipRomLast}),
             (std::array<int32_t, 5>{2, 0x7F, 0, 0x7FF, 0x7FF}));

    // OK without touching the list keeps the device and fills the record again.
    params = CpuParams{-1, -1, -1, -1, -1};
    Drive([](QWidget* dialog) { Click(dialog, "IDOK"); }, "SelectCPU");
    QCOMPARE(select(&params, &index), 1);
    QCOMPARE(index, 13);
    QCOMPARE(params.programLast, 0x7FF);

    // Cancel after a choice changes nothing.
    params = CpuParams{-1, -1, -1, -1, -1};
    Drive([](QWidget* dialog) {
      Control<QListWidget>(dialog, 1027)->setCurrentRow(1);
      Click(dialog, "IDCANCEL");
    }, "SelectCPU");
    QCOMPARE(select(&params, &index), 0);
    QCOMPARE(index, 13);
    QCOMPARE(params.family, -1);

    // An index of no device preselects nothing: OK without a choice is a Cancel.
    index = 15;
    Drive([](QWidget* dialog) {
      QVERIFY(Control<QListWidget>(dialog, 1027)->selectedItems().isEmpty());
      QCOMPARE(Control<QLabel>(dialog, 1029)->text(), QStringLiteral("128"));
      Click(dialog, "IDOK");
    }, "SelectCPU");
    QCOMPARE(select(&params, &index), 0);
    QCOMPARE(index, 15);
    QCOMPARE(params.family, -1);
  }

  void setEmulator_data() { AddBuilds(); }
  void setEmulator() {
    QFETCH(QString, file);
    QFETCH(bool, chinese);
    auto set_emulator = Library(file)->Get<dllSetEmulatorFunction>(ordinal::dllSetEmulator);
    QVERIFY(set_emulator);

    // A device with the bus: P3.7 off moves external RAM to the target and locks it there; on
    // again unlocks it; the target clock keeps the list position; the list choice is returned.
    EmulatorSettings settings;
    settings.extRamOnTarget = 0;
    settings.cpuIndex = 7;
    settings.probe3Rising = 1;
    QString title;
    QStringList target_clocks;
    Drive([&](QWidget* dialog) {
      title = dialog->windowTitle();
      auto* p37 = Control<QCheckBox>(dialog, 1017);
      auto* ram_emulator = Control<QRadioButton>(dialog, 1013);
      auto* ram_target = Control<QRadioButton>(dialog, 1015);
      auto* list = Control<QListWidget>(dialog, 1009);
      QVERIFY(ram_emulator->isChecked() && ram_emulator->isEnabled());
      QCOMPARE(list->currentRow(), 2);
      QCOMPARE(list->currentItem()->text(), QStringLiteral("10MHz(OSC/4)"));
      p37->click();
      QVERIFY(!p37->isChecked());
      QVERIFY(ram_target->isChecked());
      QVERIFY(!ram_emulator->isEnabled() && !ram_target->isEnabled());
      p37->click();
      QVERIFY(p37->isChecked() && ram_target->isChecked() && ram_target->isEnabled());
      Control<QRadioButton>(dialog, 1010)->click();  // clock from the target
      target_clocks = Texts(list);
      QCOMPARE(list->currentRow(), 2);
      list->setCurrentRow(3);
      Control<QCheckBox>(dialog, 1016)->click();  // P3.6 no longer /WR
      Control<QRadioButton>(dialog, 1014)->click();  // external ROM on the target
      if (!chinese) Screenshot(dialog, "set-emulator");
      Click(dialog, "IDOK");
    }, "dllSetEmulator");
    QCOMPARE(set_emulator(&settings, 1), 1);
    QCOMPARE(title, chinese ? Utf8("设置仿真器") : QStringLiteral("Set Emulater"));
    QCOMPARE(target_clocks, (QStringList{"OSC", "OSC/2", "OSC/4", "OSC/8"}));
    QCOMPARE(settings.extRamOnTarget, 1);
    QCOMPARE(settings.extRomOnTarget, 1);
    QCOMPARE(settings.clockFromTarget, 1);
    QCOMPARE(settings.clockIndex, 3);
    QCOMPARE(settings.p36AsWr, 0);
    QCOMPARE(settings.p37AsRd, 1);
    QCOMPARE(settings.cpuIndex, 7);  // not the dialog's
    QCOMPARE(settings.probe3Rising, 1);

    // Default always ends on the emulator's clocks with 10 MHz selected; Cancel keeps it all.
    const EmulatorSettings before = settings;
    Drive([&](QWidget* dialog) {
      Control<QPushButton>(dialog, 1018)->click();
      auto* list = Control<QListWidget>(dialog, 1009);
      QCOMPARE(list->currentItem()->text(), QStringLiteral("10MHz(OSC/4)"));
      QVERIFY(Control<QRadioButton>(dialog, 1012)->isChecked());
      QVERIFY(Control<QCheckBox>(dialog, 1016)->isChecked());
      Click(dialog, "IDCANCEL");
    }, "dllSetEmulator");
    QCOMPARE(set_emulator(&settings, 1), 0);
    QCOMPARE(std::memcmp(&settings, &before, sizeof settings), 0);

    // Without an external bus: both P3 options cleared and locked, ROM on the emulator and
    // locked, RAM on the target; OK returns the forced values.
    Drive([&](QWidget* dialog) {
      for (int id : {1016, 1017}) {
        QVERIFY(!Control<QCheckBox>(dialog, id)->isChecked());
        QVERIFY(!Control<QCheckBox>(dialog, id)->isEnabled());
      }
      QVERIFY(Control<QRadioButton>(dialog, 1011)->isChecked());
      QVERIFY(!Control<QRadioButton>(dialog, 1011)->isEnabled());
      QVERIFY(!Control<QRadioButton>(dialog, 1014)->isEnabled());
      QVERIFY(Control<QRadioButton>(dialog, 1015)->isChecked());
      Click(dialog, "IDOK");
    }, "dllSetEmulator");
    QCOMPARE(set_emulator(&settings, 0), 1);
    QCOMPARE((std::array<int32_t, 4>{settings.p36AsWr, settings.p37AsRd, settings.extRamOnTarget,
                                     settings.extRomOnTarget}),
             (std::array<int32_t, 4>{0, 0, 1, 0}));
  }

  void setBreak_data() { AddBuilds(); }
  void setBreak() {
    QFETCH(QString, file);
    QFETCH(bool, chinese);
    auto set_break = Library(file)->Get<Dlg_SetBreakPointFunction>(ordinal::Dlg_SetBreakPoint);
    QVERIFY(set_break);

    std::array<uint8_t, 0x10000> map{};
    map[0x1000] = 0x03;
    map[0x0200] = 0x01;
    EmulatorSettings settings;
    QString title;
    QStringList pages, program_list, xdata_list;
    Drive([&](QWidget* sheet) {
      title = sheet->windowTitle();
      auto* tabs = sheet->findChild<QTabWidget*>();
      for (int i = 0; i < tabs->count(); ++i) pages << tabs->tabText(i);
      auto* list = Control<QListWidget>(sheet, 1009);
      auto* offset = Control<QLineEdit>(sheet, 1010);
      auto* add = Control<QPushButton>(sheet, 1004);
      QVERIFY(Control<QRadioButton>(sheet, 1007)->isChecked());
      QCOMPARE(Texts(list), (QStringList{"0x0200", "0x1000"}));
      for (const char* typed : {"1234", "0x1234", "ABCDE", ""}) {
        offset->setText(QString::fromLatin1(typed));
        add->click();
      }
      // The entry of 0200H goes by a double click, then the new 0x1234 by Remove.
      const QRect entry = list->visualItemRect(list->findItems("0x0200", Qt::MatchExactly)[0]);
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, entry.center());
      QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, entry.center());
      list->setCurrentItem(list->findItems("0x1234", Qt::MatchExactly)[0]);
      Control<QPushButton>(sheet, 1012)->click();
      offset->setText("1234");
      add->click();
      program_list = Texts(list);
      Control<QPushButton>(sheet, 1012)->click();  // nothing selected: nothing happens
      QCOMPARE(list->count(), program_list.size());
      // The XDATA list: 0300H added, and OK pressed without going back to the program list.
      Control<QRadioButton>(sheet, 1008)->click();
      QCOMPARE(Texts(list), QStringList{"0x1000"});
      offset->setText("0300");
      add->click();
      xdata_list = Texts(list);
      // Enable: XDATA writes stop, remove-all takes XDATA breakpoints too, program breakpoints
      // off and on again.
      tabs->setCurrentIndex(1);
      Control<QCheckBox>(sheet, 1016)->click();
      Control<QCheckBox>(sheet, 1018)->click();
      Control<QCheckBox>(sheet, 1014)->click();
      Control<QCheckBox>(sheet, 1014)->click();
      // Trigger: probe 2 on the rising edge, probe 4 rising and back to falling.
      tabs->setCurrentIndex(2);
      Control<QRadioButton>(sheet, 1028)->click();
      Control<QRadioButton>(sheet, 1030)->click();
      Control<QRadioButton>(sheet, 1027)->click();
      QVERIFY(Control<QRadioButton>(sheet, 1027)->isChecked());
      tabs->setCurrentIndex(0);
      if (!chinese) Screenshot(sheet, "set-break");
      Click(sheet, "IDOK");
    }, "Dlg_SetBreakPoint");
    QCOMPARE(set_break(&settings, map.data(), 0), 1);
    QCOMPARE(title, QStringLiteral("Set Break"));  // the caller's flag, not the build, says
    QCOMPARE(pages, chinese ? (QStringList{Utf8("设置"), Utf8("使能"), Utf8("外部中断触发方式")})
                            : (QStringList{" Set", "Enable", "Trigger Mode(External Break)"}));
    QCOMPARE(program_list, (QStringList{"0x0000", "0x1000", "0x1234", "0xBCDE"}));
    QCOMPARE(xdata_list, (QStringList{"0x0300", "0x1000"}));
    QCOMPARE(map[0x0200], 0x80);                  // removed
    QCOMPARE(map[0x1000], 0x03);                  // unchanged: no mark
    QCOMPARE(map[0x0300], 0x82);                  // added XDATA
    for (int a : {0x0000, 0x1234, 0xBCDE}) QCOMPARE(map[size_t(a)], 0x81);
    int marks = 0;
    for (uint8_t b : map) {
      marks += (b & 0x80) != 0;
      QVERIFY(!(b & 0x40));
    }
    QCOMPARE(marks, 5);
    QCOMPARE(settings.writeXdataBreakEnabled, 1);
    QCOMPARE(settings.removeAllXdata, 1);
    QCOMPARE(settings.programBreakEnabled, 1);
    QCOMPARE((std::array<int32_t, 4>{settings.probe1Rising, settings.probe2Rising,
                                     settings.probe3Rising, settings.probe4Rising}),
             (std::array<int32_t, 4>{0, 1, 0, 0}));

    // Cancel after edits, with the Chinese caption: the map and the options stay.
    for (uint8_t& b : map) b &= 0x7F;
    const auto map_before = map;
    const EmulatorSettings before = settings;
    Drive([&](QWidget* sheet) {
      title = sheet->windowTitle();
      Control<QLineEdit>(sheet, 1010)->setText("4000");
      Control<QPushButton>(sheet, 1004)->click();
      sheet->findChild<QTabWidget*>()->setCurrentIndex(1);
      Control<QCheckBox>(sheet, 1013)->click();
      Click(sheet, "IDCANCEL");
    }, "Dlg_SetBreakPoint");
    QCOMPARE(set_break(&settings, map.data(), 1), 0);
    QCOMPARE(title, Utf8("设置中断"));
    QVERIFY(map == map_before);
    QCOMPARE(std::memcmp(&settings, &before, sizeof settings), 0);
  }
};

TARX_GUI_TEST_MAIN(SettingsDialogsTest)
#include "settings_dialogs_test.moc"
