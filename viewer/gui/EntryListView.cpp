/*
 * Shows the entries of a view port of its own and runs the list's commands on it. Filter, level
 * and time commands change the view port only; the rows follow when the document reports back
 * through OnLogHint(). As a rebuild replaces all rows, the topmost selected entry is remembered
 * before such a change and looked up again afterwards. Searches run as background tasks that
 * collect row numbers, and the selection changes only once they have completed. Highlighting and
 * match counting follow the stored search settings.
 */
#include "viewer/gui/EntryListView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <algorithm>

#include "viewer/core/CCLogFilter.h"
#include "viewer/core/CCRegex.h"
#include "viewer/core/CCTextSearch.h"
#include "viewer/core/CCViewPort.h"
#include "viewer/core/CCViewPortScan.h"
#include "viewer/gui/BackgroundTask.h"
#include "viewer/gui/CommandTable.h"
#include "viewer/gui/DetailDialog.h"
#include "viewer/gui/EntryListModel.h"
#include "viewer/gui/ExportRunner.h"
#include "viewer/gui/FindDialog.h"
#include "viewer/gui/LevelImages.h"
#include "viewer/gui/LogBookDocument.h"
#include "viewer/gui/LogBookDragData.h"
#include "viewer/gui/LogBookSettings.h"
#include "viewer/gui/MatchCounter.h"
#include "viewer/gui/MatchHighlightDelegate.h"
#include "viewer/gui/ParameterColumnsDialog.h"
#include "viewer/gui/SaveFileDialog.h"

namespace {

// Exactly 1024 rows can still be copied; 1025 are refused.
constexpr int kMaxCopiedRows = 1024;
// Reads both typed times and the time text of entries, so it has to agree with what
// GetTimeAsString() produces; otherwise no bound can be set from the selection.
constexpr const char* kTimeFormat = "dd.MM.yyyy HH:mm:ss";
constexpr const char* kNoFilter = "< no filter >";

struct ColumnSetting {
  const char* name;
  int width;
};
// Indexed by column number, so the order has to match the fixed columns of EntryListModel.
constexpr ColumnSetting kColumns[] = {{"ColWidthLevel", 66},
                                      {"ColWidthTime", 115},
                                      {"ColWidthModule", 80},
                                      {"ColWidthCase", 80},
                                      {"ColWidthText", 600}};

// Returns 0 for ids that are not level commands, which lets callers use the result as the test for
// one.
int LevelBit(int id) {
  switch (id) {
    case Cmd::kLevelInfo:
      return 1;
    case Cmd::kLevelWarning:
      return 2;
    case Cmd::kLevelError:
      return 4;
    case Cmd::kLevelAlarm:
      return 8;
    default:
      return 0;
  }
}

// Each bit has its fixed place, so level 6 gives "_WE_" and level 0 gives "____".
QString LevelLetters(int level) {
  QString letters;
  letters += (level & 1) ? QLatin1Char('I') : QLatin1Char('_');
  letters += (level & 2) ? QLatin1Char('W') : QLatin1Char('_');
  letters += (level & 4) ? QLatin1Char('E') : QLatin1Char('_');
  letters += (level & 8) ? QLatin1Char('A') : QLatin1Char('_');
  return letters;
}

}  // namespace

