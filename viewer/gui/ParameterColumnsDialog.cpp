/*
 * Shows the offered names as a check list and reads the result back from the list items
 * themselves, so no separate selection is kept. Chosen gives the current check marks however the
 * dialog ended, so the caller has to look at the dialog's result to honour Cancel.
 */
#include "viewer/gui/ParameterColumnsDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ParameterColumnsDialog::ParameterColumnsDialog(const QStringList& offered, const QStringList& shown,
                                               QWidget* parent)
    : QDialog(parent), m_names(new QListWidget(this)) {
  setObjectName(QStringLiteral("parameterColumns"));
  setWindowTitle(tr("Parameter Columns"));
  auto* layout = new QVBoxLayout(this);
  auto* label =
      new QLabel(offered.isEmpty() ? tr("No named parameters in the messages shown so far.")
                                   : tr("Show these named parameters as columns:"),
                 this);
  label->setWordWrap(true);
  layout->addWidget(label);
  m_names->setObjectName(QStringLiteral("names"));
  for (const QString& name : offered) {
    auto* item = new QListWidgetItem(name, m_names);
    // Without the selectable and editable flags a row can only be checked or unchecked, and its
    // text stays the exact name that Chosen returns.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    // A shown name that isn't offered gets no row and drops out: offered a, b, c with shown c, x
    // yields just c.
    item->setCheckState(shown.contains(name) ? Qt::Checked : Qt::Unchecked);
  }
  layout->addWidget(m_names);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

QStringList ParameterColumnsDialog::Chosen() const {
  QStringList chosen;
  for (int row = 0; row < m_names->count(); ++row) {
    if (m_names->item(row)->checkState() == Qt::Checked) chosen << m_names->item(row)->text();
  }
  return chosen;
}
