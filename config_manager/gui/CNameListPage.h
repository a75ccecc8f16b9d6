#pragma once

#include <QStringList>
#include <QWidget>

#include "config_manager/gui/CEditValueDlg.h"

class QListWidget;
class QPushButton;

// A tab page with a list of names and the buttons "New...", "Rename..." and "Delete". The
// buttons ask for a name (CEditValueDlg) or a confirmation and report the change by a signal;
// the owner applies it. Rename and Delete are enabled only while an entry other than the
// protected name is selected.
class CNameListPage : public QWidget {
  Q_OBJECT
 public:
  // `caption` heads the list; `objectPrefix` names the list and buttons for tests
  // ("<prefix>List", "<prefix>New", "<prefix>Rename", "<prefix>Delete").
  CNameListPage(CEditValueDlg::Kind kind, const QString& caption, const QString& objectPrefix,
                QWidget* parent = nullptr);

  // Replaces the names; `sorted` keeps them in alphabetical order.
  void SetNames(const QStringList& names, bool sorted);
  QStringList Names() const;
  QString Current() const;
  void SetCurrent(const QString& name);
  // An entry that cannot be renamed or deleted ("" for none).
  void SetProtectedName(const QString& name) { m_protected = name; }

 signals:
  void currentChanged(const QString& name);
  void added(const QString& name);
  void renamed(const QString& oldName, const QString& newName);
  void removed(const QString& name);

 private:
  void AskNew();
  void AskRename();
  void AskDelete();
  void UpdateButtons();

  CEditValueDlg::Kind m_kind;
  QString m_protected;
  bool m_sorted = false;
  QListWidget* m_list;
  QPushButton* m_rename;
  QPushButton* m_delete;
};
