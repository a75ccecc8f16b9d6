#include "viewer/gui/MatchHighlightDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

void MatchHighlightDelegate::SetSearch(const QString& text, Qt::CaseSensitivity sensitivity) {
  m_text = text;
  m_sensitivity = sensitivity;
}

void MatchHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  QTextCharFormat marked;
  marked.setBackground(QColor(255, 200, 40));
  marked.setForeground(Qt::black);
  QList<QTextLayout::FormatRange> matches;
  if (!m_text.isEmpty()) {
    for (qsizetype at = cell.text.indexOf(m_text, 0, m_sensitivity); at >= 0;
         at = cell.text.indexOf(m_text, at + m_text.size(), m_sensitivity)) {
      matches.append({static_cast<int>(at), static_cast<int>(m_text.size()), marked});
    }
  }
  if (matches.isEmpty()) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  // The cell without its text, then the text laid out with the matches marked.
  const QString text = cell.text;
  cell.text.clear();
  QStyle* style = cell.widget != nullptr ? cell.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, cell.widget);
  const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, cell.widget) + 1;
  const QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &cell, cell.widget)
                         .adjusted(margin, 0, -margin, 0);
  QTextLayout layout(text, cell.font);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(1e6);
  layout.endLayout();
  painter->save();
  painter->setClipRect(area);
  const bool selected = (cell.state & QStyle::State_Selected) != 0;
  painter->setPen(cell.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
  layout.draw(painter, QPointF(area.left(), area.top() + (area.height() - line.height()) / 2),
              matches);
  painter->restore();
}
