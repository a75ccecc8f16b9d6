/*
 * Shows a document's module names, case names and custom filter set as one tree, and turns
 * commands, clipboard text and drops into edits of that set. Edits go to the document, not to the
 * items: its hints come back to OnFilterHint, which rebuilds the custom group and restores or
 * moves the selection. Filter items hold bare addresses, so they must be gone before their filters
 * are. For a drag, PlanDrop decides what a place allows, and the same plan drives the cursor, the
 * painted mark and the drop itself.
 */
#include "viewer/gui/FilterTreeView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDragMoveEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QVBoxLayout>

#include "viewer/core/CCFilterStore.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/gui/CommandTable.h"
#include "viewer/gui/EntryListView.h"
#include "viewer/gui/LevelImages.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookDragData.h"
#include "viewer/gui/LogBookSettings.h"
#include "viewer/gui/SaveFileDialog.h"

namespace {

constexpr int kKindRole = Qt::UserRole;
// Holds a name index on module and case names, but a filter's address on filter items and the
// custom group. Look at the kind before reading it.
constexpr int kFilterRole = Qt::UserRole + 1;
constexpr const char* kNewFilterName = "New Filter";
constexpr const char* kUniqueSeparator = " - ";
constexpr int kEdgePixels = 2;
constexpr int kAutoScrollMargin = 10;

// The tree image of a filter kind.
int ImageOf(const CCLogFilter& filter) {
  switch (filter.GetKind()) {
    case CCLogFilter::kModule:
      return 0;
    case CCLogFilter::kCase:
      return 1;
    case CCLogFilter::kReference:
      return 3;
    case CCLogFilter::kString:
      return 4;
    default:
      return 2;
  }
}

// Dialog "Select Filter" for several choices: the checked names.
QStringList ChooseNames(QWidget* parent, const QStringList& names) {
  QDialog dialog(parent);
  dialog.setWindowTitle(QStringLiteral("Select Filter"));
  auto* list = new QListWidget;
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  auto* group = new QGroupBox(QStringLiteral("Name"));
  (new QVBoxLayout(group))->addWidget(list);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(group);
  layout->addWidget(buttons);
  // Cancel and OK with nothing checked both give an empty list, so callers simply add nothing.
  QStringList chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (int row = 0; row < list->count(); ++row) {
    if (list->item(row)->checkState() == Qt::Checked) chosen << list->item(row)->text();
  }
  return chosen;
}

// Dialog "Edit Filter": a text with the caption; nullopt on Cancel.
std::optional<QString> EditText(QWidget* parent, const QString& caption, const QString& text) {
  bool ok = false;
  const QString result = QInputDialog::getText(parent, QStringLiteral("Edit Filter"), caption,
                                               QLineEdit::Normal, text, &ok);
  // An empty text confirmed with OK comes back as an empty string, not as nullopt; the callers
  // test for it themselves.
  return ok ? std::optional<QString>(result) : std::nullopt;
}

// Adds a child of that name and kind to tree unless it has one, and returns it.
CCLogFilter& Child(CCLogFilter& tree, const std::string& name, CCLogFilter::Kind kind) {
  // Only the name is compared. That suffices because each level of the trees built in
  // CreateFilterFromRows holds filters of a single kind.
  for (const auto& child : tree.Subfilters()) {
    if (child->GetName() == name) return *child;
  }
  if (kind == CCLogFilter::kModule) {
    return tree.AddSubfilter(std::make_unique<CCLogFilterModule>(name, CCLogFilter::kUnknownIndex));
  }
  return tree.AddSubfilter(std::make_unique<CCLogFilterCase>(name, CCLogFilter::kUnknownIndex));
}

}  // namespace

FilterTreeView::FilterTreeView(LogBookDocument& document, EntryListView& list, QWidget* parent)
    : QTreeWidget(parent), m_document(document), m_list(list) {
  setHeaderHidden(true);
  setIconSize(QSize(16, 16));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(false);  // the tree draws its own mark for the places it allows
  setAutoScrollMargin(kAutoScrollMargin);
  // The order must follow the numeric values of ItemKind, because Group uses the kind as the
  // position of the top-level item.
  const std::pair<const char*, ItemKind> groups[] = {{"Module Filters", kModuleGroup},
                                                     {"Case Filters", kCaseGroup},
                                                     {"Custom Filters", kCustomGroup}};
  for (const auto& [label, kind] : groups) {
    auto* item = new QTreeWidgetItem(this, {QString::fromLatin1(label)});
    item->setIcon(0, LevelImages::FilterImage(5 + kind));
    item->setData(0, kKindRole, kind);
    item->setExpanded(true);
  }
  // The custom group stands for the set itself, which lets it be a target for pasting and
  // dropping. The address is stored only here, so the set object has to stay the same one when its
  // content is replaced.
  Group(kCustomGroup)
      ->setData(0, kFilterRole,
                QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(&document.Filters())));
  // AddNames takes the last index, inclusive, hence the minus one: a store of 5 names is listed up
  // to index 4. Later names arrive through LogHint.
  AddNames(true, document.Store().Modules().Count() - 1);
  AddNames(false, document.Store().Cases().Count() - 1);
  RebuildCustom(nullptr);
  connect(&document, &LogBookDocument::LogHint, this, [this](int code, int value) {
    if (code == LogEvent::kModuleAdded || code == LogEvent::kCaseAdded) {
      AddNames(code == LogEvent::kModuleAdded, value);
    }
  });
  connect(&document, &LogBookDocument::FilterHint, this, &FilterTreeView::OnFilterHint);
  // Items must not point at filters about to go while other windows look at the commands; the
  // hint that follows shows the set anew.
  connect(&document, &LogBookDocument::FilterRemoving, this,
          [this] { qDeleteAll(Group(kCustomGroup)->takeChildren()); });
}

