#pragma once

#include <QAbstractItemView>

class QHeaderView;

// A table whose rows all have one height: a row's place is computed from its number, so the view
// keeps nothing per row and a model of millions of rows costs no more than one of ten. The vertical
// scroll bar counts rows; the columns are those of a horizontal header. Whole rows are selected.
// GUI thread only, like every widget.
class FixedRowTableView : public QAbstractItemView {
  Q_OBJECT
 public:
  explicit FixedRowTableView(QWidget* parent);

  void setModel(QAbstractItemModel* model) override;
  // The column header; owned by the view.
  QHeaderView* horizontalHeader() const { return m_header; }
  int columnWidth(int column) const;
  void setColumnWidth(int column, int width);
  // Height of every row, pixels (at least 1).
  int RowHeight() const { return m_rowHeight; }
  void SetRowHeight(int height);
  // The row shown at the top of the viewport.
  int TopRow() const;

  QRect visualRect(const QModelIndex& index) const override;
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
  QModelIndex indexAt(const QPoint& point) const override;
  // Does nothing: searching by typing would walk the model row by row.
  void keyboardSearch(const QString& search) override;
  void reset() override;

 protected:
  QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
  int horizontalOffset() const override;
  int verticalOffset() const override;
  bool isIndexHidden(const QModelIndex& index) const override;
  void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
  QRegion visualRegionForSelection(const QItemSelection& selection) const override;
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void paintEvent(QPaintEvent* event) override;
  void rowsInserted(const QModelIndex& parent, int start, int end) override;

 private:
  void SelectWholeRows();
  int RowCount() const;
  int VisibleRows() const;
  // The row at a viewport height, clamped to the rows there are; -1 without rows.
  int RowAtY(int y) const;
  void PaintRow(QPainter& painter, int row, int top, const QRect& exposed);

  QHeaderView* m_header;
  int m_rowHeight;
  bool m_inGeometryUpdate = false;
};
