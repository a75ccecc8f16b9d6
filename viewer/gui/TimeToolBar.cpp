/*
 * Mirrors the time bounds of one list and sends user changes back to it. ShowList copies the
 * list's values into the controls, and each control's change signal leads to Apply, which passes
 * all bounds to the list together. The m_showing flag separates the two directions. The list isn't
 * owned, so ShowList must be called with another list or null before it is destroyed.
 */
#include "viewer/gui/TimeToolBar.h"

#include <QDateEdit>
#include <QTimeEdit>
#include <QToolButton>

#include "viewer/gui/EntryListView.h"

TimeToolBar::TimeToolBar(QWidget* parent)
    : QToolBar(QStringLiteral("Time Filter Toolbar"), parent) {
  setObjectName(QStringLiteral("timeToolbar"));
  setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
  const auto makeButton = [this](const QString& text, int id) {
    auto* button = new QToolButton;
    button->setText(text);
    button->setCheckable(true);
    button->setObjectName(QStringLiteral("ctl_%1").arg(id));
    connect(button, &QToolButton::toggled, this, &TimeToolBar::Apply);
    return button;
  };
  const auto makeDate = [this](int id) {
    auto* edit = new QDateEdit;
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    edit->setObjectName(QStringLiteral("ctl_%1").arg(id));
    connect(edit, &QDateEdit::dateChanged, this, &TimeToolBar::Apply);
    return edit;
  };
  const auto makeTime = [this](int id) {
    auto* edit = new QTimeEdit;
    edit->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    edit->setObjectName(QStringLiteral("ctl_%1").arg(id));
    connect(edit, &QTimeEdit::timeChanged, this, &TimeToolBar::Apply);
    return edit;
  };
  m_begin = makeButton(QStringLiteral("Begin"), 33000);
  m_beginDate = makeDate(33001);
  m_beginTime = makeTime(33002);
  m_end = makeButton(QStringLiteral("End"), 33003);
  m_endDate = makeDate(33004);
  m_endTime = makeTime(33005);
  for (QWidget* widget : std::initializer_list<QWidget*>{m_begin, m_beginDate, m_beginTime, m_end,
                                                         m_endDate, m_endTime}) {
    addWidget(widget);
  }
  // Starts with the controls disabled until a list is shown.
  ShowList(nullptr);
}

void TimeToolBar::ShowList(EntryListView* list) {
  m_list = list;
  // Setting the controls fires the same signals as a user's change. Without the flag, checking
  // Begin for a new list would call Apply while the pickers still show the previous list's dates,
  // and so overwrite the new list's bounds before they are read below.
  m_showing = true;
  for (QWidget* widget : std::initializer_list<QWidget*>{m_begin, m_beginDate, m_beginTime, m_end,
                                                         m_endDate, m_endTime}) {
    widget->setEnabled(list != nullptr);
  }
  // With null the controls are disabled but keep their last values.
  if (list != nullptr) {
    m_begin->setChecked(list->BeginOn());
    m_beginDate->setDate(list->Begin().date());
    m_beginTime->setTime(list->Begin().time());
    m_end->setChecked(list->EndOn());
    m_endDate->setDate(list->End().date());
    m_endTime->setTime(list->End().time());
  }
  m_showing = false;
}

void TimeToolBar::Apply() {
  if (m_showing || m_list == nullptr) return;
  m_list->SetTimeBounds(m_begin->isChecked(), QDateTime(m_beginDate->date(), m_beginTime->time()),
                        m_end->isChecked(), QDateTime(m_endDate->date(), m_endTime->time()));
}