// True says only that the id belongs to the tree; a command that found nothing to act on, or that
// the user cancelled, returns true as well.
bool FilterTreeView::Command(int id) {
  switch (id) {
    case Cmd::kNewFilter:
      NewFilter();
      return true;
    case Cmd::kAddStringFilter:
      AddStringFilter();
      return true;
    case Cmd::kAddModuleFilter:
    case Cmd::kAddCaseFilter:
    case Cmd::kAddFilterReference:
      AddChosenFilters(id);
      return true;
    case Cmd::kDeleteFilter:
      DeleteFilter();
      return true;
    case Cmd::kRenameFilter:
      RenameFilter();
      return true;
    case Cmd::kNegateFilter:
      if (CCLogFilter* filter = SelectedCustomFilter()) m_document.Negate(*filter);
      return true;
    case Cmd::kProperties:
      EditProperties();
      return true;
    case Cmd::kCopy:
      CopyFilter();
      return true;
    case Cmd::kCut:
      CutFilter();
      return true;
    case Cmd::kPasteAsChild:
      Paste(0);
      return true;
    case Cmd::kPasteBefore:
      Paste(-1);
      return true;
    case Cmd::kPasteAfter:
      Paste(1);
      return true;
    case Cmd::kSelectFilterResult:
    case Cmd::kSelectFilterResultPlus:
      SelectFilterResult(id == Cmd::kSelectFilterResultPlus);
      return true;
    case Cmd::kCreateFilterFromSelection:
      CreateFilterFromSelection();
      return true;
    case Cmd::kNewFilterset:
      if (PromptSave(QStringLiteral("Filterset '%1' is modified.\n\nSave changes ?")
                         .arg(QString::fromStdString(m_document.Filters().GetName())))) {
        m_document.ResetFilterSet();
      }
      return true;
    case Cmd::kOpenFilterset:
    case Cmd::kOpenRecentFilterset:
      OpenFilterSet(id == Cmd::kOpenRecentFilterset);
      return true;
    case Cmd::kSaveFilterset:
      SaveFilterSet(m_document.FilterSetPath().isEmpty());
      return true;
    case Cmd::kSaveFiltersetAs:
      SaveFilterSet(true);
      return true;
    default:
      return false;
  }
}

bool FilterTreeView::CommandState(int id, bool& enabled, bool& checked) {
  const QTreeWidgetItem* item = currentItem();
  const ItemKind kind = item ? KindOf(item) : kModuleGroup;
  CCLogFilter* custom = SelectedCustomFilter();
  // The set itself counts as a custom selection but can't be deleted, cut or renamed, and takes
  // only custom filters as children, so most editing commands need a filter below it.
  const bool insideCustom = custom != nullptr && custom != &m_document.Filters();
  checked = false;
  switch (id) {
    case Cmd::kAddModuleFilter:
    case Cmd::kAddCaseFilter:
    case Cmd::kAddStringFilter:
    case Cmd::kAddFilterReference:
    case Cmd::kDeleteFilter:
    case Cmd::kCut:
      enabled = insideCustom;
      return true;
    case Cmd::kRenameFilter:
      enabled = insideCustom && custom->GetKind() != CCLogFilter::kModule &&
                custom->GetKind() != CCLogFilter::kCase;
      return true;
    case Cmd::kNegateFilter:
      enabled = insideCustom && custom->GetKind() != CCLogFilter::kCustom;
      return true;
    case Cmd::kCopy:
    case Cmd::kSelectFilterResult:
    case Cmd::kSelectFilterResultPlus:
      enabled =
          item != nullptr && kind != kModuleGroup && kind != kCaseGroup && kind != kCustomGroup;
      return true;
    case Cmd::kPasteAsChild:
    case Cmd::kPasteBefore:
    case Cmd::kPasteAfter:
    case Cmd::kProperties:
      enabled = custom != nullptr;
      return true;
    case Cmd::kSaveFilterset:
      enabled = m_document.Filters().IsModified();
      return true;
    case Cmd::kNewFilter:
    case Cmd::kNewFilterset:
    case Cmd::kOpenFilterset:
    case Cmd::kOpenRecentFilterset:
    case Cmd::kSaveFiltersetAs:
      enabled = true;
      return true;
    default:
      return false;
  }
}

// Gives the set itself when the custom group is current, and null for names and the other groups.
// Callers that delete or change a single filter have to compare the result with the set first.
CCLogFilter* FilterTreeView::SelectedCustomFilter() const {
  const QTreeWidgetItem* item = currentItem();
  if (item == nullptr) return nullptr;
  const ItemKind kind = KindOf(item);
  return kind == kCustomGroup || kind == kFilterItem ? FilterOf(item) : nullptr;
}