EntryListView::EntryListView(LogBookDocument& document, QWidget* parent)
    : FixedRowTableView(parent), m_document(document) {
  LogBookStore& store = document.Store();
  // The view port has to exist before the model, whose constructor already asks it for its count.
  m_viewPortId = store.CreateViewPort(nullptr);
  m_viewPort = static_cast<CCViewPort*>(store.GetViewPort(m_viewPortId));
  m_model = new EntryListModel(*m_viewPort, this);
  setModel(m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setDragEnabled(true);
  setDragDropMode(QAbstractItemView::DragDrop);
  setDropIndicatorShown(false);
  horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  horizontalHeader()->setStretchLastSection(true);
  setIconSize(QSize(64, 16));
  // The default widths grow with the font so that a full time fits.
  const int timeWidth = fontMetrics().horizontalAdvance(QStringLiteral("88.88.8888 88:88:88")) + 16;
  for (int column = 0; column < EntryListModel::kColumnCount; ++column) {
    const int fallback = column == EntryListModel::kTime
                             ? std::max(kColumns[column].width, timeWidth)
                             : kColumns[column].width;
    // The fallback applies only while no width is stored for the column.
    setColumnWidth(column, LogBookSettings::Number(kColumns[column].name, fallback));
  }
  m_model->SetParameterColumns(LogBookSettings::ParameterColumns());
  m_autoScroll = LogBookSettings::Number("AutoScroll", 1) != 0;
  m_model->SetLevelColours(LogBookSettings::Number("LevelColours", 0) != 0);
  m_model->SetMarkTest([this](std::int64_t index) {
    // The sign is tested first because the cast would turn a negative index into a large
    // valid-looking one.
    return index >= 0 && m_document.Marks().Contains(static_cast<std::uint32_t>(index));
  });
  // The column is only ever widened here; when the last mark goes, the width stays as it is.
  connect(&document.Marks(), &EntryMarks::Changed, this, [this, timeWidth] {
    m_model->MarksChanged();
    // Marked rows show the mark before their time: the column makes room for both.
    const int needed = timeWidth + LevelImages::MarkIcon().width() + 4;
    if (!m_document.Marks().All().empty() && columnWidth(EntryListModel::kTime) < needed) {
      setColumnWidth(EntryListModel::kTime, needed);
    }
  });
  m_highlight = new MatchHighlightDelegate(this);
  setItemDelegateForColumn(EntryListModel::kText, m_highlight);
  m_matches = new MatchCounter(store, *m_viewPort, this);
  connect(m_matches, &MatchCounter::Counted, this, [this] { Q_EMIT StateChanged(); });
  UpdateHighlight();
  // Starts at the newest row, as later appends do while auto scrolling is on.
  if (m_autoScroll && m_model->rowCount() > 0) SelectOnly(m_model->rowCount() - 1);
  connect(&document, &LogBookDocument::LogHint, this, &EntryListView::OnLogHint);
  connect(&document, &LogBookDocument::FilterRemoving, this, &EntryListView::OnFilterRemoving);
  connect(&document, &LogBookDocument::FilterHint, this, [this] { Q_EMIT StateChanged(); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { Q_EMIT StateChanged(); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] { Command(Cmd::kDetail); });
  // Parameter columns come before the text, which keeps the rest of the width; each as wide as
  // its name at first.
  connect(m_model, &QAbstractItemModel::columnsInserted, this,
          [this](const QModelIndex&, int first, int last) {
            QHeaderView* header = horizontalHeader();
            for (int column = first; column <= last; ++column) {
              // The model inserts its parameter columns all at once, so first is the first of them
              // and column - first indexes the names.
              const QString name = m_model->ParameterColumns()[column - first];
              setColumnWidth(column, std::max(60, fontMetrics().horizontalAdvance(name) + 24));
            }
            // Only the visual place changes. The Text column keeps its logical index, so its
            // delegate, its stored width and the model's column numbers still fit.
            header->moveSection(header->visualIndex(EntryListModel::kText), header->count() - 1);
          });
}

EntryListView::~EntryListView() {
  delete m_matches;  // its thread reads the view port
  // The model is a child object and is deleted after this, so it must not need the view port while
  // it is destroyed.
  m_document.Store().DeleteViewPort(m_viewPortId);
}

// True means the id belongs to this list, even if nothing happened, as with Detail when no row is
// selected. False leaves the id to the caller.
bool EntryListView::Command(int id) {
  if (const int bit = LevelBit(id)) {
    ToggleLevel(bit);
    return true;
  }
  switch (id) {
    case Cmd::kLevelOr:
    case Cmd::kLevelExact:
      // Has to come before ApplyLevels(), which does not remember the selection itself; the entry
      // must be read while the old rows still stand.
      RememberSelection();
      m_exact = id == Cmd::kLevelExact;
      ApplyLevels();
      return true;
    case Cmd::kAppendLog:
      m_document.AppendNextLog();
      return true;
    case Cmd::kExportAll:
    case Cmd::kExportSelection:
      Export(id == Cmd::kExportSelection);
      return true;
    case Cmd::kCopy:
      Copy();
      return true;
    case Cmd::kSelectAll:
      selectAll();
      return true;
    case Cmd::kFind:
      OpenFindDialog();
      return true;
    case Cmd::kFindNext:
    case Cmd::kFindPrevious:
      if (LogBookSettings::Text("FindString").isEmpty()) {
        OpenFindDialog();
      } else {
        FindNext(id == Cmd::kFindNext);
      }
      return true;
    case Cmd::kSetBegin:
      SetBoundsFromSelection(true, false);
      return true;
    case Cmd::kSetEnd:
      SetBoundsFromSelection(false, true);
      return true;
    case Cmd::kSetBoth:
      SetBoundsFromSelection(true, true);
      return true;
    case Cmd::kBegin:
      // Empty times leave the stored bounds alone, so this only flips the switch and the earlier
      // time applies again when it is turned back on.
      SetTimeBounds(!m_beginOn, {}, m_endOn, {});
      return true;
    case Cmd::kEnd:
      SetTimeBounds(m_beginOn, {}, !m_endOn, {});
      return true;
    case Cmd::kAssignFilter:
      ChooseFilter();
      return true;
    case Cmd::kReleaseFilter:
      AssignFilter(nullptr);
      return true;
    case Cmd::kDetail:
      if (!SelectedRows().empty()) {
        auto* dialog = new DetailDialog(*this);
        // The dialog is opened without waiting for it, so it has to delete itself when closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
      }
      return true;
    case Cmd::kAutoScrolling:
      SetAutoScroll(!m_autoScroll);
      LogBookSettings::SetNumber("AutoScroll", m_autoScroll ? 1 : 0);
      return true;
    case Cmd::kSaveColumnsWidth:
      SaveColumnWidths();
      return true;
    case Cmd::kParameterColumns:
      ChooseParameterColumns();
      return true;
    case Cmd::kLevelColours:
      m_model->SetLevelColours(!m_model->LevelColours());
      LogBookSettings::SetNumber("LevelColours", m_model->LevelColours() ? 1 : 0);
      return true;
    case Cmd::kGoToTime:
      GoToTime();
      return true;
    case Cmd::kToggleMark:
      ToggleMark();
      return true;
    case Cmd::kNextMark:
    case Cmd::kPreviousMark:
      GoToMark(id == Cmd::kNextMark);
      return true;
    default:
      return false;
  }
}

// Tells whether the id belongs to this list. Both outputs are written in either case, with enabled
// and unchecked as the default. The ids here and in Command() need to be kept in step.
bool EntryListView::CommandState(int id, bool& enabled, bool& checked) {
  const bool hasSelection = selectionModel()->hasSelection();
  enabled = true;
  checked = false;
  if (const int bit = LevelBit(id)) {
    checked = (m_levels & bit) != 0;
    return true;
  }
  switch (id) {
    case Cmd::kLevelOr:
      checked = !m_exact;
      return true;
    case Cmd::kLevelExact:
      checked = m_exact;
      return true;
    case Cmd::kExportAll:
      enabled = m_model->rowCount() > 0;
      return true;
    case Cmd::kExportSelection:
    case Cmd::kCopy:
    case Cmd::kDetail:
    case Cmd::kCreateFilterFromSelection:
    case Cmd::kSetBegin:
    case Cmd::kSetEnd:
    case Cmd::kSetBoth:
      enabled = hasSelection;
      return true;
    case Cmd::kReleaseFilter:
      enabled = m_assigned != nullptr;
      return true;
    case Cmd::kAssignFilter:
      enabled = !m_document.Filters().Subfilters().empty();
      return true;
    case Cmd::kBegin:
      checked = m_beginOn;
      return true;
    case Cmd::kEnd:
      checked = m_endOn;
      return true;
    case Cmd::kAutoScrolling:
      checked = m_autoScroll;
      return true;
    case Cmd::kLevelColours:
      checked = m_model->LevelColours();
      return true;
    case Cmd::kToggleMark:
      enabled = hasSelection;
      return true;
    case Cmd::kNextMark:
    case Cmd::kPreviousMark:
      enabled = !m_document.Marks().All().empty();
      return true;
    case Cmd::kGoToTime:
    case Cmd::kAppendLog:
    case Cmd::kSelectAll:
    case Cmd::kFind:
    case Cmd::kFindNext:
    case Cmd::kFindPrevious:
    case Cmd::kSaveColumnsWidth:
    case Cmd::kParameterColumns:
      return true;
    default:
      return false;
  }
}

QStringList EntryListView::StatusTexts() {
  LogBookStore& store = m_document.Store();
  const QString filter = m_assigned != nullptr ? QString::fromStdString(m_assigned->GetName())
                                               : QString::fromLatin1(kNoFilter);
  const std::uint32_t entries = store.GetEntryCount();
  QString range;
  if (entries > 0) {
    // The range spans the whole store, from its first to its last entry, whatever the filter
    // hides.
    OrxLogMsg first = store.MakeEntry(0);
    OrxLogMsg last = store.MakeEntry(entries - 1);
    range = QStringLiteral("[%1..%2]")
                .arg(QString::fromUtf8(first.GetTimeAsString()),
                     QString::fromUtf8(last.GetTimeAsString()));
  }
  QString note;
  // A negative count means that counting is still under way; without an active highlight the note
  // stays empty.
  if (!m_highlight->Current().text.isEmpty()) {
    note = m_matches->Count() < 0 ? QStringLiteral("Counting matches...")
                                  : QStringLiteral("%1 matches").arg(m_matches->Count());
  }
  // The second text reads like "120/5000 (name)": rows shown, entries in the store, filter. The
  // filter name is put in last so that a "%1" inside it is not taken for a placeholder.
  return {m_document.Channel(),
          QStringLiteral("%1/%2 (%3)").arg(m_model->rowCount()).arg(entries).arg(filter), range,
          note};
}

// The rows come out ascending and without duplicates because the intervals are sorted and merged,
// so front() is the topmost one. It holds one number per row; for large selections the intervals
// are cheaper.
std::vector<int> EntryListView::SelectedRows() const {
  std::vector<int> rows;
  for (const auto& [first, last] : SelectedIntervals()) {
    for (int row = first; row <= last; ++row) rows.push_back(row);
  }
  return rows;
}

RowIntervals EntryListView::SelectedIntervals() const {
  // The ranges, not the rows: a selection may span millions of rows.
  RowIntervals ranges;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    ranges.emplace_back(range.top(), range.bottom());
  }
  // The merge compares each range with the last merged one only, which works because they are
  // sorted by first row.
  std::sort(ranges.begin(), ranges.end());
  RowIntervals merged;
  for (const auto& [first, last] : ranges) {
    // Overlapping and adjoining ranges are joined: 3-5, 4-8 and 9-10 become 3-10, while 12-12
    // stays apart because row 11 is missing.
    if (!merged.empty() && first <= merged.back().second + 1) {
      merged.back().second = std::max(merged.back().second, last);
    } else {
      merged.emplace_back(first, last);
    }
  }
  return merged;
}

QString EntryListView::SelectedTimeText() const {
  // The ranges, not the rows: a selection may span millions of rows.
  int first = -1;
  // The ranges come in no particular order, so all are checked for the topmost row.
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    if (first < 0 || range.top() < first) first = range.top();
  }
  if (first < 0) return {};
  OrxLogMsg entry = m_viewPort->GetEntry(first);
  return entry.IsNullLogMsg() ? QString() : QString::fromUtf8(entry.GetTimeAsString());
}

