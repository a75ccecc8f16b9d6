/*
 * Starts the desktop's mail program with the subject and the files, by xdg-email if it is
 * installed and by a mailto link otherwise.
 */
#include "viewer/gui/MailSender.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace MailSender {

bool Send(const QString& subject, const QStringList& attachments) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
  if (!program.isEmpty()) {
    QStringList arguments{QStringLiteral("--subject"), subject};
    for (const QString& path : attachments) arguments << QStringLiteral("--attach") << path;
    // True means that the program was started, not that a message was sent; the process runs on
    // independently.
    return QProcess::startDetached(program, arguments);
  }
  QUrlQuery query;
  query.addQueryItem(QStringLiteral("subject"), subject);
  query.addQueryItem(QStringLiteral("body"), attachments.join(QLatin1Char('\n')));
  QUrl url(QStringLiteral("mailto:"));
  url.setQuery(query);
  return QDesktopServices::openUrl(url);
}

}  // namespace MailSender