void FilterTreeView::SelectFilter(const CCLogFilter* filter) {
  // Walks on from the custom group in tree order, comparing addresses without following them. The
  // break below stops at the next top-level item, where the role would hold something else;
  // without a match the current item stays.
  for (QTreeWidgetItemIterator it(Group(kCustomGroup)); *it; ++it) {
    if (FilterOf(*it) == filter) {
      setCurrentItem(*it);
      scrollToItem(*it);
      return;
    }
    if ((*it)->parent() == nullptr && *it != Group(kCustomGroup)) break;
  }
}

void FilterTreeView::CreateFilterFromSelection() {
  CCLogFilter* target = SelectedCustomFilter();
  CreateFilterFromRows(m_list, target != nullptr ? *target : m_document.Filters());
}

// Builds the rows' filters twice, as modules with their cases and as cases with their modules,
// then keeps the tree with fewer top branches. Rows A/x and B/x give the module tree two branches,
// A and B, but the case tree only x with A and B below it, so the case tree is kept. On a tie the
// module tree wins.
void FilterTreeView::CreateFilterFromRows(EntryListView& list, CCLogFilter& target) {
  CCFilterStore& filters = m_document.Filters();
  auto moduleTree = std::make_unique<CCLogFilter>(kNewFilterName);
  auto caseTree = std::make_unique<CCLogFilter>(kNewFilterName);
  for (int row : list.SelectedRows()) {
    OrxLogMsg entry = list.ViewPort().GetEntry(row);
    if (entry.IsNullLogMsg()) continue;
    const std::string module = entry.GetModule();
    const std::string logCase = entry.GetCase();
    Child(Child(*moduleTree, module, CCLogFilter::kModule), logCase, CCLogFilter::kCase);
    Child(Child(*caseTree, logCase, CCLogFilter::kCase), module, CCLogFilter::kModule);
  }
  // Both trees are filled together, so testing one is enough: it is empty when no row is selected
  // or the selected entries were null.
  if (moduleTree->Subfilters().empty()) return;
  // Entries of the target's own module (case) only: their cases (modules) go below the target.
  for (CCLogFilter* tree : {moduleTree.get(), caseTree.get()}) {
    const CCLogFilter::Kind kind =
        tree == moduleTree.get() ? CCLogFilter::kModule : CCLogFilter::kCase;
    // With module A as target and rows A/x and A/y, the module tree has the single branch A, so x
    // and y go straight below the target without a new top-level filter.
    if (target.GetKind() == kind && tree->Subfilters().size() == 1 &&
        tree->Subfilters().front()->GetName() == target.GetName()) {
      CCLogFilter& only = *tree->Subfilters().front();
      while (!only.Subfilters().empty()) {
        if (Refused(m_document.AddFilter(only.TakeFirstSubfilter(), target))) return;
      }
      return;
    }
  }
  std::unique_ptr<CCLogFilter> kept =
      caseTree->Subfilters().size() < moduleTree->Subfilters().size() ? std::move(caseTree)
                                                                      : std::move(moduleTree);
  kept->SetName(filters.UniqueName(kNewFilterName, kUniqueSeparator));
  // The pointer is empty after the move into AddFilter, so the address needed for the reference
  // and the selection is taken first.
  CCLogFilter* added = kept.get();
  if (Refused(m_document.AddFilter(std::move(kept), filters))) return;
  // The new filter stands at the top level, and a selected target gets a reference to it as its
  // first subfilter. If the reference is refused, the new filter stays and is selected all the
  // same.
  if (&target != &filters) {
    Refused(m_document.AddFilter(std::make_unique<CCLogFilterReference>(added), target, 0));
  }
  SelectFilter(added);
}

// Place is 0 for a child of the selected filter, negative for before it and positive for after it.
// With the set itself selected, which has no siblings, each of them pastes at the top level.
void FilterTreeView::Paste(int place) {
  CCLogFilter* selected = SelectedCustomFilter();
  if (selected == nullptr) return;
  const std::string text = QApplication::clipboard()->text().toStdString();
  if (!CCLogFilter::IsFilterText(text)) return;
  CCFilterStore& filters = m_document.Filters();
  // Appended to the top level, the pasted filter comes before the filters made for its
  // references, which are appended while it is read.
  const auto topLevelBefore = static_cast<int>(filters.Subfilters().size());
  std::unique_ptr<CCLogFilter> pasted = FilterFromText(text);
  if (!pasted) return;
  CCLogFilter* target = selected;
  // The count was taken before the text was read. With 3 top-level filters and a reference to a
  // missing one, the filter made for it lands at position 3, and the pasted one is then inserted
  // at 3, ahead of it.
  int position = selected == &filters ? topLevelBefore : -1;
  if (place != 0 && selected != &filters) {
    target = selected->GetParent();
    position = target->PositionOf(selected) + (place > 0 ? 1 : 0);
  }
  CCLogFilter* result = pasted.get();
  CCLogFilter* existing = pasted->GetKind() == CCLogFilter::kCustom
                              ? filters.FindSubfilter(pasted->GetName())
                              : nullptr;
  // An empty filter of the same name is filled rather than doubled under a new name. Pasting a
  // filter that refers to a missing "A" makes an empty "A"; pasting the real "A" afterwards puts
  // its subfilters there, and the references already pointing to it stay good.
  if (existing != nullptr && existing->Subfilters().empty() && !pasted->Subfilters().empty()) {
    result = existing;
    while (!pasted->Subfilters().empty()) {
      if (Refused(m_document.AddFilter(pasted->TakeFirstSubfilter(), *existing))) break;
    }
  } else {
    if (pasted->GetKind() == CCLogFilter::kCustom) {
      pasted->SetName(filters.UniqueName(pasted->GetName(), kUniqueSeparator));
    }
    if (Refused(m_document.AddFilter(std::move(pasted), *target, position))) return;
  }
  SelectFilter(result);
}

