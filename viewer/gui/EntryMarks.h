#pragma once

#include <QObject>
#include <QString>
#include <cstdint>
#include <set>

// The entries a user marked in a document, as store entry indices, kept in the settings for the
// document's first log file (which gives its entries the same indices each time it is opened),
// at most kMaxMarks of them. Lives on the window thread.
class EntryMarks : public QObject {
  Q_OBJECT
 public:
  static constexpr std::size_t kMaxMarks = 10000;

  using QObject::QObject;

  // Takes the marks kept for the file at path, replacing those held.
  void Load(const QString& path);
  bool Contains(std::uint32_t index) const { return m_marks.count(index) != 0; }
  // Marks an unmarked entry, unmarks a marked one, and keeps the result; false when a new mark
  // would pass kMaxMarks.
  bool Toggle(std::uint32_t index);
  const std::set<std::uint32_t>& All() const { return m_marks; }

 Q_SIGNALS:
  void Changed();

 private:
  void Save() const;
  // The settings value of a file's marks: one per file path.
  static QByteArray SettingName(const QString& path);

  QString m_path;
  std::set<std::uint32_t> m_marks;
};
