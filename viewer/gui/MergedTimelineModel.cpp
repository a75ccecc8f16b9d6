/*
 * Shows several logs as one table whose rows follow the order that CCMergedTimeline computes.
 * Load() reads the logs in a background task, merges their view ports into runs of consecutive
 * entries from one log, and then swaps the result in under a model reset. No entries are copied
 * into the model: data() finds the run that holds a row and fetches the entry from that log's view
 * port. m_runs, m_runStarts and m_rows describe the same merge and must be replaced together.
 */
#include "viewer/gui/MergedTimelineModel.h"

#include <algorithm>

#include "engine/logging/CCBaseLog.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/CCLogWatcherFile.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/core/KlfFileStart.h"
#include "viewer/gui/BackgroundTask.h"
#include "viewer/gui/EntryListModel.h"
#include "viewer/gui/LevelImages.h"

// One log: a store read by the caller (no reader threads) and its view port.
struct MergedTimelineModel::Log {
  CCLogStore store{0, nullptr, false};
  CCViewPort* view = nullptr;

  // Reads every file there is now: the last one to its end, then the next ones of its run,
  // stopping between files once cancel is set.
  void ReadAll(const std::atomic<bool>& cancel) {
    // Each file appended by AppendNextLog() needs a poll of its own, hence the loop. The first
    // poll happens even when cancel is already set, but no further file is added then.
    do {
      store.PollFiles();
    } while (!cancel && store.AppendNextLog());
  }

  // The log of a KLF file with a header, read with the later files of its run; null when the
  // file is no such log.
  static std::unique_ptr<Log> Read(const QString& path, const std::atomic<bool>& cancel) {
    const std::string file = path.toStdString();
    if (CheckKlfFileStart(file) != KlfFileStart::kKlf) return nullptr;
    auto log = std::make_unique<Log>();
    // The view port is created before the file is opened, so it is in place when the first entries
    // are read.
    log->view =
        static_cast<CCViewPort*>(log->store.GetViewPort(log->store.CreateViewPort(nullptr)));
    if (!log->store.OpenLogFile(file.c_str())) return nullptr;
    log->ReadAll(cancel);
    // The header can only be judged after reading, so a file that passed the start check may still
    // be refused here.
    if (!log->store.Files().front()->Reader().HeaderRead()) return nullptr;
    return log;
  }
};

MergedTimelineModel::MergedTimelineModel(QObject* parent) : QAbstractTableModel(parent) {}

MergedTimelineModel::~MergedTimelineModel() = default;

// Paths add to the logs already shown, they do not replace them. The task works on this function's
// locals by reference, so it must have ended when BackgroundTask::Run() returns.
bool MergedTimelineModel::Load(QWidget* parent, const QStringList& paths, QStringList& refused) {
  // The work reads the stores of the shown logs, which are thread-safe, and the new logs; the
  // model itself changes on the window thread once the work is done.
  std::vector<std::unique_ptr<Log>> added;
  std::vector<CCMergedTimeline::Run> runs;
  QStringList notLogs;
  // One progress step per log: 2 shown logs and 3 new paths make 5.
  const int total = static_cast<int>(m_logs.size()) + static_cast<int>(paths.size());
  const bool completed = BackgroundTask::Run(parent, QStringLiteral("Merged Timeline"),
                                             QStringLiteral("Reading log files..."), total,
                                             [&](BackgroundTask::Control& control) {
                                               // The shown logs are read on as well, so the new
                                               // merge includes entries written to them since the
                                               // last load.
                                               for (const auto& log : m_logs) {
                                                 log->ReadAll(control.cancel);
                                                 ++control.done;
                                                 if (control.cancel) return;
                                               }
                                               for (const QString& path : paths) {
                                                 if (auto log = Log::Read(path, control.cancel)) {
                                                   added.push_back(std::move(log));
                                                 } else {
                                                   notLogs << path;
                                                 }
                                                 ++control.done;
                                                 if (control.cancel) return;
                                               }
                                               // A run's source is an index into this list. Shown
                                               // logs come first and new ones after them, the same
                                               // order m_logs has once the new logs are appended
                                               // below; changing either order would attach rows to
                                               // the wrong log.
                                               std::vector<CCViewPort*> views;
                                               for (const auto& log : m_logs)
                                                 views.push_back(log->view);
                                               for (const auto& log : added)
                                                 views.push_back(log->view);
                                               runs = CCMergedTimeline::Merge(views);
                                             });
  // Leaving here drops the new logs and keeps the old runs and rows; refused is not touched
  // either.
  if (!completed) return false;
  refused << notLogs;
  beginResetModel();
  for (auto& log : added) m_logs.push_back(std::move(log));
  m_runs = std::move(runs);
  m_runStarts.clear();
  m_rows = 0;
  // Each start is the sum of the counts before it: runs of 3, 4 and 2 entries start at rows 0, 3
  // and 7, and m_rows ends as 9.
  for (const CCMergedTimeline::Run& run : m_runs) {
    m_runStarts.push_back(m_rows);
    m_rows += run.count;
  }
  endResetModel();
  return true;
}

QString MergedTimelineModel::LogName(int log) const {
  // Gives "application/channel"; a name the store does not have counts as empty, so the slash is
  // always there.
  CCLogStore& store = m_logs[static_cast<std::size_t>(log)]->store;
  const char* application = store.GetApplicationName();
  const char* channel = store.GetLogChannelName();
  return QString::fromUtf8(application != nullptr ? application : "") + QLatin1Char('/') +
         QString::fromUtf8(channel != nullptr ? channel : "");
}

int MergedTimelineModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_rows;
}

int MergedTimelineModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount;
}

QVariant MergedTimelineModel::data(const QModelIndex& index, int role) const {
  const bool levelImage = role == Qt::DecorationRole && index.column() == kLevel;
  if (!index.isValid() || (role != Qt::DisplayRole && !levelImage)) return {};
  // Binary search for the last run starting at or before the row. With starts 0, 3 and 7, row 5
  // gives upper_bound index 2, so run 1, and its entry is found.first + 5 - 3, the third of that
  // run.
  const auto run = static_cast<std::size_t>(
      std::upper_bound(m_runStarts.begin(), m_runStarts.end(), index.row()) - m_runStarts.begin() -
      1);
  const CCMergedTimeline::Run& found = m_runs[run];
  // The source name comes from the log itself, so this column needs no entry.
  if (index.column() == kSource) return LogName(static_cast<int>(found.source));
  OrxLogMsg entry =
      m_logs[found.source]->view->GetEntry(found.first + index.row() - m_runStarts[run]);
  if (entry.IsNullLogMsg()) return {};
  switch (index.column()) {
    case kLevel:
      // The level column has an image and no text. The mask keeps the low four bits, so the image
      // index stays within 0 to 15.
      return levelImage ? QVariant(LevelImages::LevelImage(entry.GetLogLevel() & 15)) : QVariant();
    case kTime:
      return QString::fromUtf8(entry.GetTimeAsString());
    case kModule:
      return QString::fromUtf8(entry.GetModule());
    case kCase:
      return QString::fromUtf8(entry.GetCase());
    case kText:
      return EntryListModel::CellText(QString::fromUtf8(entry.GetText()));
    default:
      return {};
  }
}

QVariant MergedTimelineModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The titles stand in the order of the column constants, and the range check below keeps section
  // inside this array; a new column needs its title here.
  static const char* const kTitles[] = {"Source", "Level", "Time", "Module", "Case", "Text"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount) {
    return {};
  }
  return QString::fromLatin1(kTitles[section]);
}
