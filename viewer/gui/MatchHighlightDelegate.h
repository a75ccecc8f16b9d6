#pragma once

#include <QStyledItemDelegate>
#include <memory>

class CCRegex;

// Paints a list's text cells with every match of the search marked (a fixed amber behind dark
// text, readable on light and dark bases); other cells as usual.
class MatchHighlightDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  // What to mark: the text ("" marks nothing), its letter case, and whether it is a regular
  // expression (see CCRegex) whose matches are marked rather than the text itself.
  struct Search {
    QString text;
    bool matchCase = true;
    bool regex = false;
    bool operator==(const Search& other) const = default;
  };

  explicit MatchHighlightDelegate(QObject* parent);
  ~MatchHighlightDelegate() override;

  // Marks search from the next paint on; an expression that does not compile marks nothing.
  void SetSearch(const Search& search);
  const Search& Current() const { return m_search; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  // The (position, length) of every match in text, in UTF-16 units.
  QList<std::pair<qsizetype, qsizetype>> Matches(const QString& text) const;

  Search m_search;
  std::unique_ptr<const CCRegex> m_regex;  // compiled m_search.text when it is an expression
};
