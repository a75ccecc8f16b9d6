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
  // Template kinds in the order of the fields: text, HTML, XML.
  enum TemplateKind { kText, kHtml, kXml };

  // Stores the settings.
  void accept() override;
  // Writes the built-in template of a kind to path (replacing a file there), remembers path for
  // the template file dialogs and puts it into the kind's field. False, after a message box,
  // when the file cannot be written.
  bool CreateTemplate(TemplateKind kind, const QString& path);
  QString TemplatePath(TemplateKind kind) const;

 private:
  std::array<QCheckBox*, 3> m_title{};
  std::array<QLineEdit*, 3> m_templates{};
};
