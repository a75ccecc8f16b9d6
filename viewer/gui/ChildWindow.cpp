#include "viewer/gui/ChildWindow.h"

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
  delete m_tree;
  delete m_list;
  Q_EMIT Closed(&m_document);
}

bool ChildWindow::Command(int id) {
  // Copy belongs to whichever pane has the focus; the rest has one owner.
  if (id == Cmd::kCopy && m_tree->hasFocus()) return m_tree->Command(id);
  if (id == Cmd::kCreateFilterFromSelection) {
    m_tree->CreateFilterFromSelection();
    return true;
  }
  return m_list->Command(id) || m_tree->Command(id);
}

bool ChildWindow::CommandState(int id, bool& enabled, bool& checked) {
  if (id == Cmd::kCopy && m_tree->hasFocus()) return m_tree->CommandState(id, enabled, checked);
  return m_list->CommandState(id, enabled, checked) || m_tree->CommandState(id, enabled, checked);
}
