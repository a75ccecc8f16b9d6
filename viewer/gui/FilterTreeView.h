#pragma once

#include <QTreeWidget>
#include <memory>
#include <string>

class CCLogFilter;
class EntryListView;
class LogBookDocument;
class LogBookDragData;

// The filter tree of a child window: the module names, the case names and the document's filter
// set, with the commands that edit the set. Refusals are shown with the core's texts.
class FilterTreeView : public QTreeWidget {
  Q_OBJECT
 public:
  // Where a drop lands relative to the item under the pointer.
  enum class DropPlace { kBefore, kAfter, kInto };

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
  // Creates filters from the selected rows of a list of the document below target (a filter of
  // the set, or the set itself).
  void CreateFilterFromRows(EntryListView& list, CCLogFilter& target);
  // The place a drop at that point of the viewport takes: before (after) the item under it when
  // the point 2 pixels higher (lower) lies on another item or on none, else into it.
  DropPlace PlaceAt(const QPoint& position) const;
  // Pastes filter text: 0 as child, -1 before, 1 after the selection.
  void Paste(int place);
  // Asks before closing when the set is modified; false when the user cancels.
  bool ConfirmClose();

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  enum ItemKind { kModuleGroup, kCaseGroup, kCustomGroup, kModuleName, kCaseName, kFilterItem };

  // What a drop does: moves, copies (also new filters from names and rows) or links (a
  // reference) at position below receiver; IgnoreAction when the place is refused. wrap: a
  // name goes into a new custom filter at the top level.
  struct DropPlan {
    Qt::DropAction action = Qt::IgnoreAction;
    CCLogFilter* receiver = nullptr;
    int position = -1;
    bool wrap = false;
  };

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
  // Parses filter text as pasted: its first top-level filter, with its references pointed at
  // the set's filters of their names (custom filters made for missing ones); null for none.
  std::unique_ptr<CCLogFilter> FilterFromText(const std::string& text);
  DropPlan PlanDrop(const LogBookDragData& data, const QTreeWidgetItem* target, DropPlace place,
                    bool copy) const;
  // The plan for a drag event (refused unless it carries this document's data); shows the mark.
  DropPlan PlanDragEvent(const QDropEvent& event);
  // Carries out a plan made for target's item.
  void Drop(const LogBookDragData& data, CCLogFilter& target, const DropPlan& plan);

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
  QRect m_dropMark;  // the insertion mark of a drag in progress
  DropPlace m_dropMarkPlace = DropPlace::kInto;
};