// Probes two pixels above and below the point for another item. In a row covering y 20 to 39, y 21
// probes 19 and means before, y 38 probes 40 and means after, and y 30 stays inside. The upper
// edge is tested first.
FilterTreeView::DropPlace FilterTreeView::PlaceAt(const QPoint& position) const {
  const QTreeWidgetItem* item = itemAt(position);
  if (itemAt(position - QPoint(0, kEdgePixels)) != item) return DropPlace::kBefore;
  if (itemAt(position + QPoint(0, kEdgePixels)) != item) return DropPlace::kAfter;
  return DropPlace::kInto;
}

bool FilterTreeView::ConfirmClose() {
  return PromptSave(
      QStringLiteral("Filterset '%1' for logchannel '%2' is modified.\n\nSave changes ?")
          .arg(QString::fromStdString(m_document.Filters().GetName()), m_document.Channel()));
}

void FilterTreeView::contextMenuEvent(QContextMenuEvent* event) {
  // The commands and their states work on the current item, so the item under the pointer has to
  // become current before the menu shows.
  if (QTreeWidgetItem* item = itemAt(event->pos())) setCurrentItem(item);
  QWidget* window = this->window();
  QMenu menu(this);
  if (auto* editMenu = window->findChild<QMenu*>(QStringLiteral("menu_Edit"))) {
    menu.addActions(editMenu->actions());
  }
  menu.addSeparator();
  if (auto* action = window->findChild<QAction*>(QStringLiteral("cmd_%1").arg(Cmd::kProperties))) {
    menu.addAction(action);
  }
  menu.exec(event->globalPos());
}

void FilterTreeView::startDrag(Qt::DropActions /*supportedActions*/) {
  QTreeWidgetItem* item = currentItem();
  if (item == nullptr) return;
  LogBookDragData* data = nullptr;
  // A name has no filter in the set, so the drag data gets one of its own; a filter item is
  // dragged as the set's own filter, which a move needs.
  if (std::unique_ptr<CCLogFilter> named = NameFilter(item)) {
    data = new LogBookDragData(m_document, std::move(named));
  } else if (KindOf(item) == kFilterItem) {
    data = new LogBookDragData(m_document, *FilterOf(item));
  } else {
    return;  // the groups stay where they are
  }
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(item->icon(0).pixmap(iconSize()));
  // The result is not used: on a move, Drop has already changed the document, and the tree follows
  // through the hint. Removing the item here as well would take out a second one.
  drag->exec(Qt::MoveAction | Qt::CopyAction | Qt::LinkAction, Qt::MoveAction);
}

void FilterTreeView::dragEnterEvent(QDragEnterEvent* event) {
  const DropPlan plan = PlanDragEvent(*event);
  // Entered with a refused place, the drag may still reach an allowed one.
  const auto* data = qobject_cast<const LogBookDragData*>(event->mimeData());
  if (data == nullptr || !data->IsOf(m_document)) {
    event->ignore();
    return;
  }
  // The base handler is not called, so the drag state is set here; dropEvent resets it, as it does
  // not call its base either.
  setState(DraggingState);
  event->setDropAction(plan.action == Qt::IgnoreAction ? Qt::MoveAction : plan.action);
  event->accept();
}

void FilterTreeView::dragMoveEvent(QDragMoveEvent* event) {
  // This has to run first, because the base handler makes its own choice to accept or ignore,
  // which the plan below replaces.
  QTreeWidget::dragMoveEvent(event);  // scrolls near the edges and opens items
  const DropPlan plan = PlanDragEvent(*event);
  if (plan.action == Qt::IgnoreAction) {
    event->ignore();
    return;
  }
  event->setDropAction(plan.action);
  event->accept();
}

void FilterTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
  m_dropMark = {};
  viewport()->update();
  QTreeWidget::dragLeaveEvent(event);
}

void FilterTreeView::dropEvent(QDropEvent* event) {
  stopAutoScroll();
  setState(NoState);
  // Planned anew, since the pointer or the Ctrl key may have changed after the last move. Planning
  // also sets the drop mark, so the mark is cleared only afterwards.
  const DropPlan plan = PlanDragEvent(*event);
  m_dropMark = {};
  viewport()->update();
  const auto* data = qobject_cast<const LogBookDragData*>(event->mimeData());
  if (plan.action == Qt::IgnoreAction || data == nullptr) {
    event->ignore();
    return;
  }
  event->setDropAction(plan.action);
  event->accept();
  // A plan that is not refused implies an item under the pointer. The target filter is fetched
  // before Drop runs, because the edit rebuilds the items.
  Drop(*data, *FilterOf(itemAt(event->position().toPoint())), plan);
}

