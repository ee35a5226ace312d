// The main window's title: the main title with the active document's name added, the way an
// MDI frame shows which document the user is working on.
#pragma once

#include <QString>

class QMdiSubWindow;

namespace tarx {

// The name a child window's document goes by: a source file's name (not its folder), else the
// window's own title ("CPU", "DisAssemble", an untitled editor's title).
QString DocumentTitleOf(const QMdiSubWindow* child);

// "<main title> - <document>" for the active child window; "<main title> - [<window title>]"
// while that child is maximised (its title bar is merged into the main window's); the main title
// alone without a child window.
QString MainFrameTitle(const QString& main_title, const QMdiSubWindow* active);

}  // namespace tarx
