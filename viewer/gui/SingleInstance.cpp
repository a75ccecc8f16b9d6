/*
 * Passes file paths between two starts of the program over a local socket. A caller tries HandOver
 * first and calls Listen only when that fails, since Listen removes a socket name it can't bind.
 * One connection carries one serialised string list, and closing the connection marks its end.
 */
#include "viewer/gui/SingleInstance.h"

#include <QDataStream>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
constexpr int kTimeoutMs = 2000;
constexpr qint64 kMaxMessage = 1 << 20;
}  // namespace

SingleInstance::SingleInstance(QString name, QObject* parent)
    : QObject(parent), m_name(std::move(name)) {}

QString SingleInstance::DefaultName() {
  // The home directory's last part makes the name differ per user: "/home/user" gives
  // "orxlogbook-user".
  return QStringLiteral("orxlogbook-") + QDir::home().dirName();
}

bool SingleInstance::HandOver(const QStringList& paths) {
  QLocalSocket socket;
  socket.connectToServer(m_name);
  if (!socket.waitForConnected(kTimeoutMs)) return false;
  QByteArray message;
  QDataStream out(&message, QIODevice::WriteOnly);
  out << paths;
  socket.write(message);
  socket.flush();
  socket.waitForBytesWritten(kTimeoutMs);
  socket.disconnectFromServer();
  // True means that a viewer accepted the connection; the result of the write isn't checked.
  return true;
}

bool SingleInstance::Listen() {
  m_server = new QLocalServer(this);
  m_server->setSocketOptions(QLocalServer::UserAccessOption);
  if (!m_server->listen(m_name)) {
    // A socket left by a viewer that crashed: nobody answered HandOver, so take it over.
    QLocalServer::removeServer(m_name);
    if (!m_server->listen(m_name)) return false;
  }
  connect(m_server, &QLocalServer::newConnection, this, [this] {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
      // Reading waits for the disconnect because the data may arrive in pieces.
      connect(socket, &QLocalSocket::disconnected, socket, [this, socket] {
        const QByteArray message = socket->readAll();
        // Deletion is deferred because the socket is still emitting this signal.
        socket->deleteLater();
        if (message.size() > kMaxMessage) return;
        QStringList paths;
        QDataStream in(message);
        in >> paths;
        if (!paths.isEmpty()) Q_EMIT PathsReceived(paths);
      });
    }
  });
  return true;
}
