#include "workbench/frame/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace tarx {

SingleInstance::SingleInstance(const QString& name)
    : name_(name + QLatin1Char('-') + QString::number(getuid())) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::BecomeFirst() {
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(500)) {
    probe.write("show\n");
    probe.flush();
    probe.waitForBytesWritten(500);
    probe.disconnectFromServer();
    return false;
  }
  server_ = new QLocalServer(this);
  server_->setSocketOptions(QLocalServer::UserAccessOption);
  if (!server_->listen(name_)) {
    // A socket left behind by a crashed instance: nobody answered on it, so take it over.
    QLocalServer::removeServer(name_);
    server_->listen(name_);
  }
  connect(server_, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
      connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
      if (on_activate) on_activate();
    }
  });
  return true;
}

}  // namespace tarx
