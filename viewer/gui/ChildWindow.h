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
  // Moves the focus to the other pane (with two panes both directions lead there).
  void FocusOtherPane();
  // Split mode: the bar between the panes follows the pointer (or the arrow keys) until a click
  // or Enter fixes it; Escape puts it back.
  void StartSplit();
  bool Splitting() const { return m_splitting; }

 Q_SIGNALS:
  // The window's panes are gone; the document may go when this was its last window.
  void Closed(LogBookDocument* document);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void EndSplit(bool keep);

  LogBookDocument& m_document;
  EntryListView* m_list;
  FilterTreeView* m_tree;
  bool m_splitting = false;
  QList<int> m_sizesBeforeSplit;
};
