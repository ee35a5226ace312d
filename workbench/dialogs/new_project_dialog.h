// NewProjectDialog (dialog 145, "New Project"): the project file's full path, with Browse. OK
// creates the (empty) project file and makes it the open project.
#pragma once

#include <QDialog>
#include <string>

#include "project/build_runner.h"
#include "project/project_state.h"

class QLineEdit;
class QPushButton;

namespace tarx {

class FileDialogs;
class Reporter;

inline constexpr const char* kEnterFullPath =
    "Enter the filename includes the entire directory path.";

class NewProjectDialog : public QDialog {
 public:
  NewProjectDialog(ProjectState& project, std::string program_directory, Reporter& reporter,
                   FileDialogs& file_dialogs, QWidget* parent = nullptr);

  QLineEdit* name_edit() const { return name_; }
  QPushButton* browse_button() const { return browse_; }
  void Browse();
  void accept() override;

 private:
  ProjectState& project_;
  std::string program_directory_;
  Reporter& reporter_;
  FileDialogs& file_dialogs_;
  QLineEdit* name_;
  QPushButton* browse_;
};

}  // namespace tarx
