/*
 * Builds one check box per channel offered and reads the choice back from the boxes, whose texts
 * serve as the channel names.
 */
#include "config_manager/gui/CForwardDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

CForwardDlg::CForwardDlg(const QString& channel, const QStringList& otherChannels,
                         const QStringList& targets, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Set Forward(s) [" + channel + "]");
  auto* group = new QGroupBox("Forward Messages To Log-Channel(s)");
  auto* groupLayout = new QVBoxLayout(group);
  for (const QString& other : otherChannels) {
    auto* box = new QCheckBox(other);
    // A current target that is not among the offered channels gets no box, so it is missing from
    // Targets() after the dialog.
    box->setChecked(targets.contains(other));
    groupLayout->addWidget(box);
    // Boxes are kept in the order of otherChannels, which fixes the order of the result.
    m_boxes.append(box);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QStringList CForwardDlg::Targets() const {
  QStringList targets;
  for (const QCheckBox* box : m_boxes) {
    if (box->isChecked()) targets.append(box->text());
  }
  return targets;
}