void FilterTreeView::paintEvent(QPaintEvent* event) {
  QTreeWidget::paintEvent(event);
  if (m_dropMark.isNull()) return;
  QPainter painter(viewport());
  painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
  switch (m_dropMarkPlace) {
    case DropPlace::kBefore:
      painter.drawLine(m_dropMark.topLeft(), m_dropMark.topRight());
      break;
    case DropPlace::kAfter:
      painter.drawLine(m_dropMark.bottomLeft(), m_dropMark.bottomRight());
      break;
    case DropPlace::kInto:
      painter.drawRect(m_dropMark.adjusted(1, 1, -1, -1));
      break;
  }
}

QTreeWidgetItem* FilterTreeView::Group(ItemKind kind) const {
  return topLevelItem(kind);
}

FilterTreeView::ItemKind FilterTreeView::KindOf(const QTreeWidgetItem* item) const {
  return static_cast<ItemKind>(item->data(0, kKindRole).toInt());
}

CCLogFilter* FilterTreeView::FilterOf(const QTreeWidgetItem* item) const {
  // The item keeps the filter's address as an integer, the form its data role holds.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return reinterpret_cast<CCLogFilter*>(item->data(0, kFilterRole).value<quintptr>());
}

// Makes a free-standing filter for a module or case name and gives null for other items, which
// callers use to tell the two apart. The index is meaningful only for those two kinds; on a filter
// item the role holds an address.
std::unique_ptr<CCLogFilter> FilterTreeView::NameFilter(const QTreeWidgetItem* item) const {
  const std::string name = item->text(0).toStdString();
  const auto index = static_cast<std::uint16_t>(item->data(0, kFilterRole).toUInt());
  if (KindOf(item) == kModuleName) return std::make_unique<CCLogFilterModule>(name, index);
  if (KindOf(item) == kCaseName) return std::make_unique<CCLogFilterCase>(name, index);
  return nullptr;
}

void FilterTreeView::AddNames(bool modules, int upTo) {
  CCNameStore& names = modules ? static_cast<CCNameStore&>(m_document.Store().Modules())
                               : static_cast<CCNameStore&>(m_document.Store().Cases());
  int& last = modules ? m_lastModule : m_lastCase;
  QTreeWidgetItem* group = Group(modules ? kModuleGroup : kCaseGroup);
  // Starts after the last listed index, so gaps are filled and repeats do nothing: with 4 listed
  // last, a hint for 6 adds 5 and 6, and a later one for 5 adds none.
  for (int index = last + 1; index <= upTo; ++index) {
    // An index without a name (its announcement was lost) is listed by its number.
    const char* name = names.Shown(static_cast<std::uint16_t>(index));
    auto* item = new QTreeWidgetItem(group, {QString::fromUtf8(name)});
    item->setIcon(0, LevelImages::FilterImage(modules ? 0 : 1));
    item->setData(0, kKindRole, modules ? kModuleName : kCaseName);
    item->setData(0, kFilterRole, index);
    last = index;
  }
}

// Makes the items anew and expands them, so branches the user had collapsed open again. The old
// selection goes with the old items; the caller names the filter to select.
void FilterTreeView::RebuildCustom(const CCLogFilter* select) {
  QTreeWidgetItem* group = Group(kCustomGroup);
  qDeleteAll(group->takeChildren());
  AddFilterItems(group, m_document.Filters());
  group->setExpanded(true);
  if (select != nullptr) SelectFilter(select);
}

void FilterTreeView::AddFilterItems(QTreeWidgetItem* parent, const CCLogFilter& filter) {
  for (const auto& child : filter.Subfilters()) {
    auto* item = new QTreeWidgetItem(parent, {QString::fromStdString(child->GetLabel())});
    item->setIcon(0, LevelImages::FilterImage(ImageOf(*child)));
    item->setData(0, kKindRole, kFilterItem);
    item->setData(0, kFilterRole,
                  QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(child.get())));
    AddFilterItems(item, *child);
    item->setExpanded(true);
  }
}

void FilterTreeView::OnFilterHint(int code, CCLogFilter* filter) {
  // The address must be read before the rebuild deletes the items. After a removal or a replaced
  // set it may belong to a filter that is gone, so it is dropped; after an addition the new filter
  // is selected instead.
  const CCLogFilter* selected = SelectedCustomFilter();
  if (code == LogBookDocument::kFilterRemoved || code == LogBookDocument::kFilterSetReplaced) {
    selected = nullptr;
  }
  RebuildCustom(filter != nullptr && code == LogBookDocument::kFilterAdded ? filter : selected);
}

// True when the edit failed, so callers can leave at once; a failure without a text stays silent.
// Some callers use it only to show the message.
bool FilterTreeView::Refused(const CCFilterResult& result) {
  if (result.ok) return false;
  if (!result.message.empty()) {
    QMessageBox::critical(this, QStringLiteral("Error"), QString::fromStdString(result.message));
  }
  return true;
}

