// The toolbar and window icons, drawn with QPainter so that they stay crisp at any scale.
#pragma once

#include <QIcon>

namespace tarx {

// The icon of a toolbar command (by command id); a null icon for ids without one.
QIcon CommandIcon(int id);
// The application icon.
QIcon ApplicationIcon();

}  // namespace tarx
