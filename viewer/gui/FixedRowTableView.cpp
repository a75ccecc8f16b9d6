/*
 * Shows a table by arithmetic on row numbers. The vertical scroll bar's value is the top row, the
 * horizontal one's a pixel offset passed on to the header; positions, hit tests and painting are
 * derived from these, the row height and the header's sections. updateGeometries sets the bar
 * ranges from the row count, viewport size and column widths, so it has to run again when one of
 * them changes. Selections are stored over the full width of a row, which painting relies on for
 * the highlight.
 */
#include "viewer/gui/FixedRowTableView.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <climits>

namespace {
// Rows are never placed further than this from the viewport: keeps positions inside an int.
constexpr qint64 kFarAway = qint64{1} << 28;
}  // namespace

FixedRowTableView::FixedRowTableView(QWidget* parent)
    : QAbstractItemView(parent),
      m_header(new QHeaderView(Qt::Horizontal, this)),
      m_rowHeight(fontMetrics().height() + 6) {
  setSelectionBehavior(SelectRows);
  setHorizontalScrollMode(ScrollPerPixel);
  setVerticalScrollMode(ScrollPerItem);
  m_header->setSectionsClickable(false);
  // A new column width changes the horizontal range as well as the picture, so both are renewed.
  connect(m_header, &QHeaderView::sectionResized, this, [this] {
    updateGeometries();
    viewport()->update();
  });
  connect(m_header, &QHeaderView::sectionCountChanged, this, &FixedRowTableView::updateGeometries);
}

// The base call resets the view while the header still has its former model, so the geometry is
// computed again once the header has the new one.
void FixedRowTableView::setModel(QAbstractItemModel* model) {
  QAbstractItemView::setModel(model);
  m_header->setModel(model);
  if (model != nullptr) {
    connect(model, &QAbstractItemModel::columnsInserted, this, &FixedRowTableView::SelectWholeRows);
  }
  updateGeometries();
}

int FixedRowTableView::columnWidth(int column) const {
  return m_header->sectionSize(column);
}

void FixedRowTableView::setColumnWidth(int column, int width) {
  m_header->resizeSection(column, width);
}

void FixedRowTableView::SetRowHeight(int height) {
  // Row heights divide pixel positions throughout this class, so 0 must never get in.
  m_rowHeight = std::max(1, height);
  updateGeometries();
  viewport()->update();
}

int FixedRowTableView::TopRow() const {
  return verticalScrollBar()->value();
}

// The position is computed in 64 bits and then clamped. With row 0 on top and 20-pixel rows, row
// 20,000,000 would lie at 400,000,000 and is placed at 268,435,456 instead, still far outside the
// viewport.
QRect FixedRowTableView::visualRect(const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= RowCount()) return {};
  const qint64 y = qint64{index.row() - TopRow()} * m_rowHeight;
  return {m_header->sectionViewportPosition(index.column()),
          static_cast<int>(std::clamp(y, -kFarAway, kFarAway)),
          m_header->sectionSize(index.column()), m_rowHeight};
}

// Works in rows, not pixels. With top row 100 and 20 visible rows, row 125 gives 125 - 20 + 1 =
// 106, which makes it the last whole row shown. The result may be negative or past the end; the
// scroll bar limits it to its range.
void FixedRowTableView::scrollTo(const QModelIndex& index, ScrollHint hint) {
  if (!index.isValid()) return;
  const int row = index.row();
  const int visible = std::max(1, VisibleRows());
  int top = TopRow();
  switch (hint) {
    case EnsureVisible:
      if (row < top) {
        top = row;
      } else if (row >= top + visible) {
        top = row - visible + 1;
      }
      break;
    case PositionAtTop:
      top = row;
      break;
    case PositionAtBottom:
      top = row - visible + 1;
      break;
    case PositionAtCenter:
      top = row - visible / 2;
      break;
  }
  verticalScrollBar()->setValue(top);
}

QModelIndex FixedRowTableView::indexAt(const QPoint& point) const {
  // Division rounds towards zero, so without this test a point just above the viewport would hit
  // the top row.
  if (point.y() < 0 || model() == nullptr) return {};
  const qint64 row = TopRow() + point.y() / m_rowHeight;
  const int column = m_header->logicalIndexAt(point.x());
  if (row >= RowCount() || column < 0) return {};
  return model()->index(static_cast<int>(row), column, rootIndex());
}

void FixedRowTableView::keyboardSearch(const QString& /*search*/) {
  // Typing would search the model row by row on this thread; the list's Find does that job.
}

