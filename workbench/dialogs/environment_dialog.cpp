/*
 * Edits the tool paths, the per-project tool options, the stepping delay, the tab size, the
 * code-load flag and, when a profile is given, the fallback code page of sources. Each edit is
 * filled from Settings or the open ProjectState and registered in edits_ under its control number,
 * which is also its object name; accept reads the edits back by that number. The delay and the tab
 * size are checked first, so a bad value leaves every setting untouched and the dialog open.
 */
#include "workbench/dialogs/environment_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QVBoxLayout>

#include "project/default_options.h"
#include "project/settings_store.h"
#include "workbench/editor/text_encoding.h"

namespace tarx {
namespace {
// Control numbers, used as object names "c<number>" and as keys of edits_.
enum Control {
  kAssemblerPath = 1028, kCompilerPath = 1008, kPlmPath = 1029, kLinkerPath = 1009,
  kIncludePath = 1010, kLibraryPath = 1011, kAsmOptions = 1044, kCOptions = 1012,
  kPlmOptions = 1013, kLinkerOptions = 1014, kDelay = 1042, kTabSize = 1045, kClearCode = 1043,
};
// Converts to the local 8-bit encoding and keeps at most `limit` bytes.
std::string Text(const QLineEdit* edit, int limit = 255) {
  return edit->text().toLocal8Bit().left(limit).toStdString();
}
}  // namespace

// Appends a labelled row and records the edit; a control number added twice keeps only the later
// edit.
QLineEdit* EnvironmentDialog::AddEdit(int control, const QString& label,
                                      const std::string& value) {
  auto* edit = new QLineEdit(QString::fromLocal8Bit(value.c_str()), this);
  edit->setObjectName(QStringLiteral("c%1").arg(control));
  edit->setMinimumWidth(320);
  form_->addRow(label, edit);
  edits_[control] = edit;
  return edit;
}

EnvironmentDialog::EnvironmentDialog(Settings& settings, ProjectState& project, QWidget* parent,
                                     AppProfile* profile)
    : QDialog(parent), settings_(settings), project_(project), profile_(profile) {
  setObjectName(QStringLiteral("Environment"));
  setWindowTitle(QStringLiteral("Environment"));
  auto* layout = new QVBoxLayout(this);
  form_ = new QFormLayout;
  layout->addLayout(form_);
  AddEdit(kAssemblerPath, QStringLiteral("Assembler Path:"), settings.assemblerPath);
  AddEdit(kCompilerPath, QStringLiteral("C Compiler Path:"), settings.compilerPath);
  AddEdit(kPlmPath, QStringLiteral("PL/M51 Compiler Path:"), settings.plmPath);
  AddEdit(kLinkerPath, QStringLiteral("Linker Path :"), settings.linkerPath);
  AddEdit(kIncludePath, QStringLiteral("Include Path:"), settings.includePath);
  AddEdit(kLibraryPath, QStringLiteral("Library Path :"), settings.libraryPath);
  for (int control : {kAssemblerPath, kCompilerPath, kPlmPath, kLinkerPath, kIncludePath,
                      kLibraryPath})
    edits_[control]->setMaxLength(255);
  // Without an open project the option edits show the defaults, are disabled, and accept does not
  // store them.
  const bool open = project.IsOpen();
  AddEdit(kAsmOptions, QStringLiteral("Assembler Options:"),
          open ? project.asmOptions : kDefaultAsmOptions);
  AddEdit(kCOptions, QStringLiteral("C Compiler Options:"),
          open ? project.cOptions : kDefaultCOptions);
  AddEdit(kPlmOptions, QStringLiteral("PL/M51 Compiler Options:"),
          open ? project.plmOptions : kDefaultPlmOptions);
  AddEdit(kLinkerOptions, QStringLiteral("Linker Options:"),
          open ? project.linkerOptions : kDefaultLinkerOptions);
  for (int control : {kAsmOptions, kCOptions, kPlmOptions, kLinkerOptions})
  {
    edits_[control]->setEnabled(open);
    edits_[control]->setMaxLength(255);  // what a project file entry holds
  }
  AddEdit(kDelay, QStringLiteral("Delay in Step(Trace into) continually:"),
          std::to_string(settings.ContinualDelay));
  AddEdit(kTabSize, QStringLiteral("Tab Size:"), std::to_string(settings.tabSize));
  if (profile_) {
    code_page_ = new QComboBox(this);
    code_page_->setObjectName(QStringLiteral("SourceCodePage"));
    for (const QByteArray& codec : SourceCodePages())
      code_page_->addItem(QString::fromLatin1(codec));
    // The current codec is added when the list lacks it, so that setCurrentText can select it.
    const QString current = QString::fromLatin1(FallbackCodec(*profile_));
    if (code_page_->findText(current) < 0) code_page_->addItem(current);
    code_page_->setCurrentText(current);
    form_->addRow(QStringLiteral("Code page of non-UTF-8 sources:"), code_page_);
  }
  clear_code_ = new QCheckBox(QStringLiteral("Clear code buffer when loading code"), this);
  clear_code_->setObjectName(QStringLiteral("c%1").arg(kClearCode));
  clear_code_->setChecked(settings.ClearCodeOnLoad != 0);
  layout->addWidget(clear_code_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &EnvironmentDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

bool EnvironmentDialog::CheckRange(int control, int low, int high, int* value) {
  QLineEdit* edit = edits_.at(control);
  bool ok = false;
  // toLongLong lets a huge number be reported as out of range rather than wrap in an int; a delay
  // of "5" gets "between 10 and 1000000".
  const long long number = edit->text().trimmed().toLongLong(&ok);
  if (ok && number >= low && number <= high) {
    *value = static_cast<int>(number);
    return true;
  }
  QMessageBox::warning(this, windowTitle(),
                       ok ? QStringLiteral("Please enter an integer between %1 and %2.")
                                .arg(low)
                                .arg(high)
                          : QStringLiteral("Please enter an integer."));
  edit->setFocus();
  edit->selectAll();
  return false;
}

void EnvironmentDialog::accept() {
  int delay = 0;
  int tab_size = 0;
  // The tab size is checked only after the delay passes; returning here keeps the dialog open with
  // nothing changed.
  if (!CheckRange(kDelay, 10, 1000000, &delay) || !CheckRange(kTabSize, 1, 64, &tab_size)) return;
  // The change flag is taken before the old tab size is overwritten.
  tab_size_changed_ = tab_size != settings_.tabSize;
  settings_.tabSize = tab_size;
  if (project_.IsOpen()) {
    project_.asmOptions = Text(edits_.at(kAsmOptions));
    project_.cOptions = Text(edits_.at(kCOptions));
    project_.plmOptions = Text(edits_.at(kPlmOptions));
    project_.linkerOptions = Text(edits_.at(kLinkerOptions));
  }
  settings_.assemblerPath = WithoutTrailingSlash(Text(edits_.at(kAssemblerPath)));
  settings_.compilerPath = WithoutTrailingSlash(Text(edits_.at(kCompilerPath)));
  settings_.plmPath = WithoutTrailingSlash(Text(edits_.at(kPlmPath)));
  settings_.linkerPath = WithoutTrailingSlash(Text(edits_.at(kLinkerPath)));
  settings_.includePath = WithoutTrailingSlash(Text(edits_.at(kIncludePath)));
  settings_.libraryPath = WithoutTrailingSlash(Text(edits_.at(kLibraryPath)));
  settings_.ContinualDelay = delay;
  settings_.ClearCodeOnLoad = clear_code_->isChecked() ? 1 : 0;
  // code_page_ exists only when profile_ was given, so profile_ is not null here.
  if (code_page_) SetFallbackCodec(*profile_, code_page_->currentText().toLatin1());
  QDialog::accept();
}

}  // namespace tarx