std::unique_ptr<CCLogFilter> FilterTreeView::FilterFromText(const std::string& text) {
  CCFilterStore& filters = m_document.Filters();
  // The text is read into a store of its own, with the document's name stores, so the real set is
  // not touched by the parsing. Only its first filter is taken out; the rest goes when this method
  // returns, which is why the references have to be relinked below.
  CCFilterStore parsed(m_document.Store().Modules(), m_document.Store().Cases());
  CCLogFilterList placeholders;
  parsed.ParseText(text, placeholders, parsed);
  std::unique_ptr<CCLogFilter> result = parsed.TakeFirstSubfilter();
  if (!result) return nullptr;
  // References are pointed at the set's filters (made when missing) before the filter is added,
  // so that the cycle check sees what they will refer to.
  for (const auto& placeholder : placeholders) {
    const std::string& name = placeholder->GetName();
    // For a reference to a missing "Net", an empty top-level "Net" is added and the reference
    // pointed at it. This edits the set at once, before the caller adds the result.
    if (filters.FindSubfilter(name) == nullptr) {
      m_document.AddFilter(std::make_unique<CCLogFilter>(name), filters);
    }
    result->RelinkReferences(name, filters.FindSubfilter(name), true);
  }
  return result;
}

// Decides what a drop would do without changing anything; an empty plan refuses it. Rows go to the
// target wherever the pointer is in its row. A name is copied, and wrapped in a custom filter at
// the top level. A custom filter is linked by a reference below another filter, but moved, or
// copied with Ctrl, at the top level. Other filters are moved or copied below a filter.
FilterTreeView::DropPlan FilterTreeView::PlanDrop(const LogBookDragData& data,
                                                  const QTreeWidgetItem* target, DropPlace place,
                                                  bool copy) const {
  if (target == nullptr) return {};
  const ItemKind kind = KindOf(target);
  if (kind != kCustomGroup && kind != kFilterItem) return {};
  CCLogFilter* targetFilter = FilterOf(target);
  if (data.Kind() == LogBookDragData::kRows) return {Qt::CopyAction, targetFilter, -1, false};
  const CCFilterStore& filters = m_document.Filters();
  const CCLogFilter* dragged = data.Filter();
  const bool custom = dragged != nullptr && dragged->GetKind() == CCLogFilter::kCustom;
  DropPlan plan;
  plan.receiver = targetFilter;
  if (kind == kFilterItem && place != DropPlace::kInto) {
    plan.receiver = targetFilter->GetParent();
    plan.position = plan.receiver->PositionOf(targetFilter) + (place == DropPlace::kAfter ? 1 : 0);
    // Only custom filters stand at the top level; others go into the top-level filter.
    if (plan.receiver == &filters && !custom) {
      plan.receiver = targetFilter;
      plan.position = -1;
    }
  }
  const bool topLevel = plan.receiver == &filters;
  if (data.Kind() == LogBookDragData::kName) {
    plan.action = Qt::CopyAction;
    plan.wrap = topLevel;
    return plan;
  }
  if (custom && !topLevel) {
    plan.action = Qt::LinkAction;
    return plan;
  }
  // Reached only for a drop on the custom group itself; beside a top-level filter, the receiver
  // was already changed to that filter above.
  if (topLevel && !custom) return {};
  plan.action = copy ? Qt::CopyAction : Qt::MoveAction;
  // A move within one parent counts the places without the moved filter.
  const int from = plan.receiver->PositionOf(dragged);
  // Among a, b, c, d, dropping a after c first gives position 3. Once a is taken out, c stands at
  // 1, so the place becomes 2 and the order b, c, a, d. Filters from another parent shift nothing.
  if (plan.action == Qt::MoveAction && from >= 0 && plan.position > from) --plan.position;
  return plan;
}

FilterTreeView::DropPlan FilterTreeView::PlanDragEvent(const QDropEvent& event) {
  const auto* data = qobject_cast<const LogBookDragData*>(event.mimeData());
  const QPoint position = event.position().toPoint();
  const QTreeWidgetItem* target = itemAt(position);
  DropPlan plan;
  if (data != nullptr && data->IsOf(m_document)) {
    plan =
        PlanDrop(*data, target, PlaceAt(position), event.modifiers().testFlag(Qt::ControlModifier));
  }
  // The target may be null when the plan is refused, so its rectangle is asked for only otherwise.
  const QRect mark = plan.action == Qt::IgnoreAction ? QRect() : visualItemRect(target);
  // When the target itself receives the drop, the box is shown even near its edge, for instance
  // when a module filter is held beside a top-level filter and will go into it.
  const DropPlace place = plan.action != Qt::IgnoreAction && plan.receiver == FilterOf(target)
                              ? DropPlace::kInto
                              : PlaceAt(position);
  if (mark != m_dropMark || place != m_dropMarkPlace) {
    m_dropMark = mark;
    m_dropMarkPlace = place;
    viewport()->update();
  }
  return plan;
}

