/*
 * Edits the window title parts and the export template paths on two tabs. The constructor fills
 * the controls from LogBookSettings, and accept writes them all back, so Cancel drops edits to the
 * check boxes and fields. Creating a template is the exception: it writes the file and stores its
 * path for the file dialogs immediately, while the field itself still waits for OK. The constant
 * tables and the control arrays share one index, which for templates is also the TemplateKind
 * value.
 */
#include "viewer/gui/OptionsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "engine/platform/FileReplace.h"
#include "engine/store/BuiltinTemplates.h"
#include "viewer/gui/LogBookSettings.h"

namespace {

constexpr std::array<const char*, 3> kTitleSettings = {
    "ShowTitlePlusComputer", "ShowTitlePlusApplication", "ShowTitlePlusLogChannel"};
constexpr std::array<const char*, 3> kTitleTexts = {
    "Show Computer Name:", "Show Application Name:", "Show Log-ChannelName:"};
// This and the following template tables must keep the order of TemplateKind (text, HTML, XML),
// because CreateTemplate casts the kind to an index.
constexpr std::array<const char*, 3> kTemplateSettings = {"TemplateFileTXT", "TemplateFileHTML",
                                                          "TemplateFileXML"};
constexpr std::array<const char*, 3> kTemplateTexts = {
    "TextTemplate:", "HTML Template:", "XML Template:"};
constexpr std::array<const char*, 3> kTemplateFilters = {
    "Text Files (*.txt)", "Web Pages (*.htm *.html)", "XML Files (*.xml)"};
constexpr std::array<const char*, 3> kCreateFilters = {
    "Text File (*.txt)", "Web Page (*.htm *.html)", "XML File (*.xml)"};
constexpr std::array<const char*, 3> kCreateSuffixes = {"txt", "htm", "xml"};
// Holds functions, not texts; a template's content is fetched only when CreateTemplate writes it.
constexpr std::array<const std::string& (*)(), 3> kBuiltinTemplates = {
    &BuiltinTemplateTXT, &BuiltinTemplateHTML, &BuiltinTemplateXML};
constexpr std::array<const char*, 3> kSampleDirs = {"SampleTemplateDirTXT", "SampleTemplateDirHTML",
                                                    "SampleTemplateDirXML"};

}  // namespace

OptionsDialog::OptionsDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Options"));
  auto* tabs = new QTabWidget;
  auto* windowTab = new QWidget;
  auto* titleGroup = new QGroupBox(QStringLiteral("Window Title"));
  auto* titleLayout = new QVBoxLayout(titleGroup);
  for (std::size_t i = 0; i < m_title.size(); ++i) {
    m_title[i] = new QCheckBox(QString::fromLatin1(kTitleTexts[i]));
    // Any stored number other than 0 checks the box; accept writes just 1 or 0.
    m_title[i]->setChecked(LogBookSettings::Number(kTitleSettings[i], 1) != 0);
    titleLayout->addWidget(m_title[i]);
  }
  (new QVBoxLayout(windowTab))->addWidget(titleGroup);
  auto* exportTab = new QWidget;
  auto* templateGroup = new QGroupBox(QStringLiteral("Export Templates"));
  auto* form = new QFormLayout(templateGroup);
  for (std::size_t i = 0; i < m_templates.size(); ++i) {
    m_templates[i] = new QLineEdit(LogBookSettings::Text(kTemplateSettings[i]));
    auto* select = new QPushButton(QStringLiteral("Select..."));
    // The index is captured by value, since the loop variable is gone by the time the button is
    // clicked.
    connect(select, &QPushButton::clicked, this, [this, i] {
      // The start location is the full path of the last created template, not just a directory.
      // Selecting a file doesn't change it; only CreateTemplate does.
      const QString path =
          QFileDialog::getOpenFileName(this, {}, LogBookSettings::Text(kSampleDirs[i]),
                                       QString::fromLatin1(kTemplateFilters[i]));
      // A cancelled dialog returns an empty path, and the field keeps its text.
      if (!path.isEmpty()) m_templates[i]->setText(path);
    });
    auto* create = new QPushButton(QStringLiteral("Create..."));
    create->setObjectName(QStringLiteral("create%1").arg(i));
    connect(create, &QPushButton::clicked, this, [this, i] {
      QFileDialog dialog(this, {}, LogBookSettings::Text(kSampleDirs[i]),
                         QString::fromLatin1(kCreateFilters[i]));
      dialog.setAcceptMode(QFileDialog::AcceptSave);
      // Completes a name typed without an extension: "report" becomes "report.txt" for the text
      // template. HTML gets "htm", though its filter also shows "html".
      dialog.setDefaultSuffix(QString::fromLatin1(kCreateSuffixes[i]));
      if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        CreateTemplate(static_cast<TemplateKind>(i), dialog.selectedFiles().constFirst());
      }
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_templates[i], 1);
    row->addWidget(select);
    row->addWidget(create);
    form->addRow(QString::fromLatin1(kTemplateTexts[i]), row);
  }
  (new QVBoxLayout(exportTab))->addWidget(templateGroup);
  tabs->addTab(windowTab, QStringLiteral("Window"));
  tabs->addTab(exportTab, QStringLiteral("Export"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs);
  layout->addWidget(buttons);
  // Comes after the layout is filled, because the height is taken from the size hint of the
  // finished content.
  resize(520, sizeHint().height());
}

void OptionsDialog::accept() {
  // One loop serves both arrays because each has three elements; changing the size of one means
  // splitting it.
  for (std::size_t i = 0; i < m_title.size(); ++i) {
    LogBookSettings::SetNumber(kTitleSettings[i], m_title[i]->isChecked() ? 1 : 0);
    LogBookSettings::SetText(kTemplateSettings[i], m_templates[i]->text());
  }
  QDialog::accept();
}

// The steps are ordered so that a failed write returns before the setting or the field changes. On
// success the field shows the new path, but the template setting follows only when accept runs.
bool OptionsDialog::CreateTemplate(TemplateKind kind, const QString& path) {
  const auto i = static_cast<std::size_t>(kind);
  std::string error;
  // The old file stays until the new one is complete.
  if (!orx::platform::ReplaceFileContent(path.toStdString(), kBuiltinTemplates[i](), error)) {
    // Both texts go into a single arg call, so a "%2" inside the path is shown literally and not
    // replaced by the error.
    QMessageBox::warning(
        this, QStringLiteral("Error"),
        QStringLiteral("Can't write to '%1'. %2").arg(path, QString::fromStdString(error)));
    return false;
  }
  LogBookSettings::SetText(kSampleDirs[i], path);
  m_templates[i]->setText(path);
  return true;
}

// Reads the field, so it includes edits that aren't stored yet.
QString OptionsDialog::TemplatePath(TemplateKind kind) const {
  return m_templates[static_cast<std::size_t>(kind)]->text();
}
