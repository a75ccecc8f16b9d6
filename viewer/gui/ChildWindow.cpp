/*
 * Joins the filter tree and the entry list in one splitter and passes each command to the pane
 * that should handle it. Command and CommandState choose the pane in the same way, so an enabled
 * state describes the pane that would act. Split mode grabs mouse and keyboard in StartSplit, and
 * the three event handlers then move the bar until EndSplit gives the grabs back.
 */
#include "viewer/gui/ChildWindow.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>

#include "viewer/gui/CommandTable.h"
#include "viewer/gui/EntryListView.h"
#include "viewer/gui/FilterTreeView.h"
#include "viewer/gui/LogBookDocument.h"

ChildWindow::ChildWindow(LogBookDocument& document, QWidget* parent)
    : QSplitter(Qt::Horizontal, parent), m_document(document) {
  m_list = new EntryListView(document, nullptr);
  m_tree = new FilterTreeView(document, *m_list, nullptr);
  m_tree->setObjectName(QStringLiteral("filterTree"));
  m_list->setObjectName(QStringLiteral("entryList"));
  addWidget(m_tree);
  addWidget(m_list);
  setStretchFactor(1, 1);
  setSizes({220, 780});
  setChildrenCollapsible(false);
}

ChildWindow::~ChildWindow() {
  // The tree was built with a reference to the list, so it goes first. Both are deleted here
  // because QSplitter would delete its children only after Closed had been emitted.
  delete m_tree;
  delete m_list;
  Q_EMIT Closed(&m_document);
}

bool ChildWindow::Command(int id) {
  // Copy belongs to whichever pane has the focus; the rest has one owner.
  if (id == Cmd::kCopy && m_tree->hasFocus()) return m_tree->Command(id);
  // F2 is the key of Rename Filter, so with the focus in the list the same id means Next Mark.
  if (id == Cmd::kRenameFilter && m_list->hasFocus()) return m_list->Command(Cmd::kNextMark);
  if (id == Cmd::kCreateFilterFromSelection) {
    m_tree->CreateFilterFromSelection();
    return true;
  }
  // The tree is asked only when the list does not take the id.
  return m_list->Command(id) || m_tree->Command(id);
}

void ChildWindow::FocusOtherPane() {
  if (m_list->hasFocus()) {
    m_tree->setFocus(Qt::TabFocusReason);
  } else {
    m_list->setFocus(Qt::TabFocusReason);
  }
}

void ChildWindow::StartSplit() {
  if (m_splitting) return;
  m_splitting = true;
  // Kept so that Escape can restore both pane widths.
  m_sizesBeforeSplit = sizes();
  setMouseTracking(true);
  grabMouse(Qt::SplitHCursor);
  grabKeyboard();
  // Puts the pointer on the bar, so that the first mouse move does not make it jump. Handle 1 lies
  // between the two panes; handle 0 is the hidden one before the first.
  QCursor::setPos(mapToGlobal(handle(1)->geometry().center()));
}

void ChildWindow::mouseMoveEvent(QMouseEvent* event) {
  if (!m_splitting) return QSplitter::mouseMoveEvent(event);
  moveSplitter(static_cast<int>(event->position().x()), 1);
}

void ChildWindow::mousePressEvent(QMouseEvent* event) {
  if (!m_splitting) return QSplitter::mousePressEvent(event);
  moveSplitter(static_cast<int>(event->position().x()), 1);
  EndSplit(true);
}

void ChildWindow::keyPressEvent(QKeyEvent* event) {
  if (!m_splitting) return QSplitter::keyPressEvent(event);
  constexpr int kStep = 8;
  switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right: {
      const int step = event->key() == Qt::Key_Left ? -kStep : kStep;
      // The left pane's width serves as the bar's position: from 220, Left asks for 212.
      // moveSplitter keeps the result within the panes' limits.
      moveSplitter(sizes().constFirst() + step, 1);
      break;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
      EndSplit(true);
      break;
    case Qt::Key_Escape:
      EndSplit(false);
      break;
    default:
      break;
  }
}

void ChildWindow::EndSplit(bool keep) {
  m_splitting = false;
  releaseMouse();
  releaseKeyboard();
  setMouseTracking(false);
  if (!keep) setSizes(m_sizesBeforeSplit);
}

// Must follow the focus rules of Command, or a menu entry would show the state of a pane that does
// not get the command.
bool ChildWindow::CommandState(int id, bool& enabled, bool& checked) {
  if (id == Cmd::kCopy && m_tree->hasFocus()) return m_tree->CommandState(id, enabled, checked);
  if (id == Cmd::kRenameFilter && m_list->hasFocus()) {
    return m_list->CommandState(Cmd::kNextMark, enabled, checked);
  }
  return m_list->CommandState(id, enabled, checked) || m_tree->CommandState(id, enabled, checked);
}
