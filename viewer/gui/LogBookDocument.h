#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "viewer/core/CCFilterStore.h"
#include "viewer/gui/EntryMarks.h"
#include "viewer/gui/LogBookStore.h"

// One opened log: its store (which owns the filter set), the title and the filter-set file.
// Windows change the filter set only through the document, which tells every window about it.
class LogBookDocument : public QObject {
  Q_OBJECT
 public:
  // Filter hints.
  static constexpr int kFilterSetReplaced = 1005;
  static constexpr int kFilterAdded = 1006;
  static constexpr int kFilterChanged = 1007;
  static constexpr int kFilterRemoved = 1008;
  static constexpr int kCustomFilterChanged = 1009;

  // eventReceiver gets the store's reader events (see LogBookStore).
  LogBookDocument(int id, QObject* eventReceiver, QObject* parent = nullptr);
  ~LogBookDocument() override;

  LogBookStore& Store() { return *m_store; }
  CCFilterStore& Filters() { return m_store->Filters(); }
  int Id() const { return m_id; }

  // Opens a KLF file; false when it cannot be read. A file inside a log channel's day and run
  // directories makes the channel directory the last log path.
  bool OpenLogFile(const QString& path);
  // Append Log: appends the next file of the run once the last one is read to its end and
  // updates the title; false when nothing was appended.
  bool AppendNextLog();
  // The base title from a file name: "Log (dd.mm.yyyy hh:mm:ss) " for a log file's name,
  // otherwise the text itself.
  void SetBaseTitle(const QString& text);
  QString Title() const { return m_title; }
  // Builds the title from the base title, the number of files and the header values.
  void UpdateTitle();
  // The channel part of the title per the title settings; "" when all three are off.
  QString ChannelTitlePart() const;
  // Header values of the first file as of the last title update ("" until its header is read).
  const QString& Computer() const { return m_computer; }
  const QString& Application() const { return m_application; }
  const QString& Channel() const { return m_channel; }

  // Hands a reader event to the windows.
  void HandleEvent(const LogEvent& event);

  // Filter-set operations; refusals carry the text to show.
  CCFilterResult AddFilter(std::unique_ptr<CCLogFilter> filter, CCLogFilter& target,
                           int position = -1);
  CCFilterResult MoveFilter(CCLogFilter& filter, CCLogFilter& newParent, int position = -1);
  void Negate(CCLogFilter& filter);
  void Rename(CCLogFilter& filter, const QString& name);
  void DeleteFilter(CCLogFilter& filter, bool keepSubfilters);
  void ResetFilterSet();
  CCFilterResult LoadFilterSet(const QString& path);
  CCFilterResult SaveFilterSet(const QString& path);
  void SetComment(const QString& comment);
  QString FilterSetPath() const { return m_filterSetPath; }
  // The folder of the document's first log file; "" before one is open.
  QString LogDirectory();
  // The entries the user marked, kept for the first log file.
  EntryMarks& Marks() { return *m_marks; }

 Q_SIGNALS:
  // A reader event for the views: the code and its value (view port id, name index).
  void LogHint(int code, int value);
  // A change of the filter set; the filter concerned (null for the whole set).
  void FilterHint(int code, CCLogFilter* filter);
  // The filter is about to be destroyed: windows drop what they hold of it.
  void FilterRemoving(CCLogFilter* filter);
  void TitleChanged(const QString& title);
  // The channel directory of an opened run file, for the last log path.
  void LogPathFound(const QString& channelDirectory);

 private:
  void Changed(CCLogFilter& filter);

  const int m_id;
  std::unique_ptr<LogBookStore> m_store;
  QString m_baseTitle;
  QString m_title;
  QString m_filterSetPath;
  EntryMarks* m_marks;
  QString m_computer;
  QString m_application;
  QString m_channel;
};
