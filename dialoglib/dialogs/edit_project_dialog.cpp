/*
 * Starts from the caller's file list and project folder: it lists the folder's files and lets the
 * user browse folders in a tree of directories only. A change of current tree item sets
 * current_folder_, and FillFileList rebuilds the file list from FolderFileNames for the chosen
 * file type. ADD joins current_folder_ with the picked name and DELETE removes a project entry.
 * ProjectList and current_folder() are what the caller reads after OK, and paths cross the
 * boundary in the local 8-bit encoding both ways.
 */
#include "dialoglib/dialogs/edit_project_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace tarx {

QString EditProjectDialog::Text(const char* english) const {
  // Every text is looked up under dialog 129.
  return QString::fromUtf8(DialogText(language_, 129, english));
}

EditProjectDialog::EditProjectDialog(const std::vector<std::string>& files,
                                     const std::string& project_directory,
                                     DialogLanguage language, QWidget* parent)
    : QDialog(parent), language_(language) {
  setObjectName(QStringLiteral("EditProject"));
  setWindowTitle(Text("Edit Project"));
  const DialogFont font_spec = DialogFontFor(language);
  QFont dialog_font(QString::fromUtf8(font_spec.family));
  dialog_font.setPointSize(font_spec.points);
  setFont(dialog_font);

  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(Text("Path:"), this), 0, 0);
  model_ = new QFileSystemModel(this);
  // Only directories are listed, and "." and ".." are left out; FolderFileNames lists the files.
  model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model_->setRootPath(QDir::rootPath());
  tree_ = new QTreeView(this);
  tree_->setObjectName(QStringLiteral("c1000"));
  tree_->setModel(model_);
  // Rooting at the parent of the root path makes the file-system root itself a visible top item.
  tree_->setRootIndex(model_->index(QDir::rootPath()).parent());
  // Only column 0, the name, is shown.
  for (int column = 1; column < model_->columnCount(); ++column) tree_->hideColumn(column);
  tree_->header()->hide();
  tree_->setMinimumSize(220, 260);
  grid->addWidget(tree_, 1, 0, 3, 1);

  grid->addWidget(new QLabel(Text("File Name:"), this), 0, 1);
  files_ = new QListWidget(this);
  files_->setObjectName(QStringLiteral("c1001"));
  files_->setViewMode(QListView::ListMode);
  files_->setSelectionMode(QAbstractItemView::SingleSelection);
  files_->setMinimumSize(180, 220);
  grid->addWidget(files_, 1, 1);
  grid->addWidget(new QLabel(Text("File Type:"), this), 2, 1);
  type_ = new QComboBox(this);
  type_->setObjectName(QStringLiteral("c1002"));
  // Index 0 filters by source suffix; index 1 is the one FolderFileNames treats as all files.
  type_->addItem(QStringLiteral("Source [ *.asm; *.plm;*.c; ]"));
  type_->addItem(QStringLiteral("All Files[ *.* ]"));
  grid->addWidget(type_, 3, 1);

  grid->addWidget(new QLabel(Text("Files in Project:"), this), 0, 2);
  project_ = new QListWidget(this);
  project_->setObjectName(QStringLiteral("c1003"));
  project_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  project_->setMinimumSize(260, 220);
  grid->addWidget(project_, 1, 2, 3, 1);

  auto* buttons = new QVBoxLayout;
  auto* add = new QPushButton(Text("ADD"), this);
  add->setObjectName(QStringLiteral("c1004"));
  auto* remove = new QPushButton(Text("DELETE"), this);
  remove->setObjectName(QStringLiteral("c1005"));
  auto* ok = new QPushButton(Text("OK"), this);
  ok->setObjectName(QStringLiteral("IDOK"));
  auto* cancel = new QPushButton(Text("Cancel"), this);
  cancel->setObjectName(QStringLiteral("IDCANCEL"));
  // OK is wired by hand below, and no button becomes the default through focus.
  for (QPushButton* button : {add, remove, ok, cancel}) {
    button->setAutoDefault(false);
    buttons->addWidget(button);
  }
  buttons->addStretch(1);
  grid->addLayout(buttons, 1, 3, 3, 1);

  connect(add, &QPushButton::clicked, this, [this] { AddSelected(); });
  connect(remove, &QPushButton::clicked, this, [this] { DeleteSelected(); });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(files_, &QListWidget::itemDoubleClicked, this, [this] { AddSelected(); });
  connect(project_, &QListWidget::itemDoubleClicked, this, [this] { DeleteSelected(); });
  connect(type_, &QComboBox::currentIndexChanged, this, [this] { FillFileList(); });
  // An index with an empty path is ignored, so current_folder_ keeps its last folder.
  connect(tree_->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& index) {
            const QString path = model_->filePath(index);
            if (!path.isEmpty()) SetCurrentFolder(path);
          });

  for (const std::string& file : files)
    project_->addItem(QString::fromLocal8Bit(file.c_str()));
  QString folder = QString::fromLocal8Bit(project_directory.c_str());
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  current_folder_ = folder;
  // When this changes the tree's current item, the currentChanged handler resets current_folder_
  // to the model's path and fills the list, and the call below fills it again. If the folder is
  // missing, current_folder_ keeps the given text.
  SelectFolderInTree(folder);
  FillFileList();
}

