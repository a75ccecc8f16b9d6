#pragma once

#include <QStyledItemDelegate>

// Paints a list's text cells with every occurrence of the search text marked (a fixed amber
// behind dark text, readable on light and dark bases); other cells as usual.
class MatchHighlightDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // The text to mark ("" marks nothing) and its letter case.
  void SetSearch(const QString& text, Qt::CaseSensitivity sensitivity);
  const QString& SearchText() const { return m_text; }
  Qt::CaseSensitivity Sensitivity() const { return m_sensitivity; }

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  QString m_text;
  Qt::CaseSensitivity m_sensitivity = Qt::CaseSensitive;
};
