// The single-instance rule: the first workbench listens on a local socket named after its
// window class; a second start connects, asks the first to come to the front (handing over the
// file named on its command line, if any), and ends.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QLocalServer;

namespace tarx {

inline constexpr const char* kInstanceName = "QUORINCLASS";

class SingleInstance : public QObject {
 public:
  // `name` is made unique per user.
  explicit SingleInstance(const QString& name = QString::fromLatin1(kInstanceName));
  ~SingleInstance() override;

  // True when this is the first instance (it now listens); false when another one answered and
  // was asked to show itself and to open `file` (an absolute path; none when empty).
  bool BecomeFirst(const QString& file = QString());
  // Called in the first instance when a later start asks it to come forward.
  std::function<void()> on_activate;
  // Called in the first instance with the file a later start handed over (before on_activate).
  std::function<void(const QString& file)> on_open;
  QString server_name() const { return name_; }

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace tarx
