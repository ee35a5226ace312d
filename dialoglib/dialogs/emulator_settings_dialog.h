// The "Set Emulater" dialog (140): the clock source and divider, where external program and data
// memory are, and whether P3.6 and P3.7 serve as /WR and /RD. It works on its own copy of the
// emulator options; every change runs one refresh that applies the rules between them (no
// external bus on the device, no /RD strobe) and shows the result.
#pragma once

#include <QDialog>

#include "dialoglib/dialog_texts.h"
#include "target/pod/emulator_settings.h"

class QCheckBox;
class QListWidget;
class QRadioButton;

namespace tarx {

class EmulatorSettingsDialog : public QDialog {
 public:
  // `bus_available`: the selected device has an external memory bus.
  EmulatorSettingsDialog(const EmulatorSettings& settings, bool bus_available,
                         DialogLanguage language, QWidget* parent = nullptr);

  // The working copy: what the controls show.
  const EmulatorSettings& settings() const { return work_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Refresh();
  void RestoreDefaults();
  void TakeClockIndex();

  QString Text(const char* english) const;
  DialogLanguage language_;
  bool bus_available_;
  EmulatorSettings work_;
  bool refreshing_ = false;
  QListWidget* clock_list_;
  QRadioButton* clock_emulator_;
  QRadioButton* clock_target_;
  QRadioButton* rom_emulator_;
  QRadioButton* rom_target_;
  QRadioButton* ram_emulator_;
  QRadioButton* ram_target_;
  QCheckBox* p36_;
  QCheckBox* p37_;
};

}  // namespace tarx
