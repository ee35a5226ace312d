// EnvironmentDialog (dialog 141, "Environment"): the tool paths, the project's option texts
// (the built-in defaults, disabled, while no project is open), the delay of the continual step
// commands, the tab size, the switch that clears code memory before a load and, with a profile,
// the code page of sources that are not UTF-8.
#pragma once

#include <QDialog>
#include <map>

#include "project/project_state.h"
#include "project/settings.h"

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLineEdit;

namespace tarx {

class AppProfile;

class EnvironmentDialog : public QDialog {
 public:
  // Without a profile the code-page choice is not shown.
  EnvironmentDialog(Settings& settings, ProjectState& project, QWidget* parent = nullptr,
                    AppProfile* profile = nullptr);

  // The edit with that control number (1008 ... 1045).
  QLineEdit* edit(int control) const { return edits_.at(control); }
  QCheckBox* clear_code() const { return clear_code_; }
  // "Code page of non-UTF-8 sources"; null without a profile.
  QComboBox* code_page() const { return code_page_; }
  // Set after OK when the tab size changed.
  bool tab_size_changed() const { return tab_size_changed_; }
  void accept() override;

 private:
  QLineEdit* AddEdit(int control, const QString& label, const std::string& value);
  bool CheckRange(int control, int low, int high, int* value);

  Settings& settings_;
  ProjectState& project_;
  std::map<int, QLineEdit*> edits_;
  QCheckBox* clear_code_;
  AppProfile* profile_;
  QComboBox* code_page_ = nullptr;
  bool tab_size_changed_ = false;
  QFormLayout* form_;
};

}  // namespace tarx
