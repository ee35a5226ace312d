// The hover tip of the source editor: a small light-yellow popup with a thin border showing one
// line of text, shown beside the mouse without taking the focus from the editor.
#pragma once

#include <QFont>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace tarx {

class TipWindow : public QWidget {
  Q_OBJECT

 public:
  TipWindow(QWidget* owner, const QString& text, const QFont& font);

  // The size a tip of `text` in `font` takes: the text's extent plus 14 pixels in width and 4 in
  // height.
  static QSize TipSize(const QString& text, const QFont& font);

  // Shows a tip of `text` next to `mouse_global` on the screen under the mouse, without
  // activating it; null (nothing shown) when no position beside the mouse fits on that screen.
  // The owner deletes the tip to close it.
  static TipWindow* Show(QWidget* owner, const QString& text, const QFont& font,
                         QPoint mouse_global);

  const QString& text() const { return text_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString text_;
};

}  // namespace tarx
