// The "Set Break" sheet: three pages over a working copy of the breakpoint options and the two
// breakpoint lists — " Set" (131: the program and external-data lists), "Enable" (132: the kind
// switches and what "remove all" removes) and "Trigger Mode(External Break)" (133: the edges of
// the four trigger probes). OK and Cancel, no Apply.
#pragma once

#include <QDialog>

#include "dialoglib/breakpoint_lists.h"
#include "dialoglib/dialog_texts.h"
#include "target/pod/emulator_settings.h"

class QLineEdit;
class QListWidget;
class QRadioButton;
class QTabWidget;

namespace tarx {

class BreakpointSheet : public QDialog {
 public:
  // Takes fields 7 to 16 of `settings` and both lists from the 65536-byte `map`.
  BreakpointSheet(const EmulatorSettings& settings, const uint8_t* map, bool chinese_caption,
                  DialogLanguage language, QWidget* parent = nullptr);

  // After OK: the options as the pages left them and the lists as the " Set" page holds them.
  const EmulatorSettings& settings() const { return work_; }
  const BreakpointLists& lists() const { return lists_; }

  QTabWidget* pages() const { return pages_; }

  // " Set" page actions.
  void AddTypedAddress();
  void RemoveSelected();
  void ShowList(bool xdata);

  void accept() override;

 private:
  QWidget* MakeListPage();
  QWidget* MakeEnablePage();
  QWidget* MakeTriggerPage();
  // The list box back into the list it shows.
  void StoreShownList();
  void FillListBox();

  QString Text(int dialog, const char* english) const;
  DialogLanguage language_;
  EmulatorSettings work_;
  BreakpointLists lists_;
  bool showing_xdata_ = false;
  QTabWidget* pages_;
  QRadioButton* program_radio_ = nullptr;
  QRadioButton* xdata_radio_ = nullptr;
  QListWidget* list_box_ = nullptr;
  QLineEdit* offset_ = nullptr;
};

}  // namespace tarx
