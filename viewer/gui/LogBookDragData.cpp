/*
 * Fills the drag data for a filter, a name or list rows and vets it at the drop. Each constructor
 * sets the kind and the one member that goes with it; the two filter sources also set plain text.
 * IsOf then decides by the kind whether the source still exists, and has to be asked before
 * Filter() is dereferenced.
 */
#include "viewer/gui/LogBookDragData.h"

#include "viewer/gui/EntryListView.h"
#include "viewer/gui/LogBookDocument.h"

namespace {

// True when filter lies in the tree below root; compares pointers only, as filter may be gone.
bool Holds(const CCLogFilter& root, const CCLogFilter* filter) {
  for (const auto& child : root.Subfilters()) {
    // A match ends the search before the descent; root itself never counts as found.
    if (child.get() == filter || Holds(*child, filter)) return true;
  }
  return false;
}

}  // namespace

LogBookDragData::LogBookDragData(LogBookDocument& document, CCLogFilter& filter)
    : m_document(&document), m_kind(kFilter), m_filter(&filter) {
  std::string text;
  filter.AppendText(text, true, 0);
  setText(QString::fromStdString(text));
}

LogBookDragData::LogBookDragData(LogBookDocument& document, std::unique_ptr<CCLogFilter> nameFilter)
    : m_document(&document), m_kind(kName), m_nameFilter(std::move(nameFilter)) {
  // Reads the member, because the parameter has already been moved from.
  setText(QString::fromStdString(m_nameFilter->GetName()));
}

LogBookDragData::LogBookDragData(LogBookDocument& document, EntryListView& list)
    : m_document(&document), m_kind(kRows), m_rows(&list) {}

bool LogBookDragData::IsOf(LogBookDocument& document) const {
  if (m_document != &document) return false;
  switch (m_kind) {
    case kFilter:
      return Holds(document.Filters(), m_filter);
    case kName:
      return m_nameFilter != nullptr;
    case kRows:
      return m_rows != nullptr;
  }
  return false;
}

std::unique_ptr<CCLogFilter> LogBookDragData::MakeNameFilter() const {
  if (m_kind != kName) return nullptr;
  const std::string& name = m_nameFilter->GetName();
  // Every kind other than kModule becomes a case filter.
  if (m_nameFilter->GetKind() == CCLogFilter::kModule) {
    return std::make_unique<CCLogFilterModule>(name, m_nameFilter->GetIndex());
  }
  return std::make_unique<CCLogFilterCase>(name, m_nameFilter->GetIndex());
}
