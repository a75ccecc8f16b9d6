#pragma once

#include <QLineEdit>

// An integer field with a range. Leaving it (or pressing Enter) with a text that is not an
// integer within the range shows "Enter an integer between <min> and <max>." and keeps the
// field and its focus; a valid value that differs from the last committed one is committed.
class CIntegerField : public QLineEdit {
  Q_OBJECT
 public:
  CIntegerField(qint64 minimum, qint64 maximum, QWidget* parent = nullptr);

  // Shows `value` as the committed value without emitting committed().
  void SetValue(int value);
  int Value() const { return m_value; }
  // Checks and commits the text as leaving the field does; false when it was refused.
  bool Commit() { return Check(); }

 signals:
  void committed(int value);

 private:
  bool Check();

  qint64 m_minimum;
  qint64 m_maximum;
  int m_value = 0;
  bool m_reporting = false;
};
