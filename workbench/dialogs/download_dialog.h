// The download progress dialog (186): titled "DownLoad...", it starts its work once it is on the
// screen, paints a bar and "%d%%" with the progress value 0..100 while the work reports it, and
// closes itself with OK when the work succeeds (Cancel-ended when it fails). It offers no Cancel
// of its own: a half-written code memory is of no use, so the user waits for the end.
#pragma once

#include <QDialog>
#include <functional>

namespace tarx {

class DownloadDialog : public QDialog {
 public:
  // `work` runs the download, calling its argument with each new progress value; its result
  // says whether the download succeeded.
  using Work = std::function<bool(const std::function<void(int percent)>& progress)>;
  explicit DownloadDialog(Work work, QWidget* parent = nullptr);

  int value() const { return value_; }
  // The shown value; the dialog repaints at once and lets the interface breathe.
  void SetProgress(int percent);

  void reject() override;

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void Run();

  Work work_;
  int value_ = 0;
  bool started_ = false;
  bool finished_ = false;
};

}  // namespace tarx
