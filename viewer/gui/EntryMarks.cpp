/*
 * Keeps the marked entry indices of one log file and rewrites the whole list in the settings on
 * each toggle, so Load has to name the file before a mark can be kept.
 */
#include "viewer/gui/EntryMarks.h"

#include <QCryptographicHash>
#include <QStringList>

#include "viewer/gui/LogBookSettings.h"

// Kept as "<path>\t<index>,<index>,...": the path guards against another file with the same
// setting name.
void EntryMarks::Load(const QString& path) {
  m_path = path;
  m_marks.clear();
  const QString kept = LogBookSettings::Text(SettingName(path).constData());
  const QString prefix = path + QLatin1Char('\t');
  if (kept.startsWith(prefix)) {
    for (const QString& number :
         kept.mid(prefix.size()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      bool ok = false;
      const std::uint32_t index = number.toUInt(&ok);
      if (ok && m_marks.size() < kMaxMarks) m_marks.insert(index);
    }
  }
  Q_EMIT Changed();
}

bool EntryMarks::Toggle(std::uint32_t index) {
  // A zero from erase means the entry was not marked; only then does the limit count, so unmarking
  // still works with a full set.
  if (m_marks.erase(index) == 0) {
    if (m_marks.size() >= kMaxMarks) return false;
    m_marks.insert(index);
  }
  Save();
  Q_EMIT Changed();
  return true;
}

void EntryMarks::Save() const {
  if (m_path.isEmpty()) return;
  QStringList numbers;
  for (std::uint32_t index : m_marks) numbers << QString::number(index);
  // With no marks left an empty text is stored, which fails the prefix test in Load and so reads
  // back as none.
  LogBookSettings::SetText(
      SettingName(m_path).constData(),
      numbers.isEmpty() ? QString() : m_path + QLatin1Char('\t') + numbers.join(QLatin1Char(',')));
}

QByteArray EntryMarks::SettingName(const QString& path) {
  return "Marks" +
         QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
}
