#include "workbench/frame/frame_title.h"

#include <QFileInfo>
#include <QMdiSubWindow>

#include "workbench/editor/source_view.h"
#include "workbench/frame/child_frame.h"

namespace tarx {

QString DocumentTitleOf(const QMdiSubWindow* child) {
  if (auto* frame = dynamic_cast<const CChildFrame*>(child))
    if (SourceView* source = frame->sourceView(); source && !source->FilePath().isEmpty())
      return QFileInfo(source->FilePath()).fileName();
  QString title = child->windowTitle();
  return title.remove(QStringLiteral("[*]"));
}

QString MainFrameTitle(const QString& main_title, const QMdiSubWindow* active) {
  if (active == nullptr) return main_title;
  if (active->isMaximized()) {
    QString window_title = active->windowTitle();
    window_title.remove(QStringLiteral("[*]"));
    return window_title.isEmpty() ? main_title : main_title + QStringLiteral(" - [") +
                                                     window_title + QLatin1Char(']');
  }
  const QString document = DocumentTitleOf(active);
  return document.isEmpty() ? main_title : main_title + QStringLiteral(" - ") + document;
}

}  // namespace tarx
