// The "Edit Project" dialog (129): a folder tree, the source files of the selected folder, the
// file-type box and the project's file list with ADD and DELETE.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "dialoglib/dialog_texts.h"

class QComboBox;
class QFileSystemModel;
class QListWidget;
class QPushButton;
class QTreeView;

namespace tarx {

class EditProjectDialog : public QDialog {
 public:
  EditProjectDialog(const std::vector<std::string>& files, const std::string& project_directory,
                    DialogLanguage language, QWidget* parent = nullptr);

  // The folder whose files are listed.
  const QString& current_folder() const { return current_folder_; }
  void SetCurrentFolder(const QString& folder);
  // The names found in the current folder for the chosen file type, sorted.
  QStringList FolderFileNames() const;
  // ADD: the selected file (nothing if none), unless the list already holds its path.
  void AddSelected();
  // DELETE: the selected project-list entry.
  void DeleteSelected();
  std::vector<std::string> ProjectList() const;

  QTreeView* folder_tree() const { return tree_; }
  QListWidget* file_list() const { return files_; }
  QComboBox* file_type() const { return type_; }
  QListWidget* project_list() const { return project_; }

 private:
  void FillFileList();
  void SelectFolderInTree(const QString& folder);
  void WidenProjectList();

  QString Text(const char* english) const;
  DialogLanguage language_;
  QFileSystemModel* model_;
  QTreeView* tree_;
  QListWidget* files_;
  QComboBox* type_;
  QListWidget* project_;
  QString current_folder_;
};

}  // namespace tarx