void FilterTreeView::Drop(const LogBookDragData& data, CCLogFilter& target, const DropPlan& plan) {
  CCFilterStore& filters = m_document.Filters();
  if (data.Kind() == LogBookDragData::kRows) {
    CreateFilterFromRows(*data.Rows(), target);
    return;
  }
  CCLogFilter* placed = data.Filter();
  CCFilterResult result;
  if (plan.action == Qt::MoveAction) {
    result = m_document.MoveFilter(*placed, *plan.receiver, plan.position);
  } else {
    std::unique_ptr<CCLogFilter> filter;
    if (data.Kind() == LogBookDragData::kName) {
      filter = data.MakeNameFilter();
    } else if (plan.action == Qt::LinkAction) {
      filter = std::make_unique<CCLogFilterReference>(placed);
    } else {
      std::string text;
      // The copy goes through the text form, as copy and paste does, which gives independent
      // subfilters and references linked to this set.
      placed->AppendText(text, true, 0);
      filter = FilterFromText(text);
    }
    // A bare module or case filter can't stand at the top level, so it goes into a new custom
    // filter, which then gets the unique name below.
    if (plan.wrap) {
      auto wrapper = std::make_unique<CCLogFilter>(kNewFilterName);
      wrapper->AddSubfilter(std::move(filter));
      filter = std::move(wrapper);
    }
    if (filter->GetKind() == CCLogFilter::kCustom) {
      filter->SetName(filters.UniqueName(filter->GetName(), kUniqueSeparator));
    }
    placed = filter.get();
    result = m_document.AddFilter(std::move(filter), *plan.receiver, plan.position);
  }
  if (Refused(result)) return;
  // A drop into a filter shows the new subfilter; a drop beside one, that filter.
  SelectFilter(plan.receiver == &target ? placed : &target);
}

void FilterTreeView::NewFilter() {
  CCFilterStore& filters = m_document.Filters();
  QString name;
  for (;;) {
    const auto text = EditText(this, QStringLiteral("Filter Name"), name);
    if (!text) return;
    name = text->trimmed();
    if (name.isEmpty()) return;
    // A taken name brings the prompt back with the typed text still in it. The loop ends with an
    // unused name, or with Cancel or a blank text, which add nothing.
    if (filters.FindSubfilter(name.toStdString()) == nullptr) break;
    QMessageBox::critical(this, QStringLiteral("Error"), QStringLiteral("Filter already exists."));
  }
  m_document.AddFilter(std::make_unique<CCLogFilter>(name.toStdString()), filters);
}

void FilterTreeView::AddStringFilter() {
  CCLogFilter* target = SelectedCustomFilter();
  if (target == nullptr || target == &m_document.Filters()) return;
  const auto text = EditText(this, QStringLiteral("String"), {});
  if (!text || text->isEmpty()) return;
  m_document.AddFilter(std::make_unique<CCLogFilterString>(text->toStdString()), *target);
}

void FilterTreeView::AddChosenFilters(int id) {
  CCLogFilter* target = SelectedCustomFilter();
  CCFilterStore& filters = m_document.Filters();
  if (target == nullptr || target == &filters) return;
  QStringList names;
  if (id == Cmd::kAddFilterReference) {
    for (const auto& filter : filters.Subfilters())
      names << QString::fromStdString(filter->GetName());
  } else {
    const CCNameStore& list = id == Cmd::kAddModuleFilter
                                  ? static_cast<const CCNameStore&>(m_document.Store().Modules())
                                  : static_cast<const CCNameStore&>(m_document.Store().Cases());
    for (int index = 0; index < list.Count(); ++index) {
      names << QString::fromUtf8(list.Shown(static_cast<std::uint16_t>(index)));
    }
  }
  for (const QString& chosen : ChooseNames(this, names)) {
    const std::string name = chosen.toStdString();
    // The dialog returns only texts, so the index is found again as the position in the list,
    // which was filled in index order. For equal names this is the first one. References don't use
    // it.
    const auto index = static_cast<std::uint16_t>(names.indexOf(chosen));
    std::unique_ptr<CCLogFilter> filter;
    if (id == Cmd::kAddModuleFilter) filter = std::make_unique<CCLogFilterModule>(name, index);
    if (id == Cmd::kAddCaseFilter) filter = std::make_unique<CCLogFilterCase>(name, index);
    if (id == Cmd::kAddFilterReference) {
      filter = std::make_unique<CCLogFilterReference>(filters.FindSubfilter(name));
    }
    if (Refused(m_document.AddFilter(std::move(filter), *target))) return;
  }
}

