#pragma once

#include <QDialog>
#include <QPointer>
#include <array>
#include <vector>

class EntryListView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// Shows one entry of a list at a time. With one selected row the buttons F, P, N and L move
// through all rows (selecting the shown row); with several they move within the selection.
class FindDialog;

class DetailDialog : public QDialog {
  Q_OBJECT
 public:
  explicit DetailDialog(EntryListView& list);
  ~DetailDialog() override;

  // The list row shown.
  int ShownRow() const;
  // Moves: 'F' first, 'P' previous, 'N' next, 'L' last.
  void Move(char where);
  // Searches the text for the stored search text (case-sensitive), forward from the end of the
  // text's selection or backward before its start, and selects the hit; false after a message
  // when there is none. Opens the find dialog instead while no search text is stored.
  bool FindInText(bool forward);
  // The text field's selected text.
  QString SelectedText() const;

 private:
  void Show(int position);
  void OpenFindDialog();

  EntryListView& m_list;
  std::vector<int> m_rows;  // the selected rows; empty: all rows
  int m_position = 0;
  bool m_autoScrollBefore;
  std::array<QLabel*, 4> m_levels{};
  QLineEdit* m_time;
  QLineEdit* m_module;
  QLineEdit* m_case;
  QPlainTextEdit* m_text;
  std::array<QPushButton*, 4> m_buttons{};
  QPointer<FindDialog> m_findDialog;
};
