/*
 * Shows one log entry at a time with its level icons, time, module, case and text, and lets the
 * user step through entries and search the text. Two modes share m_position: with several rows
 * selected at opening it indexes their copy in m_rows; otherwise m_rows is empty and it is itself
 * a row of the view. Move picks a position and Show does the rest, turning it into a row through
 * ShownRow, filling the fields and enabling the buttons.
 */
#include "viewer/gui/DetailDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>

#include "viewer/core/CCViewPort.h"
#include "viewer/gui/EntryListModel.h"
#include "viewer/gui/EntryListView.h"
#include "viewer/gui/FindDialog.h"
#include "viewer/gui/LevelImages.h"
#include "viewer/gui/LogBookSettings.h"

namespace {
// The order matters: m_buttons follows it, and the constructor and Show reach the buttons by
// index, where 2 is N.
constexpr std::array<char, 4> kMoves = {'F', 'P', 'N', 'L'};
}

DetailDialog::DetailDialog(EntryListView& list)
    : QDialog(&list), m_list(list), m_autoScrollBefore(list.AutoScroll()) {
  setWindowTitle(QStringLiteral("Detail"));
  setObjectName(QStringLiteral("DetailDialog"));
  const std::vector<int> selected = list.SelectedRows();
  if (selected.size() > 1) {
    m_rows = selected;
    // Switched off while the user steps through a fixed set of rows; the destructor puts back the
    // value saved before.
    list.SetAutoScroll(false);
  } else if (!selected.empty()) {
    m_position = selected.front();
  }
  auto* levels = new QHBoxLayout;
  for (int bit = 0; bit < 4; ++bit) {
    auto* label = new QLabel;
    label->setPixmap(LevelImages::LevelIcon(1 << bit).pixmap(20, 20));
    m_levels[static_cast<std::size_t>(bit)] = label;
    levels->addWidget(label);
  }
  levels->addStretch();
  for (std::size_t i = 0; i < kMoves.size(); ++i) {
    auto* button = new QPushButton(QString(QLatin1Char(kMoves[i])));
    button->setObjectName(QStringLiteral("move%1").arg(QLatin1Char(kMoves[i])));
    button->setShortcut(QKeySequence(QString(QLatin1Char(kMoves[i]))));
    // QDialog makes its push buttons auto-default, which would let Enter trigger a move.
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("MM")) + 16);
    const char where = kMoves[i];
    connect(button, &QPushButton::clicked, this, [this, where] { Move(where); });
    m_buttons[i] = button;
    levels->addWidget(button);
  }
  m_time = new QLineEdit;
  m_module = new QLineEdit;
  m_case = new QLineEdit;
  m_text = new QPlainTextEdit;
  m_text->setObjectName(QStringLiteral("detailText"));
  for (QLineEdit* field : {m_time, m_module, m_case}) field->setReadOnly(true);
  m_text->setReadOnly(true);
  auto* fields = new QGridLayout;
  fields->addWidget(new QLabel(QStringLiteral("Time:")), 0, 0);
  fields->addWidget(m_time, 0, 1, 1, 3);
  fields->addWidget(new QLabel(QStringLiteral("Module:")), 1, 0);
  fields->addWidget(m_module, 1, 1);
  fields->addWidget(new QLabel(QStringLiteral("Case:")), 1, 2);
  fields->addWidget(m_case, 1, 3);
  fields->setColumnStretch(1, 1);
  fields->setColumnStretch(3, 1);
  auto* close = new QDialogButtonBox(QDialogButtonBox::Close);
  connect(close, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(levels);
  layout->addLayout(fields);
  layout->addWidget(m_text, 1);
  layout->addWidget(close);
  resize(640, 420);
  connect(new QShortcut(QKeySequence(QStringLiteral("Ctrl+F")), this), &QShortcut::activated, this,
          &DetailDialog::OpenFindDialog);
  connect(new QShortcut(QKeySequence(QStringLiteral("F3")), this), &QShortcut::activated, this,
          [this] { FindInText(true); });
  connect(new QShortcut(QKeySequence(QStringLiteral("Shift+F3")), this), &QShortcut::activated,
          this, [this] { FindInText(false); });
  Show(m_rows.empty() ? m_position : 0);
  // The letter keys reach the buttons while the focus is not in a text field.
  m_buttons[2]->setFocus();
}

