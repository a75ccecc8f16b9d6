#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "viewer/core/CCMergedTimeline.h"

class CCLogStore;
class CCViewPort;
class QWidget;

// The rows of a merged timeline: the entries of several logs (each a file and the later files of
// its run, read into a store of its own with its own module and case names) in one time order,
// with the log each comes from. What the logs hold when added or refreshed is shown; rows are
// runs of the merge (no object per entry) and their texts come from the files on demand.
class MergedTimelineModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kSource, kLevel, kTime, kModule, kCase, kText, kColumnCount };

  explicit MergedTimelineModel(QObject* parent = nullptr);
  ~MergedTimelineModel() override;

  // Reads what the logs gained (also newer files of their runs) and the KLF files at paths, each
  // with the later files of its run, as more logs, and merges them all. The reading and merging
  // run off the window thread through BackgroundTask (progress under parent, which may be null;
  // Cancel takes effect after the file being read). The paths that are no KLF file or hold no
  // header are added to refused. False when cancelled: the model is left as it was. Window
  // thread only.
  bool Load(QWidget* parent, const QStringList& paths, QStringList& refused);
  int LogCount() const { return static_cast<int>(m_logs.size()); }
  // The log's name as rows show it: the application and log channel of its header.
  QString LogName(int log) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  struct Log;

  std::vector<std::unique_ptr<Log>> m_logs;
  std::vector<CCMergedTimeline::Run> m_runs;
  std::vector<int> m_runStarts;  // the first row of each run
  int m_rows = 0;
};
