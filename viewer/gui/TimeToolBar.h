#pragma once

#include <QDateTime>
#include <QToolBar>

class QDateEdit;
class QTimeEdit;
class QToolButton;
class EntryListView;

// The time filter bar: Begin and End check buttons, each with a date and a time picker, acting
// on the active list.
class TimeToolBar : public QToolBar {
  Q_OBJECT
 public:
  explicit TimeToolBar(QWidget* parent);
  // Shows the list's bounds (null: no active list, the controls are disabled).
  void ShowList(EntryListView* list);

 private:
  void Apply();

  EntryListView* m_list = nullptr;
  QToolButton* m_begin;
  QToolButton* m_end;
  QDateEdit* m_beginDate;
  QTimeEdit* m_beginTime;
  QDateEdit* m_endDate;
  QTimeEdit* m_endTime;
  bool m_showing = false;
};
