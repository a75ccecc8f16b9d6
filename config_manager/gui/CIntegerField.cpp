#include "config_manager/gui/CIntegerField.h"

#include <QMessageBox>

CIntegerField::CIntegerField(qint64 minimum, qint64 maximum, QWidget* parent)
    : QLineEdit(parent), m_minimum(minimum), m_maximum(maximum) {
  connect(this, &QLineEdit::editingFinished, this, &CIntegerField::Check);
}

void CIntegerField::SetValue(int value) {
  m_value = value;
  setText(QString::number(value));
}

bool CIntegerField::Check() {
  if (m_reporting) return false;  // the message box takes the focus and finishes editing again
  bool ok = false;
  const qint64 value = text().trimmed().toLongLong(&ok);
  if (!ok || value < m_minimum || value > m_maximum) {
    m_reporting = true;
    QMessageBox::warning(
        this, "OrxConfigManager",
        QString("Enter an integer between %1 and %2.").arg(m_minimum).arg(m_maximum));
    m_reporting = false;
    setFocus();
    selectAll();
    return false;
  }
  if (value == m_value) return true;
  m_value = static_cast<int>(value);
  emit committed(m_value);
  return true;
}
