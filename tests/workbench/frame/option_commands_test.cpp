// The Option menu's Select CPU, Set Emulator and Set Break in the workbench: what their dialogs
// return reaches the settings, the CPU record, the windows (the memory views take the new
// device's sizes) and the pod; an XDATA breakpoint made
// in the Set Break sheet stops a program on the software pod when it writes there.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include "gui_test_support.h"
#include "target/pod/pod_station.h"
#include "workbench/frame/child_frame.h"
#include "workbench/frame/command_ids.h"
#include "workbench/frame/custom_messages.h"
#include "workbench/frame/document_templates.h"
#include "workbench/frame/workspace_bar.h"
#include "workbench/windows/memory_windows.h"

using namespace tarx;
using testing::Press;
using testing::TestWorkbench;
using testing::WaitIdle;
using testing::WhenModal;
using testing::WriteFile;

namespace {

// Counts the window messages a widget receives.
class MessageCounter : public QObject {
 public:
  std::map<int, int> counts;
  bool eventFilter(QObject*, QEvent* event) override {
    if (IsUserMessage(event)) ++counts[int(event->type())];
    return false;
  }
};

template <typename T>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QStringLiteral("c%1").arg(id));
}

void Ok(QWidget* dialog) { dialog->findChild<QPushButton*>("IDOK")->click(); }
void Cancel(QWidget* dialog) { dialog->findChild<QPushButton*>("IDCANCEL")->click(); }

void ChooseCpu(int row) {
  WhenModal([row](QWidget* dialog) {
    Control<QListWidget>(dialog, 1027)->setCurrentRow(row);
    Ok(dialog);
  }, "SelectCPU");
}

InternalRamView* OpenRam(CMainFrame& frame) {
  if (!frame.Execute(cmd::kWindowInternalRam)) return nullptr;
  CChildFrame* child = frame.FindWindowKind(kInternalRamWindow);
  return child ? dynamic_cast<InternalRamView*>(child->widget()) : nullptr;
}

}  // namespace

class OptionCommandsTest : public QObject {
  Q_OBJECT
 private slots:
  void selectCpuAndSetEmulator() {
    TestWorkbench bench;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    CWorkbenchApp& app = *bench.app;
    frame.NewSourceDocument();
    MessageCounter counter;
    QWidget* window = frame.mdiArea()->subWindowList().front()->widget();
    window->installEventFilter(&counter);
    InternalRamView* ram = OpenRam(frame);
    QVERIFY(ram);
    QCOMPARE(ram->size(), 0x80);  // the 80C31

    // 89C1051: no external bus, so the bus options go off; the windows hear of the new device:
    // the internal-RAM window closes and opens again with 64 bytes, the CODE and XDATA tabs
    // take the new sizes.
    app.settings.emulator.extRamOnTarget = 0;
    app.machine->XdataPageValid.fill(1);
    ChooseCpu(12);
    QVERIFY(frame.Execute(cmd::kSelectCpu));
    QCOMPARE(app.settings.emulator.cpuIndex, 12);
    QCOMPARE(app.cpu_params.family, 3);
    QCOMPARE(app.cpu_params.programLast, 0x3FF);
    QCOMPARE(app.settings.emulator.p36AsWr, 0);
    QCOMPARE(app.settings.emulator.p37AsRd, 0);
    QCOMPARE(app.settings.emulator.extRamOnTarget, 1);
    QCOMPARE(app.machine->XdataPageValid[5] & 1, 0);  // the RAM moved to the target
    QCOMPARE(counter.counts[UM_CPU_CHANGED], 1);
    QTRY_VERIFY(!frame.FindWindowKind(kInternalRamWindow));
    ram = OpenRam(frame);
    QVERIFY(ram);
    QCOMPARE(ram->size(), 0x40);
    QCOMPARE(frame.bottomBar()->ShowViewOf<CodeView>()->size(), 0x400);
    QCOMPARE(frame.bottomBar()->ShowViewOf<XdataView>()->size(), 1);

    // The same device again, and Cancel: nothing to tell.
    ChooseCpu(12);
    QVERIFY(frame.Execute(cmd::kSelectCpu));
    WhenModal([](QWidget* dialog) {
      Control<QListWidget>(dialog, 1027)->setCurrentRow(0);
      Cancel(dialog);
    }, "SelectCPU");
    QVERIFY(frame.Execute(cmd::kSelectCpu));
    QCOMPARE(app.settings.emulator.cpuIndex, 12);
    QCOMPARE(counter.counts[UM_CPU_CHANGED], 1);

    // Set Emulator knows that this device has no bus.
    bool locked = false;
    WhenModal([&](QWidget* dialog) {
      locked = !Control<QCheckBox>(dialog, 1017)->isEnabled() &&
               !Control<QRadioButton>(dialog, 1014)->isEnabled();
      Cancel(dialog);
    }, "dllSetEmulator");
    QVERIFY(frame.Execute(cmd::kSetEmulator));
    QVERIFY(locked);

    // An 8xC52 has a bus. /RD back on, RAM on the emulator, ROM on the target: the XDATA pages
    // are read again and the windows refresh; nothing stays loaded from the old program memory.
    ChooseCpu(1);
    QVERIFY(frame.Execute(cmd::kSelectCpu));
    QCOMPARE(app.cpu_params.family, 0);
    QCOMPARE(counter.counts[UM_CPU_CHANGED], 2);
    app.machine->XdataPageValid.fill(1);
    app.image.CodeSize = 0x100;
    const int updates = counter.counts[UM_UPDATE_STATE];
    WhenModal([](QWidget* dialog) {
      Control<QCheckBox>(dialog, 1017)->click();
      Control<QRadioButton>(dialog, 1013)->click();
      Control<QRadioButton>(dialog, 1014)->click();
      Control<QListWidget>(dialog, 1009)->setCurrentRow(0);
      Ok(dialog);
    }, "dllSetEmulator");
    QVERIFY(frame.Execute(cmd::kSetEmulator));
    const EmulatorSettings& s = app.settings.emulator;
    QCOMPARE((std::array<int32_t, 5>{s.p37AsRd, s.extRamOnTarget, s.extRomOnTarget, s.clockIndex,
                                     s.p36AsWr}),
             (std::array<int32_t, 5>{1, 0, 1, 0, 0}));
    QCOMPARE(app.machine->XdataPageValid[0] & 1, 0);
    QCOMPARE(counter.counts[UM_UPDATE_STATE], updates + 1);
    QCOMPARE(app.image.CodeSize, 0);

    // Cancel leaves everything.
    const EmulatorSettings before = app.settings.emulator;
    WhenModal([](QWidget* dialog) {
      Control<QPushButton>(dialog, 1018)->click();
      Cancel(dialog);
    }, "dllSetEmulator");
    QVERIFY(frame.Execute(cmd::kSetEmulator));
    QCOMPARE(std::memcmp(&before, &app.settings.emulator, sizeof before), 0);
    window->removeEventFilter(&counter);
  }