void FilterTreeView::DeleteFilter() {
  CCLogFilter* filter = SelectedCustomFilter();
  if (filter == nullptr || filter == &m_document.Filters()) return;
  const QString label = QString::fromStdString(filter->GetLabel());
  const QString title = QStringLiteral("Confirmation");
  // A custom filter goes with its subfilters and references. For another filter that has
  // subfilters the user chooses: Yes deletes them too, No, the default button, keeps them, and
  // Cancel leaves everything.
  bool keepSubfilters = false;
  if (filter->GetKind() == CCLogFilter::kCustom) {
    if (QMessageBox::information(
            this, title,
            QStringLiteral("Delete filter %1, all subfilter and references ?").arg(label),
            QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
      return;
    }
  } else if (!filter->Subfilters().empty()) {
    const auto answer = QMessageBox::information(
        this, title, QStringLiteral("Also delete all subfilters of %1 ?").arg(label),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::No);
    if (answer == QMessageBox::Cancel) return;
    keepSubfilters = answer == QMessageBox::No;
  } else if (QMessageBox::information(this, title, QStringLiteral("Delete filter %1 ?").arg(label),
                                      QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
    return;
  }
  m_document.DeleteFilter(*filter, keepSubfilters);
}

void FilterTreeView::RenameFilter() {
  CCLogFilter* filter = SelectedCustomFilter();
  if (filter == nullptr || filter == &m_document.Filters()) return;
  const CCLogFilter::Kind kind = filter->GetKind();
  if (kind == CCLogFilter::kModule || kind == CCLogFilter::kCase) return;
  const auto text = EditText(
      this, kind == CCLogFilter::kString ? QStringLiteral("String") : QStringLiteral("Filter Name"),
      QString::fromStdString(filter->GetName()));
  if (!text || text->isEmpty()) return;
  const CCLogFilter* sameName = m_document.Filters().FindSubfilter(text->toStdString());
  // A reference counts as its target here, so confirming the unchanged name of a reference to
  // "Net" finds "Net" itself and is no clash. String filters skip the test, since their name is
  // the text they hold and may repeat.
  const CCLogFilter* renamed = kind == CCLogFilter::kReference
                                   ? static_cast<CCLogFilterReference*>(filter)->Target()
                                   : filter;
  if (kind != CCLogFilter::kString && sameName != nullptr && sameName != renamed) {
    QMessageBox::critical(
        this, QStringLiteral("Error"),
        QStringLiteral("Can't rename filter.\nFilter '%1' already exists.").arg(*text));
    return;
  }
  m_document.Rename(*filter, *text);
}

void FilterTreeView::CopyFilter() {
  const QTreeWidgetItem* item = currentItem();
  if (item == nullptr) return;
  std::string text;
  if (const std::unique_ptr<CCLogFilter> named = NameFilter(item)) {
    named->AppendText(text, true, 0);
  } else if (KindOf(item) == kFilterItem) {
    FilterOf(item)->AppendText(text, true, 0);
  } else {
    return;
  }
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

void FilterTreeView::CutFilter() {
  CCLogFilter* filter = SelectedCustomFilter();
  if (filter == nullptr || filter == &m_document.Filters()) return;
  if (filter->GetKind() == CCLogFilter::kCustom &&
      QMessageBox::warning(this, QStringLiteral("Warning"),
                           QStringLiteral("All references to this filter will be destroyed !"),
                           QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
    return;
  }
  // The copy has to come first: it reads the current item and its filter, and both are gone after
  // the deletion. Subfilters are deleted too, as the copied text holds them.
  CopyFilter();
  m_document.DeleteFilter(*filter, false);
}

void FilterTreeView::SelectFilterResult(bool keepOthers) {
  const QTreeWidgetItem* item = currentItem();
  if (item == nullptr) return;
  if (const std::unique_ptr<CCLogFilter> named = NameFilter(item)) {
    m_list.SelectMatching(*named, keepOthers);
  } else if (KindOf(item) == kFilterItem) {
    m_list.SelectMatching(*FilterOf(item), keepOthers);
  }
}

void FilterTreeView::EditProperties() {
  // The flag, not the text, tells Cancel from OK, so an existing comment can be cleared. The
  // comment belongs to the whole set, whichever filter is selected.
  bool ok = false;
  const QString comment = QInputDialog::getMultiLineText(
      this, QStringLiteral("Filter Properties"), QStringLiteral("Comment"),
      QString::fromStdString(m_document.Filters().GetComment()), &ok);
  if (ok) m_document.SetComment(comment);
}

// True means the caller may replace or close the set: nothing was modified, the user gave the
// changes up with No, or saving succeeded. A cancelled file dialog counts as false, which keeps
// the changes.
bool FilterTreeView::PromptSave(const QString& text) {
  if (!m_document.Filters().IsModified()) return true;
  const auto answer =
      QMessageBox::warning(this, QStringLiteral("OrxLogBook"), text,
                           QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  return answer == QMessageBox::No || SaveFilterSet(m_document.FilterSetPath().isEmpty());
}

bool FilterTreeView::SaveFilterSet(bool choosePath) {
  // When the known path is refused, the message is shown and the loop below asks for another one,
  // until a save succeeds or the user cancels.
  if (!choosePath && !Refused(m_document.SaveFilterSet(m_document.FilterSetPath()))) return true;
  for (;;) {
    // The last filter-set file: this set's own, else the one last opened or saved.
    const QString last = m_document.FilterSetPath().isEmpty()
                             ? LogBookSettings::Text("LastFilterFile")
                             : m_document.FilterSetPath();
    const QString path =
        ChooseSaveFile(this, last, QStringLiteral("Filter files (*.kfl)"), QStringLiteral("kfl"));
    if (path.isEmpty()) return false;
    if (!Refused(m_document.SaveFilterSet(path))) {
      LogBookSettings::SetText("LastFilterFile", path);
      return true;
    }
  }
}

void FilterTreeView::OpenFilterSet(bool recent) {
  if (!PromptSave(QStringLiteral("Filterset '%1' is modified.\n\nSave changes ?")
                      .arg(QString::fromStdString(m_document.Filters().GetName())))) {
    return;
  }
  const QString last = LogBookSettings::Text("LastFilterFile");
  // Without a remembered file, or when it can't be loaded, opening the recent set goes on to the
  // file dialog instead of ending here.
  if (recent && !last.isEmpty() && !Refused(m_document.LoadFilterSet(last))) return;
  const QString path = QFileDialog::getOpenFileName(
      this, {}, last, QStringLiteral("Filter files (*.kfl);;All files (*)"));
  if (path.isEmpty()) return;
  LogBookSettings::SetText("LastFilterFile", path);
  Refused(m_document.LoadFilterSet(path));
}
