#pragma once

#include <QMimeData>
#include <QPointer>
#include <memory>

#include "viewer/core/CCLogFilter.h"

class EntryListView;
class LogBookDocument;

// What a drag inside the viewer carries: an item of a filter tree or the selected rows of a list.
// Windows take only drops of this type, and only of their own document, so that data dragged in
// from other programs is never mistaken for a filter or for rows. Lives on the user-interface
// thread; the filter pointer is checked against the set at the drop.
class LogBookDragData : public QMimeData {
  Q_OBJECT
 public:
  enum Source { kFilter, kName, kRows };

  // A filter of the document's set.
  LogBookDragData(LogBookDocument& document, CCLogFilter& filter);
  // A module or case name of the document's lists, as the filter a drop inserts.
  LogBookDragData(LogBookDocument& document, std::unique_ptr<CCLogFilter> nameFilter);
  // The selected rows of a list, read at the drop.
  LogBookDragData(LogBookDocument& document, EntryListView& list);

  Source Kind() const { return m_kind; }
  // True when the data comes from that document and what it names still exists.
  bool IsOf(LogBookDocument& document) const;
  // The dragged filter (kFilter), null otherwise.
  CCLogFilter* Filter() const { return m_filter; }
  // A new module or case filter like the dragged name's; null for other sources.
  std::unique_ptr<CCLogFilter> MakeNameFilter() const;
  // The list whose selected rows are dragged (kRows), null otherwise.
  EntryListView* Rows() const { return m_rows; }

 private:
  QPointer<LogBookDocument> m_document;
  Source m_kind;
  CCLogFilter* m_filter = nullptr;
  std::unique_ptr<CCLogFilter> m_nameFilter;
  QPointer<EntryListView> m_rows;
};
