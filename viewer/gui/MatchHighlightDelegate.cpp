/*
 * Finds the matches of the current search in a cell's text and paints that text with the matches
 * on a coloured background. SetSearch() prepares either a plain text search or a compiled
 * expression, and paint() asks Matches() for the ranges on each call, so nothing is cached per
 * cell. Cells without a match take the standard painting path; the others are drawn in two layers,
 * first the item without text, then the text through a QTextLayout.
 */
#include "viewer/gui/MatchHighlightDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QTextLayout>

#include "viewer/core/CCRegex.h"

MatchHighlightDelegate::MatchHighlightDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

MatchHighlightDelegate::~MatchHighlightDelegate() = default;

void MatchHighlightDelegate::SetSearch(const Search& search) {
  m_search = search;
  m_regex.reset();
  if (!search.regex || search.text.isEmpty()) return;
  std::string error;
  m_regex = CCRegex::Compile(search.text.toStdString(), error, search.matchCase);
  // Emptying the text is what makes a bad expression mark nothing: with m_regex null and text
  // left, Matches() would search for the expression literally. Current() then returns the emptied
  // text too.
  if (m_regex == nullptr) m_search.text.clear();
}

QList<std::pair<qsizetype, qsizetype>> MatchHighlightDelegate::Matches(const QString& text) const {
  QList<std::pair<qsizetype, qsizetype>> matches;
  if (m_search.text.isEmpty()) return matches;
  if (m_regex == nullptr) {
    const Qt::CaseSensitivity sensitivity =
        m_search.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const qsizetype length = m_search.text.size();
    // The search resumes behind each match, so matches never overlap: "aa" in "aaaa" gives
    // positions 0 and 2, not 1.
    for (qsizetype at = text.indexOf(m_search.text, 0, sensitivity); at >= 0;
         at = text.indexOf(m_search.text, at + length, sensitivity)) {
      matches.append({at, length});
    }
    return matches;
  }
  // The expression runs over the shown text's UTF-8 form; byte offsets become UTF-16 ones.
  const QByteArray bytes = text.toUtf8();
  const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  std::size_t convertedBytes = 0;
  qsizetype convertedUnits = 0;
  // Converts only the bytes since the previous call and adds them to the running total, so offsets
  // must come in ascending order and lie on character boundaries. In "é=1" a match on "1" starts
  // at byte 3; the three bytes before it decode to two units, giving position 2 and length 1.
  const auto units = [&](std::size_t byte) {
    convertedUnits += QString::fromUtf8(view.data() + convertedBytes,
                                        static_cast<qsizetype>(byte - convertedBytes))
                          .size();
    convertedBytes = byte;
    return convertedUnits;
  };
  for (const auto& [start, length] : m_regex->Spans(view)) {
    const qsizetype first = units(start);
    matches.append({first, units(start + length) - first});
  }
  return matches;
}

void MatchHighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
  QStyleOptionViewItem cell(option);
  initStyleOption(&cell, index);
  QTextCharFormat marked;
  marked.setBackground(QColor(255, 200, 40));
  marked.setForeground(Qt::black);
  QList<QTextLayout::FormatRange> matches;
  for (const auto& [at, length] : Matches(cell.text)) {
    matches.append({static_cast<int>(at), static_cast<int>(length), marked});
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
  // The width is far beyond any cell, so the text stays on one line; the clip rectangle cuts off
  // what does not fit.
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
