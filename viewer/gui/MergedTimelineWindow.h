#pragma once

#include <QStringList>
#include <QWidget>

class MergedTimelineModel;
class FixedRowTableView;

// A child window showing several logs in one time order, each row with the log it comes from
// (Merged Timeline). F5 reads what the logs gained since.
class MergedTimelineWindow : public QWidget {
  Q_OBJECT
 public:
  explicit MergedTimelineWindow(QWidget* parent = nullptr);

  // Adds the logs at paths (a KLF file each, read with the later files of its run) off the
  // window thread, with progress under parent; the paths that are no KLF log are added to
  // refused. False when the user cancelled (nothing added).
  bool AddLogs(QWidget* parent, const QStringList& paths, QStringList& refused);
  MergedTimelineModel& Model() { return *m_model; }
  FixedRowTableView& Table() { return *m_table; }
  // "Merged Timeline: " and the names of the logs.
  QString Title() const;

 private:
  MergedTimelineModel* m_model;
  FixedRowTableView* m_table;
};