void EditProjectDialog::SelectFolderInTree(const QString& folder) {
  if (!QDir(folder).exists()) return;
  QModelIndex index = model_->index(folder);
  if (!index.isValid()) return;
  tree_->setCurrentIndex(index);
  tree_->scrollTo(index);
}

void EditProjectDialog::SetCurrentFolder(const QString& folder) {
  current_folder_ = folder;
  FillFileList();
}

QStringList EditProjectDialog::FolderFileNames() const {
  QDir dir(current_folder_);
  // An empty or missing folder gives an empty list.
  if (current_folder_.isEmpty() || !dir.exists()) return {};
  QStringList names;
  const QStringList entries = dir.entryList(QDir::Files | QDir::NoDotAndDotDot);
  if (type_->currentIndex() == 1) {
    names = entries;
  } else {
    // Matching ignores case, so "MAIN.C" counts as ".c". Names are gathered suffix by suffix, and
    // the sort below puts them back in name order.
    for (const char* suffix : {".c", ".plm", ".asm"})
      for (const QString& name : entries)
        if (name.endsWith(QLatin1String(suffix), Qt::CaseInsensitive)) names << name;
  }
  // The case-insensitive order puts "A.asm" before "b.c".
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) < 0;
  });
  names.removeDuplicates();
  return names;
}

void EditProjectDialog::FillFileList() {
  files_->clear();
  const QIcon icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
  for (const QString& name : FolderFileNames()) files_->addItem(new QListWidgetItem(icon, name));
}

void EditProjectDialog::AddSelected() {
  QListWidgetItem* item = files_->currentItem();
  if (!item) return;
  QString folder = current_folder_;
  // A slash is added only when it is missing, so "/src" and "main.c" give "/src/main.c", and the
  // root "/" gives "/main.c".
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  const QString path = folder + item->text();
  for (int i = 0; i < project_->count(); ++i)
    if (project_->item(i)->text().compare(path, Qt::CaseInsensitive) == 0) return;
  project_->addItem(path);
}

void EditProjectDialog::DeleteSelected() {
  // This acts on the current item whether or not it is selected, and does nothing when there is
  // none.
  if (QListWidgetItem* item = project_->currentItem()) delete project_->takeItem(project_->row(item));
}

std::vector<std::string> EditProjectDialog::ProjectList() const {
  std::vector<std::string> list;
  for (int i = 0; i < project_->count(); ++i)
    list.push_back(project_->item(i)->text().toLocal8Bit().toStdString());
  return list;
}

}  // namespace tarx
