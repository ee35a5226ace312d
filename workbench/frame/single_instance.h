// The single-instance rule: the first workbench listens on a local socket named after its
// window class; a second start connects, asks the first to come to the front, and ends.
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
  // was asked to show itself.
  bool BecomeFirst();
  // Called in the first instance when a later start asks it to come forward.
  std::function<void()> on_activate;
  QString server_name() const { return name_; }

 private:
  QString name_;
  QLocalServer* server_ = nullptr;
};

}  // namespace tarx
