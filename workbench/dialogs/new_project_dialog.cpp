/*
 * Asks for a project file path, optionally filled by Browse through the injected FileDialogs, and
 * on OK creates an empty ".prj" file there, resets the project state and records the new path and
 * directory. The dialog stays open with a message when the path is not absolute or the file cannot
 * be created.
 */
#include "workbench/dialogs/new_project_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <fstream>

#include "project/path_names.h"
#include "target/core/reporter.h"
#include "workbench/dialogs/file_dialogs.h"

namespace tarx {

NewProjectDialog::NewProjectDialog(ProjectState& project, std::string program_directory,
                                   Reporter& reporter, FileDialogs& file_dialogs, QWidget* parent)
    : QDialog(parent), project_(project), program_directory_(std::move(program_directory)),
      reporter_(reporter), file_dialogs_(file_dialogs) {
  setObjectName(QStringLiteral("NewProject"));
  setWindowTitle(QStringLiteral("New Project"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Project Name:"), this));
  name_ = new QLineEdit(this);
  name_->setObjectName(QStringLiteral("c1007"));
  // The same 255 limit that accept applies to the encoded bytes.
  name_->setMaxLength(255);
  name_->setMinimumWidth(320);
  row->addWidget(name_, 1);
  browse_ = new QPushButton(QStringLiteral("Browse"), this);
  browse_->setObjectName(QStringLiteral("c1034"));
  // Without auto-default, Enter in the name field triggers OK instead of Browse.
  browse_->setAutoDefault(false);
  row->addWidget(browse_);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &NewProjectDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(browse_, &QPushButton::clicked, this, [this] { Browse(); });
  layout->addWidget(buttons);
}

void NewProjectDialog::Browse() {
  QString path = file_dialogs_.OpenFileName(
      this, QStringLiteral("Browse Project"),
      QStringLiteral("Project File(*.prj)|*.prj|All file(*.*)|*.*||"), QString());
  if (path.isEmpty()) return;
  // The picked path has its extension replaced by ".prj" through ReplaceExtension before it lands
  // in the edit.
  name_->setText(QString::fromLocal8Bit(
      ReplaceExtension(path.toLocal8Bit().toStdString(), ".prj").c_str()));
}

void NewProjectDialog::accept() {
  // Converted to the local 8-bit encoding and cut to 255 bytes before being split into directory
  // and stem.
  const std::string text = name_->text().toLocal8Bit().left(255).toStdString();
  const std::string directory = DirectoryOf(text);
  const std::string stem = StemOf(text);
  // A full path: an absolute directory and a file name (any typed extension becomes ".prj").
  if (directory.empty() || directory[0] != '/' || stem.empty()) {
    reporter_.Message(kEnterFullPath);
    name_->setFocus();
    return;
  }
  // The stem is joined, as DirectoryOf returns it, to the directory with ".prj", so a typed
  // "x.txt" leads to a file named "x.prj".
  const std::string path = directory + stem + ".prj";
  // The old path is cleared before the file is created, so a failed creation leaves the project
  // with no path while the rest of its state is untouched.
  project_.path.clear();
  // trunc empties a file that already exists at that path.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) {
    reporter_.Message(kFileCreateError);
    name_->setFocus();
    return;
  }
  // The reset runs only once the file exists, and the path and directory are set after it, so they
  // are what the reset leaves in place.
  ResetProject(project_, program_directory_);
  project_.path = path;
  project_.directory = directory;
  file.close();
  QDialog::accept();
}

}  // namespace tarx
