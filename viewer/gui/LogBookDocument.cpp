/*
 * Ties one log's store to the windows that show it. Changes to the filters run inside the store's
 * ChangeFilters and are then announced by FilterHint, reader events are passed on as LogHint, and
 * the title is rebuilt from the first file's header. Operations that destroy filters emit
 * FilterRemoving before the change, so that windows let go of their pointers while those still
 * point to live filters.
 */
#include "viewer/gui/LogBookDocument.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "viewer/core/CCLogEntryStore.h"
#include "viewer/gui/LogBookSettings.h"

namespace {

// The last 51 characters of a run file's path:
// "LOG_yyyy_mm_dd/RUNyyyymmddhhmmss/yyyymmddhhmmss.klf".
constexpr qsizetype kRunFileTail = 51;

// Splits by fixed lengths: 14 characters of day directory, 17 of run directory and 18 of file
// name, with two slashes, make 51, so "RUN" must start at 15. A path of another shape gives "",
// which OpenLogFile takes as no channel directory.
QString ChannelDirectoryOf(const QString& path) {
  if (path.size() <= kRunFileTail) return {};
  const QString tail = path.right(kRunFileTail);
  if (!tail.startsWith(QLatin1String("LOG_")) || tail.mid(15, 3) != QLatin1String("RUN")) return {};
  // The separator goes too: a path "/a/LOG_..." of 54 characters keeps 54 - 51 - 1 = 2 of them,
  // "/a".
  return path.left(path.size() - kRunFileTail - 1);
}

}  // namespace

LogBookDocument::LogBookDocument(int id, QObject* eventReceiver, QObject* parent)
    : QObject(parent),
      m_id(id),
      m_store(std::make_unique<LogBookStore>(id, eventReceiver)),
      m_marks(new EntryMarks(this)) {}

LogBookDocument::~LogBookDocument() {
  // Null stands for the whole set: it goes with the store, so listeners have to drop their
  // pointers now.
  Q_EMIT FilterRemoving(nullptr);
  m_store->Close();
}

bool LogBookDocument::OpenLogFile(const QString& path) {
  QFile file(path);
  // A probe only: the handle is closed again at once and the store opens the path itself.
  if (!file.open(QIODevice::ReadOnly)) return false;
  file.close();
  if (!m_store->OpenLogFile(path.toStdString().c_str())) return false;
  m_marks->Load(QFileInfo(path).absoluteFilePath());
  // Must come before UpdateTitle, which composes the title from this text.
  SetBaseTitle(QFileInfo(path).fileName());
  const QString channelDirectory = ChannelDirectoryOf(path);
  // Emitted during this call, so a listener has to be connected before the file is opened.
  if (!channelDirectory.isEmpty()) Q_EMIT LogPathFound(channelDirectory);
  UpdateTitle();
  return true;
}

bool LogBookDocument::AppendNextLog() {
  if (!m_store->AppendNextLog()) return false;
  UpdateTitle();
  return true;
}

void LogBookDocument::SetBaseTitle(const QString& text) {
  static const QRegularExpression kFileName(QStringLiteral("^[0-9]{14}\\.klf$"));
  if (!kFileName.match(text).hasMatch()) {
    m_baseTitle = text;
    return;
  }
  // The digits are cut by position: year at 0, month at 4, day at 6, then hour, minute and second
  // at 8, 10 and 12. Title() shows the result only after the next UpdateTitle.
  m_baseTitle = QStringLiteral("Log (%1.%2.%3 %4:%5:%6) ")
                    .arg(text.mid(6, 2), text.mid(4, 2), text.left(4), text.mid(8, 2),
                         text.mid(10, 2), text.mid(12, 2));
}

QString LogBookDocument::ChannelTitlePart() const {
  const bool computer = LogBookSettings::Number("ShowTitlePlusComputer", 1) != 0;
  const bool application = LogBookSettings::Number("ShowTitlePlusApplication", 1) != 0;
  const bool channel = LogBookSettings::Number("ShowTitlePlusLogChannel", 1) != 0;
  if (!computer && !application && !channel) return {};
  QString part = QStringLiteral(" [");
  if (computer) part += m_computer;
  // This separator serves whichever part comes next, so computer and channel without application
  // give " [A - C]" with a single dash.
  if (computer && (application || channel)) part += QStringLiteral(" - ");
  if (application) part += m_application;
  if (application && channel) part += QStringLiteral(" - ");
  if (channel) part += m_channel;
  return part + QStringLiteral("]");
}

