// The splash window: a borderless 411 x 140 picture centred on the screen, closed by itself
// after five seconds.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace tarx {

class SplashWindow : public QWidget {
 public:
  SplashWindow();
  static QPixmap Picture();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QPixmap picture_;
};

}  // namespace tarx
