#pragma once

#include <QLineEdit>
#include <optional>

// An integer field with a range. A text it would refuse shows in red (property "refused") while
// it is typed. Leaving it (or pressing Enter) with a text that is not an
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
  // The text's value when the field takes it.
  std::optional<qint64> Parsed() const;
  void ShowValidity();

  qint64 m_minimum;
  qint64 m_maximum;
  int m_value = 0;
  bool m_reporting = false;
};
