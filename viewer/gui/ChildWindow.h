#pragma once

#include <QSplitter>

class EntryListView;
class FilterTreeView;
class LogBookDocument;

// A window on a document: the filter tree on the left, the entry list on the right.
class ChildWindow : public QSplitter {
  Q_OBJECT
 public:
  ChildWindow(LogBookDocument& document, QWidget* parent = nullptr);
  // Removes the panes, then reports Closed.
  ~ChildWindow() override;

  LogBookDocument& Document() { return m_document; }
  EntryListView& List() { return *m_list; }
  FilterTreeView& Tree() { return *m_tree; }
  // Routes a command to the tree or the list; false when neither takes it.
  bool Command(int id);
  bool CommandState(int id, bool& enabled, bool& checked);

 Q_SIGNALS:
  // The window's panes are gone; the document may go when this was its last window.
  void Closed(LogBookDocument* document);

 private:
  LogBookDocument& m_document;
  EntryListView* m_list;
  FilterTreeView* m_tree;
};
