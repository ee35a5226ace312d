// One entry of the variable window's tree: its two texts (name and value) drawn in blue, the
// entry data, and what its last reading gave.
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
};

}  // namespace tarx
