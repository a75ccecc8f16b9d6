#include "config_manager/gui/CIntegerField.h"

#include <QApplication>

#include <QMessageBox>

CIntegerField::CIntegerField(qint64 minimum, qint64 maximum, QWidget* parent)
    : QLineEdit(parent), m_minimum(minimum), m_maximum(maximum) {
  connect(this, &QLineEdit::editingFinished, this, &CIntegerField::Check);
  connect(this, &QLineEdit::textChanged, this, &CIntegerField::ShowValidity);
}

std::optional<qint64> CIntegerField::Parsed() const {
  bool ok = false;
  const qint64 value = text().trimmed().toLongLong(&ok);
  if (!ok || value < m_minimum || value > m_maximum) return std::nullopt;
  return value;
}

// A text the field would refuse shows in red while it is typed.
void CIntegerField::ShowValidity() {
  const bool refused = !Parsed().has_value();
  if (property("refused").toBool() == refused) return;
  setProperty("refused", refused);
  QPalette shown = palette();
  shown.setColor(QPalette::Text,
                 refused ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
  setPalette(shown);
}

// setText() does not emit editingFinished, so loading a value does not run Check().
void CIntegerField::SetValue(int value) {
  m_value = value;
  setText(QString::number(value));
}

bool CIntegerField::Check() {
  if (m_reporting) return false;  // the message box takes the focus and finishes editing again
  const std::optional<qint64> parsed = Parsed();
  if (!parsed) {
    m_reporting = true;
    QMessageBox::warning(
        this, "OrxConfigManager",
        QString("Enter an integer between %1 and %2.").arg(m_minimum).arg(m_maximum));
    m_reporting = false;
    setFocus();
    selectAll();
    return false;
  }
  if (*parsed == m_value) return true;
  m_value = static_cast<int>(*parsed);
  emit committed(m_value);
  return true;
}