void LogBookDocument::UpdateTitle() {
  const std::vector<CCLogEntryStore*> files = m_store->Files();
  // Without a file the header values of the last update stay as they are.
  if (!files.empty()) {
    const CCLogEntryStore::HeaderValues header = files.front()->CopyHeaderValues();
    m_computer = QString::fromStdString(header.computer);
    m_application = QString::fromStdString(header.application);
    m_channel = QString::fromStdString(header.channel);
  }
  QString title = m_baseTitle;
  // Counts the files beyond the first: three files give " +2".
  if (files.size() > 1) title += QStringLiteral(" +%1").arg(files.size() - 1);
  title += QStringLiteral(" ") + ChannelTitlePart() + QStringLiteral(" ");
  m_title = title;
  Q_EMIT TitleChanged(m_title);
}

void LogBookDocument::HandleEvent(const LogEvent& event) {
  // Not passed on as a LogHint; windows learn of a read header through TitleChanged.
  if (event.code == LogEvent::kHeaderRead) {
    UpdateTitle();
  } else {
    Q_EMIT LogHint(event.code, event.value);
  }
}

CCFilterResult LogBookDocument::AddFilter(std::unique_ptr<CCLogFilter> filter, CCLogFilter& target,
                                          int position) {
  // Kept because the filter is moved into the set below. It is used only on success, since after a
  // refusal nothing here guarantees that the filter still exists.
  CCLogFilter* added = filter.get();
  CCFilterResult result;
  m_store->ChangeFilters([&](CCFilterStore& filters) {
    result = filters.AddFilter(std::move(filter), target, position);
  });
  if (result.ok) Q_EMIT FilterHint(kFilterAdded, added);
  return result;
}

CCFilterResult LogBookDocument::MoveFilter(CCLogFilter& filter, CCLogFilter& newParent,
                                           int position) {
  CCFilterResult result;
  m_store->ChangeFilters(
      [&](CCFilterStore& filters) { result = filters.MoveFilter(filter, newParent, position); });
  // A move has no hint of its own: the same filter is announced as added, now under its new
  // parent.
  if (result.ok) Q_EMIT FilterHint(kFilterAdded, &filter);
  return result;
}

void LogBookDocument::Negate(CCLogFilter& filter) {
  m_store->ChangeFilters(
      [&](CCFilterStore& filters) { filters.Negate(filter, !filter.IsNegated()); });
  Changed(filter);
}

void LogBookDocument::Rename(CCLogFilter& filter, const QString& name) {
  m_store->ChangeFilters([&](CCFilterStore&) { filter.SetName(name.toStdString()); });
  Changed(filter);
}

void LogBookDocument::DeleteFilter(CCLogFilter& filter, bool keepSubfilters) {
  Q_EMIT FilterRemoving(&filter);
  m_store->ChangeFilters(
      [&](CCFilterStore& filters) { filters.DeleteFilter(filter, keepSubfilters); });
  // The filter may be gone by now, so the hint carries null instead of its address.
  Q_EMIT FilterHint(kFilterRemoved, nullptr);
}

void LogBookDocument::ResetFilterSet() {
  Q_EMIT FilterRemoving(nullptr);
  m_store->ChangeFilters([](CCFilterStore& filters) { filters.Reset(); });
  m_filterSetPath.clear();
  Q_EMIT FilterHint(kFilterSetReplaced, nullptr);
}

CCFilterResult LogBookDocument::LoadFilterSet(const QString& path) {
  // Sent before it is known whether the load works, because loading may destroy the old filters
  // either way.
  Q_EMIT FilterRemoving(nullptr);
  CCFilterResult loaded;
  m_store->ChangeFilters(
      [&](CCFilterStore& filters) { loaded = filters.Load(path.toStdString()); });
  // A failed load forgets the path as well. The hint below still goes out, since the windows have
  // already dropped what they held and must rebuild.
  m_filterSetPath = loaded.ok ? path : QString();
  Q_EMIT FilterHint(kFilterSetReplaced, nullptr);
  return loaded;
}

CCFilterResult LogBookDocument::SaveFilterSet(const QString& path) {
  CCFilterResult result = Filters().Save(path.toStdString());
  if (result.ok) m_filterSetPath = path;
  Q_EMIT FilterHint(kCustomFilterChanged, &Filters());
  return result;
}

void LogBookDocument::SetComment(const QString& comment) {
  Filters().SetComment(comment.toStdString());
}

void LogBookDocument::Changed(CCLogFilter& filter) {
  Q_EMIT FilterHint(kFilterChanged, &filter);
  // A change to a custom filter also concerns the set as a whole, which is itself a CCLogFilter
  // and so can be sent as the filter concerned.
  if (filter.GetKind() == CCLogFilter::kCustom) Q_EMIT FilterHint(kCustomFilterChanged, &Filters());
}

QString LogBookDocument::LogDirectory() {
  const std::vector<CCLogEntryStore*> files = m_store->Files();
  if (files.empty()) return {};
  return QFileInfo(QString::fromStdString(files.front()->Path())).absolutePath();
}
