#include "workbench/frame/file_view.h"

#include <QApplication>
#include <QStyle>

namespace tarx {

CFileView::CFileView(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setColumnCount(1);
  // Long paths lose their middle, so the file name at the end stays in sight; the whole path
  // is the entry's tip.
  setTextElideMode(Qt::ElideMiddle);
  Rebuild({}, {});
  connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
    if (!item || item == root_ || !open_file) return;
    open_file(item->text(0).toLocal8Bit().toStdString());
  });
}

void CFileView::Rebuild(const std::string& project_path, const std::vector<std::string>& files) {
  clear();
  QStyle* style = QApplication::style();
  root_ = new QTreeWidgetItem(this);
  root_->setText(0, QStringLiteral("Project_Name:") + QString::fromLocal8Bit(project_path.c_str()));
  root_->setToolTip(0, QString::fromLocal8Bit(project_path.c_str()));
  root_->setIcon(0, style->standardIcon(QStyle::SP_DirIcon));
  for (const std::string& file : files) {
    auto* item = new QTreeWidgetItem(root_);
    item->setText(0, QString::fromLocal8Bit(file.c_str()));
    item->setToolTip(0, item->text(0));
    item->setIcon(0, style->standardIcon(QStyle::SP_FileIcon));
  }
  root_->setExpanded(true);
}

}  // namespace tarx