// Moves the current index along with the selection; ToggleMark() and GoToMark() start from that
// index.
void EntryListView::SelectOnly(int row) {
  const QModelIndex index = m_model->index(row, 0);
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

void EntryListView::SelectMatching(const CCLogFilter& filter, bool keepOthers) {
  // Runs of matching rows become one selection range each.
  RowIntervals runs;
  const bool completed = Scan(
      QStringLiteral("Select Filter Result"), 0, true,
      [&filter](const CCLogFilterEntry& entry) { return filter.Matches(entry); },
      [&runs](int position) {
        // Relies on the scan going forward from row 0: matches at 4, 5, 6 and 9 give the runs 4-6
        // and 9-9. One range per run keeps the selection small even with many matches.
        if (!runs.empty() && runs.back().second == position - 1) {
          runs.back().second = position;
        } else {
          runs.emplace_back(position, position);
        }
        return true;
      });
  // A scan that was broken off leaves the selection as it was.
  if (!completed) return;
  const int count = m_model->rowCount();
  QItemSelection selection;
  for (const auto& [first, last] : runs) {
    // The scan covers the view port, which may be ahead of the model until Grow() runs. With 100
    // rows in the model, a run 95-104 selects 95-99 and later runs are dropped.
    if (first >= count) break;
    selection.select(m_model->index(first, 0), m_model->index(std::min(last, count - 1), 0));
  }
  // The ranges name column 0 only; the Rows flag extends them to full rows.
  selectionModel()->select(
      selection, (keepOthers ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect) |
                     QItemSelectionModel::Rows);
}

// Null releases the filter. The list does not own the filter and keeps a bare pointer, which
// OnFilterRemoving() clears when the filter goes. The selection is remembered first because the
// change replaces the rows.
void EntryListView::AssignFilter(CCLogFilter* filter) {
  RememberSelection();
  m_assigned = filter;
  m_viewPort->SetFilter(filter);
  Q_EMIT StateChanged();
}

void EntryListView::SetAutoScroll(bool on) {
  m_autoScroll = on;
  // Switching on jumps to the last row at once rather than waiting for the next entry. Storing the
  // setting is left to Command().
  if (on && m_model->rowCount() > 0) SelectOnly(m_model->rowCount() - 1);
  Q_EMIT StateChanged();
}

// Switches and times are separate: an invalid time keeps the one stored, so a caller can change a
// switch or a single bound without knowing the rest.
void EntryListView::SetTimeBounds(bool beginOn, const QDateTime& begin, bool endOn,
                                  const QDateTime& end) {
  RememberSelection();
  if (begin.isValid()) m_begin = begin;
  if (end.isValid()) m_end = end;
  m_beginOn = beginOn;
  m_endOn = endOn;
  const auto seconds = [](bool on, const QDateTime& time) -> std::optional<std::int64_t> {
    // A bound that is off goes to the view port as no value, while its time is kept here for
    // later.
    if (!on) return std::nullopt;
    return time.toSecsSinceEpoch();
  };
  m_viewPort->SetTimeBounds(seconds(m_beginOn, m_begin), seconds(m_endOn, m_end));
  Q_EMIT StateChanged();
}

bool EntryListView::FindNext(bool forward) {
  // Search settings may have changed since the last search, so the highlight is brought up to date
  // before looking for the next hit.
  UpdateHighlight();
  const QString title = forward ? tr("Find Next") : tr("Find Previous");
  std::string error;
  const CCEntryTest test = SearchTest(error);
  // Only a refused expression sets the error. An empty search text gives an empty test without one
  // and ends below as nothing found.
  if (!error.empty()) {
    QMessageBox::warning(
        this, title,
        QStringLiteral("Invalid regular expression: %1").arg(QString::fromStdString(error)));
    return false;
  }
  const RowIntervals selected = SelectedIntervals();
  const int count = m_model->rowCount();
  // Going forward starts after the first selected row and going backward before the last one, so a
  // search also steps through a larger selection: with rows 3 to 6 selected it starts at 4 or at
  // 5. Without a selection it starts at the first or last row, and it does not wrap round.
  const int from = forward ? (selected.empty() ? 0 : selected.front().first + 1)
                           : (selected.empty() ? count - 1 : selected.back().second - 1);
  int found = -1;
  const bool completed = !test || Scan(title, from, forward, test, [&found, count](int position) {
    if (position < count) found = position;
    // Returning false ends the scan at the first match, unlike SelectMatching(), which goes on
    // through all rows.
    return false;
  });
  if (!completed) return false;
  if (found >= 0) {
    SelectOnly(found);
    return true;
  }
  QMessageBox::information(this, title, QStringLiteral("No more logmessages found."));
  return false;
}

bool EntryListView::Copy() {
  const RowIntervals selected = SelectedIntervals();
  // Counted from the intervals, so a huge selection is refused before any row number is listed or
  // entry fetched.
  if (IntervalRowCount(selected) > kMaxCopiedRows) {
    QMessageBox::warning(this, QStringLiteral("Error"),
                         QStringLiteral("Too many selected log-messages"));
    return false;
  }
  QString text;
  for (int row : SelectedRows()) {
    OrxLogMsg entry = m_viewPort->GetEntry(row);
    if (entry.IsNullLogMsg()) continue;
    // The text is taken from the entry itself, so it is not cut or flattened as it is in the
    // cells.
    text += LevelLetters(entry.GetLogLevel()) + QLatin1Char('\t') +
            QString::fromUtf8(entry.GetTimeAsString()) + QLatin1Char('\t') +
            QString::fromUtf8(entry.GetModule()) + QLatin1Char('\t') +
            QString::fromUtf8(entry.GetCase()) + QLatin1Char('\t') +
            QString::fromUtf8(entry.GetText()) + QLatin1Char('\n');
  }
  QApplication::clipboard()->setText(text);
  return true;
}

void EntryListView::keyPressEvent(QKeyEvent* event) {
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier) {
    Command(Cmd::kDetail);
    return;
  }
  FixedRowTableView::keyPressEvent(event);
}

