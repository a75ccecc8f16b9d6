#pragma once

#include <QDialog>
#include <QStringList>

#include "config_manager/core/WriteOutFilter.h"

class QButtonGroup;
class QLabel;
class QListWidget;

// Edits the write-out filter of a channel: a module column and a case column, each with four
// choices and a check list of the channel's pre-registered names, and the resulting total filter
// as a sentence. Listed names that are not pre-registered are not shown and are dropped.
class CFilterDlg : public QDialog {
  Q_OBJECT
 public:
  CFilterDlg(const QString& channel, const QStringList& modules, const QStringList& cases,
             const FilterColumn& moduleFilter, const FilterColumn& caseFilter,
             QWidget* parent = nullptr);

  // The columns as accepted; a list choice with nothing checked became Write Out Nothing.
  FilterColumn ModuleFilter() const;
  FilterColumn CaseFilter() const;
  QString ResultText() const;

  void accept() override;

 private:
  struct Column {
    QButtonGroup* choices;
    QListWidget* list;
  };
  Column AddColumn(const QString& caption, const QString& objectPrefix, const QStringList& names,
                   const FilterColumn& filter, QWidget* into);
  static FilterColumn Read(const Column& column);
  // False when the user cancelled the warning about an empty list.
  bool ConfirmEmptyList(Column& column, const QString& warning);
  void Update();

  Column m_modules{};
  Column m_cases{};
  QLabel* m_result;
};