void FixedRowTableView::reset() {
  QAbstractItemView::reset();
  updateGeometries();
  viewport()->update();
}

// Computes the target in 64 bits and clamps it to the existing rows at the end, so steps past
// either end stop at the first or last row. A page is one row less than fits, which leaves one row
// of the old page in sight.
QModelIndex FixedRowTableView::moveCursor(CursorAction cursorAction,
                                          Qt::KeyboardModifiers /*modifiers*/) {
  const int rows = RowCount();
  if (rows == 0) return {};
  const QModelIndex current = currentIndex();
  const int page = std::max(1, VisibleRows() - 1);
  qint64 row = current.isValid() ? current.row() : 0;
  switch (cursorAction) {
    case MoveUp:
    case MovePrevious:
      --row;
      break;
    case MoveDown:
    case MoveNext:
      // Without a current row, moving down lands on row 0 rather than skipping to row 1.
      row += current.isValid() ? 1 : 0;
      break;
    case MovePageUp:
      row -= page;
      break;
    case MovePageDown:
      row += page;
      break;
    case MoveHome:
      row = 0;
      break;
    case MoveEnd:
      row = rows - 1;
      break;
    case MoveLeft:
    case MoveRight: {
      // Whole rows are selected: left and right scroll the columns.
      QScrollBar* bar = horizontalScrollBar();
      bar->setValue(bar->value() + (cursorAction == MoveLeft ? -1 : 1) * bar->singleStep());
      return current;
    }
  }
  const int column = current.isValid() ? current.column() : 0;
  return model()->index(static_cast<int>(std::clamp<qint64>(row, 0, rows - 1)), column,
                        rootIndex());
}

int FixedRowTableView::horizontalOffset() const {
  return m_header->offset();
}

// In pixels, unlike the scroll bar's value, and capped because rows times height can exceed an
// int.
int FixedRowTableView::verticalOffset() const {
  return static_cast<int>(std::min<qint64>(qint64{TopRow()} * m_rowHeight, INT_MAX));
}

bool FixedRowTableView::isIndexHidden(const QModelIndex& /*index*/) const {
  return false;
}

// Only the rectangle's vertical extent counts: the rows it touches are selected over all columns.
// Parts above or below the rows are clamped to the first or last row.
void FixedRowTableView::setSelection(const QRect& rect,
                                     QItemSelectionModel::SelectionFlags command) {
  const QRect area = rect.normalized();
  const int first = RowAtY(area.top());
  const int last = RowAtY(area.bottom());
  if (first < 0 || model() == nullptr) return;
  const int lastColumn = model()->columnCount(rootIndex()) - 1;
  selectionModel()->select(QItemSelection(model()->index(first, 0, rootIndex()),
                                          model()->index(last, lastColumn, rootIndex())),
                           command);
}

QRegion FixedRowTableView::visualRegionForSelection(const QItemSelection& selection) const {
  const int top = TopRow();
  // The extra row covers one that is partly visible at the bottom. Clipping to the viewport keeps
  // the cost and the coordinates small even when millions of rows are selected.
  const int bottom = top + VisibleRows() + 1;
  QRegion region;
  for (const QItemSelectionRange& range : selection) {
    const int first = std::max(range.top(), top);
    const int last = std::min(range.bottom(), bottom);
    if (first > last) continue;
    region += QRect(0, (first - top) * m_rowHeight, viewport()->width(),
                    (last - first + 1) * m_rowHeight);
  }
  return region;
}

void FixedRowTableView::updateGeometries() {
  if (m_inGeometryUpdate) return;  // the margins below resize the viewport, which comes back here
  m_inGeometryUpdate = true;
  const int headerHeight = m_header->isHidden() ? 0 : m_header->sizeHint().height();
  // The margins come first because they change the viewport's height, from which the visible rows
  // are counted below.
  setViewportMargins(0, headerHeight, 0, 0);
  const QRect area = viewport()->geometry();
  m_header->setGeometry(area.left(), area.top() - headerHeight, area.width(), headerHeight);
  QScrollBar* vertical = verticalScrollBar();
  // The largest value is the top row of the last page: 100 rows with 20 visible give 0 to 80.
  vertical->setRange(0, std::max(0, RowCount() - VisibleRows()));
  vertical->setSingleStep(1);
  vertical->setPageStep(std::max(1, VisibleRows()));
  QScrollBar* horizontal = horizontalScrollBar();
  horizontal->setRange(0, std::max(0, m_header->length() - area.width()));
  horizontal->setSingleStep(20);
  horizontal->setPageStep(area.width());
  // A smaller range may have pulled the bar's value back; the header has to follow or the columns
  // would be drawn at the old offset.
  m_header->setOffset(horizontal->value());
  QAbstractItemView::updateGeometries();
  m_inGeometryUpdate = false;
}