  // MOV DPTR,#0300H; MOV A,#55H; MOVX @DPTR,A; SJMP $ — on the software pod, Go ends only
  // because of the XDATA breakpoint that the Set Break sheet adds.
  void setBreakStopsAnXdataWrite() {
    TestWorkbench bench;
    bench.soft_pod = true;
    QVERIFY(bench.Start());
    CMainFrame& frame = bench.frame();
    CWorkbenchApp& app = *bench.app;
    QCOMPARE(app.run.OnlineMode.load(), 1);
    SoftPod* pod = app.pod_station->soft_pod();
    QTemporaryDir dir;
    const QString program = WriteFile(dir.filePath("xwrite.bin"),
                                      QByteArray::fromHex("900300745" "5F080FE"));
    bench.dialogs.answers = {program};
    WhenModal([](QWidget* dialog) {
      Control<QRadioButton>(dialog, 1002)->click();  // BINARY
      Press(dialog, QDialogButtonBox::Ok);
    }, "FileType");
    QVERIFY(frame.Execute(cmd::kLoadAs));
    QCOMPARE(app.image.CodeSize, 8);

    WhenModal([](QWidget* sheet) {
      Control<QRadioButton>(sheet, 1008)->click();
      Control<QLineEdit>(sheet, 1010)->setText("0x0300");
      Control<QPushButton>(sheet, 1004)->click();
      sheet->findChild<QTabWidget*>()->setCurrentIndex(1);
      Control<QCheckBox>(sheet, 1016)->click();  // stop on XDATA writes
      sheet->findChild<QTabWidget*>()->setCurrentIndex(2);
      Control<QRadioButton>(sheet, 1023)->click();  // probe 1 on the rising edge
      Ok(sheet);
    }, "Dlg_SetBreakPoint");
    QVERIFY(frame.Execute(cmd::kSetBreak));
    QCOMPARE(app.settings.emulator.writeXdataBreakEnabled, 1);
    QCOMPARE(app.settings.emulator.probe1Rising, 1);
    QCOMPARE(int((*app.breakpoints)[0x0300]), int(BreakpointMap::kXdataBreak));  // no bit 7 left
    QVERIFY(pod->BreakBit(PodSpace::kData, 0x0300));
    QCOMPARE(pod->BreakBitCount(PodSpace::kData), 1);
    QCOMPARE(pod->Register(0x07) & 0x01, 1);  // the probe edges went to the pod

    QVERIFY(frame.Execute(cmd::kGo));
    WaitIdle(bench);
    QCOMPARE(int(app.machine->TargetPC), 6);
    QCOMPARE(int(pod->TargetRam(0x0300)), 0x55);
    QVERIFY(bench.reporter.messages.empty());
    frame.Execute(cmd::kStop);
  }
};

TARX_GUI_TEST_MAIN(OptionCommandsTest)
#include "option_commands_test.moc"
