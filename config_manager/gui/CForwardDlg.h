#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;

// Chooses the forward targets of a channel: every other channel as a check box, checked when it
// is among the current targets.
class CForwardDlg : public QDialog {
  Q_OBJECT
 public:
  CForwardDlg(const QString& channel, const QStringList& otherChannels, const QStringList& targets,
              QWidget* parent = nullptr);

  // The checked channels in list order.
  QStringList Targets() const;

 private:
  QList<QCheckBox*> m_boxes;
};
