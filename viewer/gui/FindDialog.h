#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// The modeless find dialog of a list: the text (kept in "FindString"), whether letter case
// counts ("FindMatchCase", on by default), whether every match is marked and counted
// ("FindHighlightAll", off by default), whether the text is a regular expression ("FindRegex",
// off by default; see CCRegex) and the direction.
class FindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FindDialog(QWidget* parent);

  // Shows parent's one find dialog, made on first use into dialog; its searches call onFind with
  // the direction (true: down).
  static void Open(QPointer<FindDialog>& dialog, QWidget* parent,
                   const std::function<void(bool)>& onFind);

 Q_SIGNALS:
  // Find Next was pressed: the text is stored and the dialog closed. A regular expression that
  // does not compile keeps the dialog open with its reason shown instead.
  void FindRequested(bool forward);

 protected:
  void done(int result) override;

 private:
  QLineEdit* m_text;
  QCheckBox* m_matchCase;
  QCheckBox* m_highlightAll;
  QCheckBox* m_regex;
  QLabel* m_error;  // why the expression was refused; hidden while there is none
  QRadioButton* m_down;
};
