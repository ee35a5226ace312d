// CPlainSourceView: a read-only text view of a source file, used for source documents until the
// source editor takes over template 1. It goes to a line on UM_GOTO_LINE, offers Copy, Select
// All and the find commands, and shows the caret's line and column in the status bar.
#pragma once

#include <QPlainTextEdit>

#include "workbench/source_view.h"

namespace tarx {

class CMainFrame;

class CPlainSourceView : public QPlainTextEdit, public SourceView {
 public:
  CPlainSourceView(CMainFrame& frame, const QString& path);

  QWidget* widget() override { return this; }
  QString FilePath() const override { return path_; }
  void GotoLine(int line) override;
  bool CommandEnabled(int id) const override;
  void RunCommand(int id) override;
  std::array<int, 5> PlacementExtras() const override;
  void ApplyPlacementExtras(const std::array<int, 5>& extras) override;
  int CurrentLine() const;  // 1-based
  int CaretLine() const override { return CurrentLine() - 1; }

 protected:
  bool event(QEvent* event) override;

 private:
  void Find(bool backwards);
  void ShowLineColumn();

  CMainFrame& frame_;
  QString path_;
  QString find_text_;
};

}  // namespace tarx
