#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <set>

class CCViewPort;

// The rows of a list view: the entries of its view port, asked for by row when they are shown;
// the model copies nothing but the row last asked for. After the five fixed columns come the
// parameter columns chosen (none at first): the values of those named parameters of each entry;
// while there are any, the Text column shows the text without its parameter block.
class EntryListModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  enum Column { kLevel, kTime, kModule, kCase, kText, kColumnCount };

  EntryListModel(CCViewPort& viewPort, QObject* parent);

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // Takes the view port's count: appended rows are inserted, the rest stays.
  // Returns true when rows were added.
  bool Grow();
  // Starts over from the view port after a rebuild.
  void Reset();

  // Rows tinted by their entry's highest level bit (warning, error, alarm; information keeps the
  // base colour): translucent, so that text stays readable on light and dark bases.
  void SetLevelColours(bool on);
  bool LevelColours() const { return m_levelColours; }
  // Marked entries show a mark in the Time column; isMarked gets the store's entry index.
  void SetMarkTest(std::function<bool(std::int64_t)> isMarked);
  // The marks changed: the rows are painted again.
  void MarksChanged();

  // The named parameters shown as columns after the fixed ones, in this order.
  void SetParameterColumns(const QStringList& names);
  const QStringList& ParameterColumns() const { return m_parameterColumns; }
  // The parameter names met in the rows shown so far, sorted; a bounded number of them.
  QStringList SeenParameterNames() const;

  // A cell's text: line breaks and TABs become blanks, CRs go, more than 250 characters are cut
  // to 250 followed by "...".
  static QString CellText(QString text);

 private:
  struct CachedRow {
    int row = -1;
    int level = 0;
    bool marked = false;
    QString time, module, logCase, text;
    std::vector<QString> parameterValues;  // one per parameter column
  };
  const CachedRow& Row(int row) const;

  CCViewPort& m_viewPort;
  int m_count = 0;
  bool m_levelColours = false;
  std::function<bool(std::int64_t)> m_isMarked;
  QStringList m_parameterColumns;
  mutable std::set<QString> m_seenNames;
  mutable CachedRow m_cached;
};
