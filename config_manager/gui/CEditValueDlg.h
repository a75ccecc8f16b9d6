#pragma once

#include <QDialog>
#include <QStringList>
#include <string>

class QLineEdit;
class QPushButton;

// Asks for one name: a caption, one edit field, OK and Cancel. OK is enabled while the text is
// not empty and differs from the starting text; a name already in the edited list, or one the
// file cannot hold (NameProblem), is refused with an error box and the dialog stays open.
class CEditValueDlg : public QDialog {
  Q_OBJECT
 public:
  enum class Kind { Module, Case, LogChannel, Value };

  // `renaming` picks the "Rename ..." title over "New ..."; `existing` are the list's names.
  CEditValueDlg(Kind kind, bool renaming, const QStringList& existing, const QString& start,
                QWidget* parent = nullptr);

  QString Text() const;

  void accept() override;

 private:
  void UpdateOk();
  std::string Problem() const;

  Kind m_kind;
  QStringList m_existing;
  QString m_start;
  QLineEdit* m_edit;
  QPushButton* m_ok;
};
