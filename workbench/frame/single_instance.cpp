#include "workbench/frame/single_instance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <unistd.h>

namespace tarx {

SingleInstance::SingleInstance(const QString& name)
    : name_(name + QLatin1Char('-') + QString::number(getuid())) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::BecomeFirst(const QString& file) {
  QLocalSocket probe;
  probe.connectToServer(name_);
  if (probe.waitForConnected(500)) {
    // One request a line: "open PATH" (UTF-8, percent-encoded so that a line end in a file
    // name cannot split the request) and then "show".
    if (!file.isEmpty()) probe.write("open " + file.toUtf8().toPercentEncoding() + "\n");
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
      auto serve = [this, socket] {
        while (socket->canReadLine()) {
          const QByteArray line = socket->readLine().trimmed();
          if (line.startsWith("open ")) {
            if (on_open) on_open(QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(5))));
          } else if (line == "show") {
            if (on_activate) on_activate();
          }
        }
      };
      connect(socket, &QLocalSocket::readyRead, this, serve);
      serve();
    }
  });
  return true;
}

}  // namespace tarx