// The entries are the window's own actions, found by object name, so their state and effect are
// those of the main menu. Those that are not found are left out.
void EntryListView::contextMenuEvent(QContextMenuEvent* event) {
  // The window builds the menu from its actions: the Filter menu, Detail and AutoScrolling.
  QWidget* window = this->window();
  QMenu menu(this);
  if (auto* filterMenu = window->findChild<QMenu*>(QStringLiteral("menu_Filter"))) {
    menu.addActions(filterMenu->actions());
  }
  menu.addSeparator();
  // 0 stands for a separator.
  for (int id : {int{Cmd::kDetail}, 0, int{Cmd::kAutoScrolling}}) {
    if (id == 0) {
      menu.addSeparator();
    } else if (auto* action = window->findChild<QAction*>(QStringLiteral("cmd_%1").arg(id))) {
      menu.addAction(action);
    }
  }
  menu.exec(event->globalPos());
}

void EntryListView::startDrag(Qt::DropActions /*supportedActions*/) {
  // Rows travel as a reference to this list: the drop reads the selection, nothing is copied.
  const QItemSelection selection = selectionModel()->selection();
  int rows = 0;
  for (const QItemSelectionRange& range : selection) rows += range.height();
  // No rows selected means no drag at all.
  if (rows == 0) return;
  auto* drag = new QDrag(this);
  drag->setMimeData(new LogBookDragData(m_document, *this));
  drag->setPixmap(LevelImages::RowsDragImage(rows > 1));
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

void EntryListView::dragEnterEvent(QDragEnterEvent* event) {
  dragMoveEvent(event);
}

void EntryListView::dragMoveEvent(QDragMoveEvent* event) {
  // The same test decides here and in dropEvent(), so what the cursor promises is what the drop
  // does.
  if (DroppedFilter(*event) == nullptr) {
    event->ignore();
    return;
  }
  // The filter is only referred to, so the action is set to link. accept() keeps that choice,
  // where acceptProposedAction() would put the proposed action back.
  event->setDropAction(Qt::LinkAction);
  event->accept();
}

void EntryListView::dropEvent(QDropEvent* event) {
  CCLogFilter* filter = DroppedFilter(*event);
  if (filter == nullptr) {
    event->ignore();
    return;
  }
  event->setDropAction(Qt::LinkAction);
  event->accept();
  AssignFilter(filter);
}

// Yields the dragged filter, or null if the data is of another class, holds something other than a
// filter, or comes from another document.
CCLogFilter* EntryListView::DroppedFilter(const QDropEvent& event) const {
  const auto* data = qobject_cast<const LogBookDragData*>(event.mimeData());
  if (data == nullptr || data->Kind() != LogBookDragData::kFilter || !data->IsOf(m_document)) {
    return nullptr;
  }
  CCLogFilter* filter = data->Filter();
  // Only direct children of the document's filter set can be assigned, the same ones that
  // ChooseFilter() offers; a nested filter is refused.
  return filter->GetParent() == &m_document.Filters() ? filter : nullptr;
}

void EntryListView::OnLogHint(int code, int value) {
  // The value is a view port id, and each list on the document gets the hint, so hints for other
  // view ports are dropped.
  if (value != m_viewPortId) return;
  if (code == LogEvent::kEntriesAppended) {
    const int before = m_model->rowCount();
    if (m_autoScroll && m_viewPort->GetCount() > before) clearSelection();
    // The new last row can only be selected once the model has announced it.
    if (m_model->Grow() && m_autoScroll) SelectOnly(m_model->rowCount() - 1);
    m_matches->Extend();
  } else if (code == LogEvent::kViewPortRebuilt) {
    // A rebuild this view did not ask for (the first of a new view port) keeps the selection too.
    if (m_remembered.IsNullLogMsg()) RememberSelection();
    // Only holds when no selected entry was remembered, so a selection takes precedence over auto
    // scrolling. It has to be worked out before RestoreSelection(), which empties m_remembered.
    const bool follow = m_autoScroll && m_remembered.IsNullLogMsg();
    // The reset clears the selection and takes over the new count, so restoring has to come after
    // it.
    m_model->Reset();
    m_matches->Restart();
    RestoreSelection();
    // Rows the reset brought in were never appended: auto scrolling goes to the last of them,
    // whichever of the two events came first.
    if (follow && m_model->rowCount() > 0) SelectOnly(m_model->rowCount() - 1);
  }
  Q_EMIT StateChanged();
}

void EntryListView::OnFilterRemoving(CCLogFilter* filter) {
  // A null filter releases whichever one is assigned, and nothing happens if the list has none.
  if (m_assigned != nullptr && (filter == nullptr || filter == m_assigned)) AssignFilter(nullptr);
}

// Keeps the entry rather than its row number, as the number means nothing after a rebuild. Without
// a selection the memory is emptied.
void EntryListView::RememberSelection() {
  const std::vector<int> rows = SelectedRows();
  m_remembered = rows.empty() ? OrxLogMsg() : m_viewPort->GetEntry(rows.front());
}

void EntryListView::RestoreSelection() {
  if (m_remembered.IsNullLogMsg()) return;
  const int row = m_viewPort->FindEntry(m_remembered);
  // Emptied even if the entry is not found, so that the next rebuild starts with a fresh memory.
  m_remembered = OrxLogMsg();
  // The entry has no row under the new filter, so nothing gets selected.
  if (row < 0) return;
  // The view port may have rows the model has not taken in yet; selecting one of those needs
  // Grow() first.
  if (row >= m_model->rowCount()) m_model->Grow();
  SelectOnly(row);
}

void EntryListView::ApplyLevels() {
  m_viewPort->SetLevelFilter(static_cast<short>(m_levels), m_exact);
  Q_EMIT StateChanged();
}

void EntryListView::ToggleLevel(int bit) {
  RememberSelection();
  // Flips one bit and leaves the others: levels 6 with bit 2 becomes 4, and doing it again gives
  // 6.
  m_levels ^= bit;
  ApplyLevels();
}

void EntryListView::SetBoundsFromSelection(bool begin, bool end) {
  const QDateTime time =
      QDateTime::fromString(SelectedTimeText(), QString::fromLatin1(kTimeFormat));
  if (!time.isValid()) return;
  // Switches on the bounds asked for and leaves the other one as it was, on or off, with its time.
  // Both at once get the same second, that of the topmost selected entry.
  SetTimeBounds(begin || m_beginOn, begin ? time : QDateTime(), end || m_endOn,
                end ? time : QDateTime());
}

void EntryListView::OpenFindDialog() {
  // The dialog searches through FindNext(), so its hits depend on the selection in the same way as
  // those of the menu commands.
  FindDialog::Open(m_findDialog, this, [this](bool forward) { FindNext(forward); });
}

// Runs the scan to its end before returning, which the callers count on, as their callbacks write
// to local variables. Callbacks should only collect positions; changes to the selection wait for
// the result. False means the scan did not complete.
bool EntryListView::Scan(const QString& title, int from, bool forward, const CCEntryTest& test,
                         const std::function<bool(int)>& onMatch) {
  CCViewPortScan scan(m_document.Store(), *m_viewPort);
  return BackgroundTask::Run(this, title, QStringLiteral("Searching log entries..."),
                             m_viewPort->GetCount(), [&](BackgroundTask::Control& control) {
                               // The cancel flag goes down into the scan, and the number of rows
                               // tested comes back as progress against the row count.
                               scan.Run(from, forward, test, onMatch, control.cancel,
                                        [&control](int tested) { control.done = tested; });
                             });
}

// An empty result has two meanings: no search text, with error left alone, or a refused
// expression, with error filled in.
CCEntryTest EntryListView::SearchTest(std::string& error) {
  const std::string text = LogBookSettings::Text("FindString").toStdString();
  const bool matchCase = LogBookSettings::Number("FindMatchCase", 1) != 0;
  if (text.empty()) return {};
  if (LogBookSettings::Number("FindRegex", 0) != 0) {
    std::shared_ptr<const CCRegex> regex = CCRegex::Compile(text, error, matchCase);
    if (regex == nullptr) return {};
    // The test shares ownership of the compiled expression, so it can be copied and outlive this
    // call, as the match counter needs.
    return [regex](const CCLogFilterEntry& entry) { return regex->Search(entry.text); };
  }
  auto search = std::make_shared<const CCTextSearch>(text, matchCase);
  return [search](const CCLogFilterEntry& entry) { return search->Matches(entry); };
}

void EntryListView::UpdateHighlight() {
  const bool on = LogBookSettings::Number("FindHighlightAll", 0) != 0;
  // With highlighting off the text is left empty, which takes the same path as having nothing to
  // search for.
  const MatchHighlightDelegate::Search search{on ? LogBookSettings::Text("FindString") : QString(),
                                              LogBookSettings::Number("FindMatchCase", 1) != 0,
                                              LogBookSettings::Number("FindRegex", 0) != 0};
  // Unchanged settings end here, so FindNext() can call this each time without restarting the
  // count.
  if (search == m_highlight->Current()) return;
  // Not shown to the user here; FindNext() builds the test again and reports the error.
  std::string error;
  CCEntryTest test = search.text.isEmpty() ? CCEntryTest() : SearchTest(error);
  // A refused expression marks and counts nothing.
  m_highlight->SetSearch(test ? search : MatchHighlightDelegate::Search{});
  m_matches->Start(std::move(test));
  viewport()->update();
  Q_EMIT StateChanged();
}

void EntryListView::GoToTime() {
  bool ok = false;
  // The field starts with the time of the topmost selected entry, or empty without a selection.
  const QString text =
      QInputDialog::getText(this, QStringLiteral("Go To Time"),
                            QStringLiteral("First entry at or after (dd.mm.yyyy hh:mm:ss):"),
                            QLineEdit::Normal, SelectedTimeText(), &ok);
  if (!ok) return;
  const QDateTime time = QDateTime::fromString(text.trimmed(), QString::fromLatin1(kTimeFormat));
  if (!time.isValid()) {
    QMessageBox::warning(
        this, QStringLiteral("Go To Time"),
        QStringLiteral("'%1' is not a time of the form dd.mm.yyyy hh:mm:ss.").arg(text));
    return;
  }
  const std::int64_t seconds = time.toSecsSinceEpoch();
  // Taken once, so entries that arrive during the search are not looked at.
  const int count = m_viewPort->GetCount();
  int found = -1;
  // The records alone, a slice at a time: no text is read.
  const bool completed = BackgroundTask::Run(
      this, QStringLiteral("Go To Time"), QStringLiteral("Searching log entries..."), count,
      [&](BackgroundTask::Control& control) {
        std::vector<CCLogEntryRecord> records(65536);
        // Cancelling takes effect between slices, not within one.
        for (int first = 0; first < count && !control.cancel;) {
          const int read = m_viewPort->CopyRecords(first, records);
          for (int i = 0; i < read; ++i) {
            // Rows are tested in list order and the first one that is late enough wins. A hit at i
            // = 10 in the second full slice is row 65536 + 10 = 65546.
            if (records[static_cast<std::size_t>(i)].time >= seconds) {
              found = first + i;
              return;
            }
          }
          // Without this, a slice that yields nothing would keep the loop at the same row for
          // good.
          if (read == 0) return;
          first += read;
          control.done = first;
        }
      });
  if (!completed) return;
  if (found >= 0) {
    SelectOnly(found);
  } else {
    QMessageBox::information(this, QStringLiteral("Go To Time"),
                             QStringLiteral("No log entry at or after this time."));
  }
}

void EntryListView::ToggleMark() {
  const QModelIndex current = currentIndex();
  const RowIntervals selected = SelectedIntervals();
  const int row =
      current.isValid() ? current.row() : (selected.empty() ? -1 : selected.front().first);
  // Marks are kept by store index, not by row, so they stay with their entries when the filter
  // changes.
  const std::int64_t index = m_viewPort->GetEntryIndex(row);
  if (index < 0) return;
  // False means the limit was reached. After a successful change the rows are repainted through
  // the Changed signal of the marks.
  if (!m_document.Marks().Toggle(static_cast<std::uint32_t>(index))) {
    QMessageBox::warning(
        this, QStringLiteral("Toggle Mark"),
        QStringLiteral("No more than %1 marks are kept.").arg(EntryMarks::kMaxMarks));
  }
}

void EntryListView::GoToMark(bool forward) {
  const QModelIndex current = currentIndex();
  // Without a current row the search starts just outside the list, so that row 0 or the last row
  // can be found too.
  const int from = current.isValid() ? current.row() : (forward ? -1 : m_model->rowCount());
  int best = -1;
  for (std::uint32_t index : m_document.Marks().All()) {
    OrxLogMsg entry = m_document.Store().MakeEntry(index);
    // Marked entries that the filter hides have no row and are passed over.
    const int position = entry.IsNullLogMsg() ? -1 : m_viewPort->FindEntry(entry);
    if (position < 0 || position >= m_model->rowCount()) continue;
    const bool beyond = forward ? position > from : position < from;
    // Looks through all marks and keeps the nearest one beyond the start, so their order does not
    // matter. With marks in rows 5, 12 and 20 and row 8 current, forward gives 12 and backward 5.
    // It does not wrap round.
    const bool nearer = best < 0 || (forward ? position < best : position > best);
    if (beyond && nearer) best = position;
  }
  if (best >= 0) SelectOnly(best);
}

void EntryListView::ChooseFilter() {
  QStringList names{QString::fromLatin1(kNoFilter)};
  // Runs parallel to the names: position 0 pairs "no filter" with null, which makes AssignFilter()
  // release the filter.
  std::vector<CCLogFilter*> filters{nullptr};
  for (const auto& filter : m_document.Filters().Subfilters()) {
    names << QString::fromStdString(filter->GetName());
    filters.push_back(filter.get());
  }
  QInputDialog dialog(this);
  dialog.setWindowTitle(QStringLiteral("Select Filter"));
  dialog.setLabelText(QStringLiteral("Name"));
  dialog.setComboBoxItems(names);
  dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
  if (dialog.exec() != QDialog::Accepted) return;
  const qsizetype chosen = names.indexOf(dialog.textValue());
  if (chosen >= 0) AssignFilter(filters[static_cast<std::size_t>(chosen)]);
}

void EntryListView::ChooseParameterColumns() {
  // Offered: the names met in the rows shown so far and those shown now.
  QStringList offered = m_model->SeenParameterNames();
  for (const QString& name : m_model->ParameterColumns()) {
    // A column chosen earlier may not have turned up in a painted row yet; without this it could
    // not be kept in the dialog.
    if (!offered.contains(name)) offered << name;
  }
  ParameterColumnsDialog dialog(offered, m_model->ParameterColumns(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  m_model->SetParameterColumns(dialog.Chosen());
  LogBookSettings::SetParameterColumns(dialog.Chosen());
}

void EntryListView::Export(bool selectionOnly) {
  const QString path = ChooseSaveFile(
      this, m_document.LogDirectory(),
      QStringLiteral("Kelvo Log Files (*.klf);;Web Page (*.htm *.html);;Text File (*.txt);;"
                     "XML File (*.xml);;All Files (*)"),
      QStringLiteral("klf"));
  // No path was chosen, so nothing is exported.
  if (path.isEmpty()) return;
  const int count = m_viewPort->GetCount();
  // An empty list gives no interval at all, as 0 to -1 would not be a valid one.
  const RowIntervals rows = selectionOnly
                                ? SelectedIntervals()
                                : (count > 0 ? RowIntervals{{0, count - 1}} : RowIntervals());
  ExportRunner::Run(this, m_document, *m_viewPort, rows, path);
}

void EntryListView::SaveColumnWidths() {
  for (int column = 0; column < EntryListModel::kColumnCount; ++column) {
    // Read by logical column, so the Text column is stored under its own name even after it has
    // moved behind the parameter columns, whose widths are not stored.
    LogBookSettings::SetNumber(kColumns[column].name, columnWidth(column));
  }
}
