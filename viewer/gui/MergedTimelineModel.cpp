#include "viewer/gui/MergedTimelineModel.h"

#include <algorithm>

#include "engine/logging/CCBaseLog.h"
#include "viewer/core/CCLogEntryStore.h"
#include "viewer/core/CCLogStore.h"
#include "viewer/core/CCLogWatcherFile.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/core/KlfFileStart.h"
#include "viewer/gui/EntryListModel.h"
#include "viewer/gui/LevelImages.h"

// One log: a store read on the window's thread (no reader threads) and its view port.
struct MergedTimelineModel::Log {
  CCLogStore store{0, nullptr, false};
  CCViewPort* view = nullptr;

  // Reads every file there is now: the last one to its end, then the next ones of its run.
  void ReadAll() {
    do {
      store.PollFiles();
    } while (store.AppendNextLog());
  }
};

MergedTimelineModel::MergedTimelineModel(QObject* parent) : QAbstractTableModel(parent) {}

MergedTimelineModel::~MergedTimelineModel() = default;

bool MergedTimelineModel::AddLog(const QString& path) {
  const std::string file = path.toStdString();
  if (CheckKlfFileStart(file) != KlfFileStart::kKlf) return false;
  auto log = std::make_unique<Log>();
  log->view = static_cast<CCViewPort*>(log->store.GetViewPort(log->store.CreateViewPort(nullptr)));
  if (!log->store.OpenLogFile(file.c_str())) return false;
  log->ReadAll();
  if (!log->store.Files().front()->Reader().HeaderRead()) return false;
  m_logs.push_back(std::move(log));
  Merge();
  return true;
}

void MergedTimelineModel::Refresh() {
  for (const auto& log : m_logs) log->ReadAll();
  Merge();
}

void MergedTimelineModel::Merge() {
  beginResetModel();
  std::vector<CCViewPort*> views;
  for (const auto& log : m_logs) views.push_back(log->view);
  m_runs = CCMergedTimeline::Merge(views);
  m_runStarts.clear();
  m_rows = 0;
  for (const CCMergedTimeline::Run& run : m_runs) {
    m_runStarts.push_back(m_rows);
    m_rows += run.count;
  }
  endResetModel();
}

QString MergedTimelineModel::LogName(int log) const {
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
  const auto run = static_cast<std::size_t>(
      std::upper_bound(m_runStarts.begin(), m_runStarts.end(), index.row()) - m_runStarts.begin() -
      1);
  const CCMergedTimeline::Run& found = m_runs[run];
  if (index.column() == kSource) return LogName(static_cast<int>(found.source));
  OrxLogMsg entry =
      m_logs[found.source]->view->GetEntry(found.first + index.row() - m_runStarts[run]);
  if (entry.IsNullLogMsg()) return {};
  switch (index.column()) {
    case kLevel:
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
  static const char* const kTitles[] = {"Source", "Level", "Time", "Module", "Case", "Text"};
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= kColumnCount) {
    return {};
  }
  return QString::fromLatin1(kTitles[section]);
}
