#pragma once

#include <QString>
#include <QStringList>

// Hands files to the desktop's mail program as a new message. The subject and the paths are
// passed as separate arguments to xdg-email, never through a shell; without xdg-email a mailto
// link with the subject and the paths in the body goes to the desktop's handler.
namespace MailSender {

// False when neither way could be started. Call on the user-interface thread.
bool Send(const QString& subject, const QStringList& attachments);

}  // namespace MailSender
