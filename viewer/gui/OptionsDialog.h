#pragma once

#include <QDialog>
#include <array>

class QCheckBox;
class QLineEdit;

// "Options": the parts of the window title and the export templates.
class OptionsDialog : public QDialog {
  Q_OBJECT
 public:
  explicit OptionsDialog(QWidget* parent);
  // Stores the settings.
  void accept() override;

 private:
  std::array<QCheckBox*, 3> m_title{};
  std::array<QLineEdit*, 3> m_templates{};
};
