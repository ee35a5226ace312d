// The About box (dialog 100, "Information of Brevin").
#pragma once

#include <QDialog>

namespace tarx {

class AboutDialog : public QDialog {
 public:
  explicit AboutDialog(QWidget* parent = nullptr);
};

}  // namespace tarx
