/*
 * Serves log entries to a table view one row at a time: data() answers for single cells, while
 * Row() fetches an entry once and keeps its converted strings, so the cells of a painted row share
 * one fetch. The row count is the model's own copy, taken from the view port at construction, in
 * Grow() and in Reset(), which lets Qt hear of each change in the proper order. Whatever alters
 * the strings, marks or parameter values of a row has to drop the cached row before the views read
 * again.
 */
#include "viewer/gui/EntryListModel.h"

#include "viewer/core/CCViewPort.h"
#include "viewer/core/MessageParameters.h"
#include "viewer/gui/LevelImages.h"

namespace {
// The three dots come on top of this, so a cut cell holds 253 characters.
constexpr qsizetype kMaxCellText = 250;
// Names met beyond this many are not offered: a log naming a parameter per message stays cheap.
constexpr std::size_t kMaxSeenNames = 500;

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
}  // namespace

EntryListModel::EntryListModel(CCViewPort& viewPort, QObject* parent)
    : QAbstractTableModel(parent), m_viewPort(viewPort), m_count(viewPort.GetCount()) {}

int EntryListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : m_count;
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kColumnCount + static_cast<int>(m_parameterColumns.size());
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
  // The check uses the model's own count, since the view port may already hold more rows that Qt
  // has not been told about.
  if (!index.isValid() || index.row() >= m_count) return {};
  if (role == Qt::BackgroundRole) {
    if (!m_levelColours) return {};
    const CachedRow& row = Row(index.row());
    // Level 0 and the -1 of a missing entry both give an invalid colour, which leaves the row
    // untinted.
    const QColor tint = row.level > 0 ? LevelImages::LevelTint(row.level) : QColor();
    return tint.isValid() ? QVariant(tint) : QVariant();
  }
  // Other roles and columns return before Row() is reached, so they cost no fetch.
  const bool decoration =
      role == Qt::DecorationRole && (index.column() == kLevel || index.column() == kTime);
  if (role != Qt::DisplayRole && !decoration) return {};
  const CachedRow& row = Row(index.row());
  if (row.level < 0) return {};  // no entry there
  if (role == Qt::DecorationRole && index.column() == kTime) {
    return row.marked ? QVariant(LevelImages::MarkIcon()) : QVariant();
  }
  switch (index.column()) {
    case kLevel:
      return role == Qt::DecorationRole ? QVariant(LevelImages::LevelImage(row.level)) : QVariant();
    case kTime:
      return row.time;
    case kModule:
      return row.module;
    case kCase:
      return row.logCase;
    case kText:
      return row.text;
    default: {
      // Column 5 is the first parameter column and reads value 0. The size check covers a row
      // whose filling was broken off by an exception: it has fewer values than there are columns.
      const auto column = static_cast<std::size_t>(index.column() - kColumnCount);
      return column < row.parameterValues.size() ? row.parameterValues[column] : QString();
    }
  }
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  static const char* const kTitles[] = {"Level", "Time", "Module", "Case", "Text"};
  if (section >= kColumnCount && section < columnCount()) {
    return m_parameterColumns[section - kColumnCount];
  }
  return section >= 0 && section < kColumnCount ? QString(kTitles[section]) : QVariant();
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled
                         : Qt::NoItemFlags;
}

bool EntryListModel::Grow() {
  const int count = m_viewPort.GetCount();
  if (count <= m_count) return false;
  // Going from 10 to 13 entries inserts rows 10 to 12. A smaller count is not handled here but
  // needs Reset().
  beginInsertRows({}, m_count, count - 1);
  m_count = count;
  endInsertRows();
  return true;
}

void EntryListModel::Reset() {
  beginResetModel();
  // After a rebuild the same row number may stand for another entry.
  m_cached = {};
  m_count = m_viewPort.GetCount();
  endResetModel();
}

void EntryListModel::SetLevelColours(bool on) {
  m_levelColours = on;
  // Colours are worked out from the cached level on each request, so the cached row can stay.
  if (rowCount() > 0) Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void EntryListModel::SetMarkTest(std::function<bool(std::int64_t)> isMarked) {
  m_isMarked = std::move(isMarked);
  MarksChanged();
}

void EntryListModel::MarksChanged() {
  m_cached = {};
  if (rowCount() > 0) Q_EMIT dataChanged(index(0, kTime), index(rowCount() - 1, kTime));
}

void EntryListModel::SetParameterColumns(const QStringList& names) {
  // The old columns go and the new ones come as two separate changes, so listeners to
  // columnsInserted see the whole new set. columnCount() follows the list, which therefore changes
  // only between begin and end.
  if (!m_parameterColumns.isEmpty()) {
    beginRemoveColumns({}, kColumnCount, columnCount() - 1);
    m_parameterColumns.clear();
    m_cached = {};
    endRemoveColumns();
  }
  if (!names.isEmpty()) {
    beginInsertColumns({}, kColumnCount, kColumnCount + static_cast<int>(names.size()) - 1);
    m_parameterColumns = names;
    m_cached = {};
    endInsertColumns();
  }
  // The Text column drops or regains the parameter block.
  if (rowCount() > 0) Q_EMIT dataChanged(index(0, kText), index(rowCount() - 1, kText));
}

QStringList EntryListModel::SeenParameterNames() const {
  return {m_seenNames.begin(), m_seenNames.end()};
}

QString EntryListModel::CellText(QString cell) {
  // Replacing LF before dropping CR turns a CRLF into one blank: "a\r\nb" becomes "a b".
  cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
  cell.remove(QLatin1Char('\r'));
  cell.replace(QLatin1Char('\t'), QLatin1Char(' '));
  if (cell.size() > kMaxCellText) {
    cell.truncate(kMaxCellText);
    cell += QStringLiteral("...");
  }
  return cell;
}

// The reference returned is to the single cached row; a call for another row overwrites it.
const EntryListModel::CachedRow& EntryListModel::Row(int row) const {
  if (m_cached.row == row) return m_cached;
  m_cached = {};
  m_cached.row = row;
  OrxLogMsg entry = m_viewPort.GetEntry(row);
  m_cached.level = entry.IsNullLogMsg() ? -1 : entry.GetLogLevel();
  if (m_cached.level < 0) return m_cached;
  // The test gets the store's index because row numbers change with the filter.
  m_cached.marked = m_isMarked && m_isMarked(m_viewPort.GetEntryIndex(row));
  try {
    m_cached.time = QString::fromUtf8(entry.GetTimeAsString());
    m_cached.module = QString::fromUtf8(entry.GetModule());
    m_cached.logCase = QString::fromUtf8(entry.GetCase());
    const MessageParameters parsed = MessageParameters::Parse(entry.GetText());
    for (const auto& [name, value] : parsed.parameters) {
      if (m_seenNames.size() < kMaxSeenNames) m_seenNames.insert(FromView(name));
    }
    const bool split = !m_parameterColumns.isEmpty();
    m_cached.text = CellText(split ? FromView(parsed.text) : QString::fromUtf8(entry.GetText()));
    for (const QString& column : m_parameterColumns) {
      const std::string_view* value = parsed.Find(column.toStdString());
      // An entry without the parameter still adds an empty string, which keeps the values aligned
      // with the columns.
      m_cached.parameterValues.push_back(value != nullptr ? CellText(FromView(*value)) : QString());
    }
  } catch (...) {
    // Exceptions must not escape into Qt's event handling, so the row keeps what was filled in and
    // shows this text.
    m_cached.text = QStringLiteral("<error>");
  }
  return m_cached;
}
