#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;

// Chooses which named parameters a list shows as columns: one check box per name, in the order
// given. Modal; GUI thread only.
class ParameterColumnsDialog : public QDialog {
  Q_OBJECT
 public:
  // offered: every name to choose from; shown: the names checked at first.
  ParameterColumnsDialog(const QStringList& offered, const QStringList& shown, QWidget* parent);

  // The checked names in the offered order.
  QStringList Chosen() const;

 private:
  QListWidget* m_names;
};
