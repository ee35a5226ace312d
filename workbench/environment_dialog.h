// EnvironmentDialog (dialog 141, "Environment"): the tool paths, the project's option texts
// (the built-in defaults, disabled, while no project is open), the delay of the continual step
// commands, the tab size and the switch that clears code memory before a load.
#pragma once

#include <QDialog>
#include <map>

#include "project/project_state.h"
#include "project/settings.h"

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace tarx {

class EnvironmentDialog : public QDialog {
 public:
  EnvironmentDialog(Settings& settings, ProjectState& project, QWidget* parent = nullptr);

  // The edit with that control number (1008 ... 1045).
  QLineEdit* edit(int control) const { return edits_.at(control); }
  QCheckBox* clear_code() const { return clear_code_; }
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
  bool tab_size_changed_ = false;
  QFormLayout* form_;
};

}  // namespace tarx
