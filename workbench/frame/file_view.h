// CFileView: the project as a tree ("FILES" tab): the root "Project_Name:" with the project path
// and one item per source file in file-list order. A double click on a file opens it.
#pragma once

#include <QTreeWidget>
#include <functional>
#include <string>
#include <vector>

namespace tarx {

class CFileView : public QTreeWidget {
 public:
  explicit CFileView(QWidget* parent = nullptr);

  void Rebuild(const std::string& project_path, const std::vector<std::string>& files);
  QTreeWidgetItem* root() const { return root_; }

  // Opens a file in a source editor or activates its window.
  std::function<void(const std::string& path)> open_file;

 private:
  QTreeWidgetItem* root_ = nullptr;
};

}  // namespace tarx
