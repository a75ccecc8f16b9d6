#pragma once

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <vector>

#include "viewer/core/CCViewPortScan.h"
#include "viewer/gui/FixedRowTableView.h"
#include "viewer/gui/RowIntervals.h"

#include <orxloglib2/OrxLogLib.h>

class CCLogFilter;
class CCViewPort;
class EntryListModel;
class FindDialog;
class MatchCounter;
class MatchHighlightDelegate;
class LogBookDocument;

// The list of a child window: the entries of its own view port with its own filter state
// (assigned filter, level filter, time bounds), finding, copying, auto scrolling and the detail
// dialog.
class EntryListView : public FixedRowTableView {
  Q_OBJECT
 public:
  EntryListView(LogBookDocument& document, QWidget* parent);
  ~EntryListView() override;

  // Carries out a list command; false when it is none of the list's.
  bool Command(int id);
  // Enabled and checked states of a list command; false when it is none of the list's.
  bool CommandState(int id, bool& enabled, bool& checked);

  // The three status panes: channel, "rows/entries (filter)", "[first..last]"; then a note
  // (the match count while matches are marked; "" for none).
  QStringList StatusTexts();
  CCViewPort& ViewPort() { return *m_viewPort; }
  EntryListModel& Model() { return *m_model; }
  // Selected rows in ascending order.
  std::vector<int> SelectedRows() const;
  // The same as intervals, cheap for any selection.
  RowIntervals SelectedIntervals() const;
  // The time text of the first selected row's entry; "" without a selection.
  QString SelectedTimeText() const;
  // Makes row the only selected row and shows it.
  void SelectOnly(int row);
  // Selects the rows whose entries the filter matches; keepOthers leaves other rows as they are.
  // Tests the rows off the window thread; nothing changes when the user cancels.
  void SelectMatching(const CCLogFilter& filter, bool keepOthers);
  // Assigns a top-level filter of the set (null: none).
  void AssignFilter(CCLogFilter* filter);
  CCLogFilter* AssignedFilter() const { return m_assigned; }
  bool AutoScroll() const { return m_autoScroll; }
  void SetAutoScroll(bool on);
  // Time bounds (invalid: keep the bound's value) and their enabled flags.
  void SetTimeBounds(bool beginOn, const QDateTime& begin, bool endOn, const QDateTime& end);
  bool BeginOn() const { return m_beginOn; }
  bool EndOn() const { return m_endOn; }
  QDateTime Begin() const { return m_begin; }
  QDateTime End() const { return m_end; }
  // Searches the stored search text ("FindString", in letter case when "FindMatchCase", a
  // regular expression when "FindRegex") off the window thread; false (after the message) when
  // there is no match, when the stored expression is refused, or when cancelled.
  bool FindNext(bool forward);
  // The clipboard text of the selected rows; false (after the message) with over 1024 rows.
  bool Copy();

 Q_SIGNALS:
  // The status texts, the row count or the selection changed.
  void StateChanged();
  void DetailRequested();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // The filter a drop assigns: a top-level filter of this document's set dragged from a filter
  // tree; null for anything else.
  CCLogFilter* DroppedFilter(const QDropEvent& event) const;
  void OnLogHint(int code, int value);
  void OnFilterRemoving(CCLogFilter* filter);
  void RememberSelection();
  void RestoreSelection();
  void ApplyLevels();
  void ToggleLevel(int bit);
  void SetBoundsFromSelection(bool begin, bool end);
  void OpenFindDialog();
  // Scans the rows from `from` on (see CCViewPortScan::Run) with a progress dialog; false when
  // the user cancelled.
  bool Scan(const QString& title, int from, bool forward, const CCEntryTest& test,
            const std::function<bool(int)>& onMatch);
  // The test of the stored search; empty for an empty search text, or when the stored
  // expression is refused (error then says why).
  static CCEntryTest SearchTest(std::string& error);
  // Marks and counts every match of the search when "FindHighlightAll" is on; otherwise none.
  void UpdateHighlight();
  void GoToTime();
  // Marks or unmarks the current row's entry.
  void ToggleMark();
  // Selects the nearest marked row after (forward) or before the current row.
  void GoToMark(bool forward);
  void ChooseFilter();
  void ChooseParameterColumns();
  void Export(bool selectionOnly);
  void SaveColumnWidths();

  LogBookDocument& m_document;
  CCViewPort* m_viewPort;
  MatchCounter* m_matches;
  MatchHighlightDelegate* m_highlight;
  int m_viewPortId;
  EntryListModel* m_model;
  CCLogFilter* m_assigned = nullptr;
  int m_levels = 15;
  bool m_exact = false;
  bool m_beginOn = false;
  bool m_endOn = false;
  QDateTime m_begin = QDateTime::currentDateTime();
  QDateTime m_end = QDateTime::currentDateTime();
  bool m_autoScroll = true;
  OrxLogMsg m_remembered;
  QPointer<FindDialog> m_findDialog;
};
