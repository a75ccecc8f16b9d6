#pragma once

#include <QTreeWidget>
#include <memory>

class CCLogFilter;
class EntryListView;
class LogBookDocument;

// The filter tree of a child window: the module names, the case names and the document's filter
// set, with the commands that edit the set. Refusals are shown with the core's texts.
class FilterTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  FilterTreeView(LogBookDocument& document, EntryListView& list, QWidget* parent);

  // Carries out a tree command; false when it is none of the tree's.
  bool Command(int id);
  bool CommandState(int id, bool& enabled, bool& checked);

  // The filter of the selected item inside "Custom Filters" (the set for the group item); null
  // when the selection lies elsewhere.
  CCLogFilter* SelectedCustomFilter() const;
  // Selects the item of a filter of the set.
  void SelectFilter(const CCLogFilter* filter);
  // Creates filters from the list's selected rows at the selected item.
  void CreateFilterFromSelection();
  // Pastes filter text: 0 as child, -1 before, 1 after the selection.
  void Paste(int place);
  // Asks before closing when the set is modified; false when the user cancels.
  bool ConfirmClose();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  enum ItemKind { kModuleGroup, kCaseGroup, kCustomGroup, kModuleName, kCaseName, kFilterItem };

  QTreeWidgetItem* Group(ItemKind kind) const;
  ItemKind KindOf(const QTreeWidgetItem* item) const;
  CCLogFilter* FilterOf(const QTreeWidgetItem* item) const;
  // A filter standing for the selected item: its filter, or a new module or case filter for a
  // name of the lists; null for a group.
  std::unique_ptr<CCLogFilter> NameFilter(const QTreeWidgetItem* item) const;
  void AddNames(bool modules, int upTo);
  void RebuildCustom(const CCLogFilter* select);
  void AddFilterItems(QTreeWidgetItem* parent, const CCLogFilter& filter);
  void OnFilterHint(int code, CCLogFilter* filter);
  bool Refused(const struct CCFilterResult& result);

  void NewFilter();
  void AddStringFilter();
  void AddChosenFilters(int id);
  void DeleteFilter();
  void RenameFilter();
  void CopyFilter();
  void CutFilter();
  void SelectFilterResult(bool keepOthers);
  void EditProperties();
  bool PromptSave(const QString& text);
  bool SaveFilterSet(bool choosePath);
  void OpenFilterSet(bool recent);

  LogBookDocument& m_document;
  EntryListView& m_list;
  int m_lastModule = -1;
  int m_lastCase = -1;
};