// The vertical delta counts rows, not pixels, so the viewport's contents cannot be shifted by it;
// everything is repainted instead.
void FixedRowTableView::scrollContentsBy(int dx, int /*dy*/) {
  if (dx != 0) m_header->setOffset(horizontalScrollBar()->value());
  viewport()->update();
}

void FixedRowTableView::paintEvent(QPaintEvent* event) {
  const int rows = RowCount();
  if (rows == 0) return;
  QPainter painter(viewport());
  const QRect exposed = event->rect();
  const int top = TopRow();
  // Only exposed rows are painted. With top row 100 and 20-pixel rows, an exposed strip from y 45
  // to 105 gives rows 102 to 105.
  const int first = top + std::max(0, exposed.top()) / m_rowHeight;
  const int last = static_cast<int>(
      std::min<qint64>(rows - 1, qint64{top} + std::max(0, exposed.bottom()) / m_rowHeight));
  for (int row = first; row <= last; ++row) {
    PaintRow(painter, row, (row - top) * m_rowHeight, exposed);
  }
}

// More rows need a longer scroll range; the top row number stays as it is unless the bar is moved.
void FixedRowTableView::rowsInserted(const QModelIndex& parent, int start, int end) {
  QAbstractItemView::rowsInserted(parent, start, end);
  updateGeometries();
  viewport()->update();
}

// PaintRow highlights a row only if isRowSelected finds its full width selected, so without this
// new columns would make the highlight vanish.
void FixedRowTableView::SelectWholeRows() {
  // Selected rows stay selected over the columns that came in.
  const int lastColumn = model()->columnCount(rootIndex()) - 1;
  QItemSelection rows;
  for (const QItemSelectionRange& range : selectionModel()->selection()) {
    rows.select(model()->index(range.top(), 0, rootIndex()),
                model()->index(range.bottom(), lastColumn, rootIndex()));
  }
  selectionModel()->select(rows, QItemSelectionModel::Select);
}

int FixedRowTableView::RowCount() const {
  return model() != nullptr ? model()->rowCount(rootIndex()) : 0;
}

// Counts whole rows only and is 0 when the viewport is lower than one row, which is why paging and
// scrolling raise it to 1.
int FixedRowTableView::VisibleRows() const {
  return viewport()->height() / m_rowHeight;
}

// With 20-pixel rows, y -1 and -20 both give offset -1 and y -21 gives -2. A drag above the
// viewport thus reaches rows before the top one.
int FixedRowTableView::RowAtY(int y) const {
  const int rows = RowCount();
  if (rows == 0) return -1;
  // Rounds down for heights above the viewport too (a drag that left it upwards).
  const qint64 offset = y >= 0 ? y / m_rowHeight : (qint64{y} - m_rowHeight + 1) / m_rowHeight;
  return static_cast<int>(std::clamp<qint64>(TopRow() + offset, 0, rows - 1));
}

// Walks the columns in their displayed order and skips hidden or unexposed cells before asking the
// delegate, so the model is not read for them. Alternate shading goes by row number and therefore
// moves along with the rows when scrolling.
void FixedRowTableView::PaintRow(QPainter& painter, int row, int top, const QRect& exposed) {
  QStyleOptionViewItem option;
  initViewItemOption(&option);
  const bool selected = selectionModel() != nullptr && selectionModel()->isRowSelected(row);
  const QModelIndex current = currentIndex();
  if (alternatingRowColors() && row % 2 == 1) option.features |= QStyleOptionViewItem::Alternate;
  for (int visual = 0; visual < m_header->count(); ++visual) {
    const int column = m_header->logicalIndex(visual);
    if (m_header->isSectionHidden(column)) continue;
    const QRect cell(m_header->sectionViewportPosition(column), top, m_header->sectionSize(column),
                     m_rowHeight);
    if (!cell.intersects(exposed)) continue;
    const QModelIndex index = model()->index(row, column, rootIndex());
    QStyleOptionViewItem cellOption = option;
    cellOption.rect = cell;
    if (selected) cellOption.state |= QStyle::State_Selected;
    if (index == current && hasFocus()) cellOption.state |= QStyle::State_HasFocus;
    itemDelegateForIndex(index)->paint(&painter, cellOption, index);
  }
}