DetailDialog::~DetailDialog() {
  if (!m_rows.empty()) m_list.SetAutoScroll(m_autoScrollBefore);
}

// With m_rows holding 7, 12 and 30, position 1 gives row 12; with m_rows empty, position 1 is row
// 1.
int DetailDialog::ShownRow() const {
  return m_rows.empty() ? m_position : m_rows[static_cast<std::size_t>(m_position)];
}

void DetailDialog::Move(char where) {
  // Without m_rows the end is counted anew on each move, since the view may have grown while the
  // dialog is open.
  const int last =
      m_rows.empty() ? m_list.Model().rowCount() - 1 : static_cast<int>(m_rows.size()) - 1;
  int position = m_position;
  if (where == 'F') position = 0;
  if (where == 'P') position = std::max(0, position - 1);
  if (where == 'N') position = std::min(last, position + 1);
  if (where == 'L') position = last;
  Show(position);
}

void DetailDialog::Show(int position) {
  m_position = position;
  const int row = ShownRow();
  // The list's selection follows only when browsing the whole view; with several rows chosen, this
  // would reduce their selection to one.
  if (m_rows.empty()) m_list.SelectOnly(row);
  OrxLogMsg entry = m_list.ViewPort().GetEntry(row);
  const int level = entry.IsNullLogMsg() ? 0 : entry.GetLogLevel();
  for (int bit = 0; bit < 4; ++bit) {
    // The level is a bit mask: 6 shows the second and third icons, and the 0 used for a null
    // message shows none.
    m_levels[static_cast<std::size_t>(bit)]->setVisible((level & (1 << bit)) != 0);
  }
  m_time->setText(QString::fromUtf8(entry.GetTimeAsString()));
  m_module->setText(QString::fromUtf8(entry.GetModule()));
  m_case->setText(QString::fromUtf8(entry.GetCase()));
  m_text->setPlainText(QString::fromUtf8(entry.GetText()));
  const int last =
      m_rows.empty() ? m_list.Model().rowCount() - 1 : static_cast<int>(m_rows.size()) - 1;
  m_buttons[0]->setEnabled(position > 0);
  m_buttons[1]->setEnabled(position > 0);
  m_buttons[2]->setEnabled(position < last);
  m_buttons[3]->setEnabled(position < last);
}

bool DetailDialog::FindInText(bool forward) {
  const QString search = LogBookSettings::Text("FindString");
  if (search.isEmpty()) {
    OpenFindDialog();
    return false;
  }
  const QString text = m_text->toPlainText();
  QTextCursor cursor = m_text->textCursor();
  qsizetype at = -1;
  if (forward) {
    at = text.indexOf(search, cursor.selectionEnd(), Qt::CaseSensitive);
  } else if (cursor.selectionStart() > 0) {
    // lastIndexOf counts a start of -1 from the end of the text, so with the selection at the very
    // top the search is skipped rather than wrapping round.
    at = text.lastIndexOf(search, cursor.selectionStart() - 1, Qt::CaseSensitive);
  }
  if (at < 0) {
    QMessageBox::information(
        this, forward ? QStringLiteral("Find Next") : QStringLiteral("Find Previous"),
        QStringLiteral("Cannot find the string '%1'.").arg(search));
    return false;
  }
  cursor.setPosition(static_cast<int>(at));
  // A match at 10 of length 4 puts the anchor at 10 and the cursor at 14; the next search then
  // starts at 14 going forward or at 9 going back.
  cursor.setPosition(static_cast<int>(at + search.size()), QTextCursor::KeepAnchor);
  m_text->setTextCursor(cursor);
  return true;
}

// Qt returns U+2029 in place of a line break here, not a line feed.
QString DetailDialog::SelectedText() const {
  return m_text->textCursor().selectedText();
}

void DetailDialog::OpenFindDialog() {
  // The callback carries only the direction; FindInText reads the search string from the settings
  // itself.
  FindDialog::Open(m_findDialog, this, [this](bool forward) { FindInText(forward); });
}
