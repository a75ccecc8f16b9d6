#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// One running viewer per user: a second start hands its paths to the first through a local
// socket and ends.
class SingleInstance : public QObject {
  Q_OBJECT
 public:
  // name: the socket's name (one per user by default).
  explicit SingleInstance(QString name = DefaultName(), QObject* parent = nullptr);

  static QString DefaultName();
  // Sends the paths to a running viewer; false when none answers.
  bool HandOver(const QStringList& paths);
  // Becomes the running viewer; false when the socket cannot be served.
  bool Listen();

 Q_SIGNALS:
  void PathsReceived(const QStringList& paths);

 private:
  QString m_name;
  QLocalServer* m_server = nullptr;
};
