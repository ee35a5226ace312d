// One entry of the variable window's tree: its two texts (name and value) drawn in blue, the
// entry data, what its last reading gave, and whether its members are still to be read.
#pragma once

#include <QBrush>
#include <QTreeWidgetItem>

#include "image/value_descriptor.h"
#include "workbench/windows/watch_entry.h"

namespace tarx {

class WatchItem : public QTreeWidgetItem {
 public:
  explicit WatchItem(const QString& text) {
    setText(0, text);
    const QBrush blue(QColor(0, 0, 255));
    setForeground(0, blue);
    setForeground(1, blue);
  }
  WatchEntryData data;
  ValueDescriptor value;
  // A pointer to a structure whose members are read when it is first expanded (a structure
  // may point at its own kind, so pointers never unfold ahead of the user).
  bool unfoldPending = false;
};

}  // namespace tarx
