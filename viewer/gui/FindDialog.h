#pragma once

#include <QDialog>

class QLineEdit;
class QRadioButton;

// The modeless find dialog of a list: the text (kept in "FindString") and the direction.
class FindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit FindDialog(QWidget* parent);

 Q_SIGNALS:
  // Find Next was pressed: the text is stored and the dialog closed.
  void FindRequested(bool forward);

 protected:
  void done(int result) override;

 private:
  QLineEdit* m_text;
  QRadioButton* m_down;
};
