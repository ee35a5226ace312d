// CMyBuildView: the output window ("BUILD" tab of the bottom workspace bar). It draws the lines
// of its OutputLog with the last one highlighted, scrolls the way the event handler leaves it
// (always showing the end of the list), and on a double click on an error line opens the
// erring source at its line.
#pragma once

#include <QAbstractScrollArea>
#include <functional>
#include <optional>
#include <string>

#include "project/output_log.h"
#include "workbench/frame/error_line.h"

namespace tarx {

class CMyBuildView : public QAbstractScrollArea, public OutputEventSink {
 public:
  CMyBuildView(const std::string& program_directory, QWidget* parent = nullptr);

  // The build runner's and Load As's events arrive as UM_REFRESH with the code in wParam.
  int HandleOutputEvent(int code) override;

  OutputLog& log() { return log_; }
  int first_visible() const { return first_visible_; }
  int last_visible() const { return last_visible_; }
  int highlighted() const { return highlighted_; }
  int visible_rows() const { return visible_rows_; }
  int row_height() const { return row_height_; }
  int line_count() const { return static_cast<int>(log_.lines().size()); }

  // Whether double clicks act (only while RunState is -1).
  std::function<bool()> is_idle;
  // Path of the project's file with this index, or none when the index is not in the list.
  std::function<std::optional<std::string>(int)> project_file;
  // Opens (or activates) the source and sends it to the line.
  std::function<void(const std::string& path, int line)> open_source;

  // The double-click action for the list line `index`.
  void OpenErrorAt(int index);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void UpdateScrollState();
  void OnVerticalAction(int action);
  void OnHorizontalAction(int action);
  void ComputeVisibleSize();

  OutputLog log_;
  int visible_rows_ = 1;
  int visible_cols_ = 1;
  int first_visible_ = 0;
  int last_visible_ = 0;
  int row_height_ = 16;
  int char_width_ = 8;
  int h_offset_ = 0;
  int highlighted_ = -1;
};

}  // namespace tarx
