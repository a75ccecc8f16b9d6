/*
 * Shows a reusable search dialog and reports each accepted search as a signal that carries only
 * the direction. The search text and the three options travel through LogBookSettings: the
 * constructor fills the fields from there, and done() writes them back before it emits
 * FindRequested, so a receiver can read current values. A regular expression that does not compile
 * keeps the dialog open with the error shown in it.
 */
#include "viewer/gui/FindDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "viewer/core/CCRegex.h"
#include "viewer/gui/LogBookSettings.h"

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Find"));
  setObjectName(QStringLiteral("FindDialog"));
  m_text = new QLineEdit(LogBookSettings::Text("FindString"));
  m_text->setObjectName(QStringLiteral("findText"));
  auto* up = new QRadioButton(QStringLiteral("&Up"));
  m_down = new QRadioButton(QStringLiteral("&Down"));
  // The direction is not stored in the settings, so a newly created dialog starts with Down, while
  // a reopened one keeps the last choice.
  m_down->setChecked(true);
  m_matchCase = new QCheckBox(QStringLiteral("Match &case"));
  m_matchCase->setObjectName(QStringLiteral("matchCase"));
  m_matchCase->setChecked(LogBookSettings::Number("FindMatchCase", 1) != 0);
  m_highlightAll = new QCheckBox(QStringLiteral("&Highlight all matches"));
  m_highlightAll->setObjectName(QStringLiteral("highlightAll"));
  m_highlightAll->setChecked(LogBookSettings::Number("FindHighlightAll", 0) != 0);
  m_regex = new QCheckBox(QStringLiteral("Regular e&xpression"));
  m_regex->setObjectName(QStringLiteral("regex"));
  m_regex->setChecked(LogBookSettings::Number("FindRegex", 0) != 0);
  m_error = new QLabel;
  m_error->setObjectName(QStringLiteral("findError"));
  m_error->setWordWrap(true);
  // An explicit hide keeps the label hidden when the dialog is shown; only a failed compile in
  // done() reveals it.
  m_error->hide();
  connect(m_text, &QLineEdit::textEdited, m_error, &QWidget::hide);
  connect(m_regex, &QCheckBox::toggled, m_error, &QWidget::hide);
  auto* direction = new QGroupBox(QStringLiteral("Direction"));
  auto* directionLayout = new QHBoxLayout(direction);
  directionLayout->addWidget(up);
  directionLayout->addWidget(m_down);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel);
  QPushButton* findNext =
      buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::AcceptRole);
  findNext->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* row = new QHBoxLayout;
  auto* label = new QLabel(QStringLiteral("Fi&nd what:"));
  label->setBuddy(m_text);  // makes the '&' the mnemonic instead of a shown character
  row->addWidget(label);
  row->addWidget(m_text, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(row);
  layout->addWidget(m_matchCase);
  layout->addWidget(m_highlightAll);
  layout->addWidget(m_regex);
  layout->addWidget(m_error);
  layout->addWidget(direction);
  layout->addWidget(buttons);
  resize(420, sizeHint().height());
}

// Creates the dialog only while the pointer is null, which QPointer also becomes once the dialog
// is destroyed. The connection is made at creation alone, so repeated calls do not make one search
// fire twice; an onFind passed while the dialog exists is ignored.
void FindDialog::Open(QPointer<FindDialog>& dialog, QWidget* parent,
                      const std::function<void(bool)>& onFind) {
  if (dialog == nullptr) {
    dialog = new FindDialog(parent);
    connect(dialog, &FindDialog::FindRequested, parent, onFind);
  }
  dialog->show();
  dialog->raise();
  dialog->activateWindow();
}

// Accept and reject both end here, so cancelling stores the fields too. Empty text skips the
// pattern check.
void FindDialog::done(int result) {
  if (result == QDialog::Accepted && m_regex->isChecked() && !m_text->text().isEmpty()) {
    std::string error;
    if (CCRegex::Compile(m_text->text().toStdString(), error, m_matchCase->isChecked()) ==
        nullptr) {
      m_error->setText(
          QStringLiteral("Invalid regular expression: %1").arg(QString::fromStdString(error)));
      m_error->show();
      m_text->setFocus();
      // Returning before QDialog::done leaves the dialog open and the settings unchanged.
      return;
    }
  }
  LogBookSettings::SetText("FindString", m_text->text());
  LogBookSettings::SetNumber("FindMatchCase", m_matchCase->isChecked() ? 1 : 0);
  LogBookSettings::SetNumber("FindHighlightAll", m_highlightAll->isChecked() ? 1 : 0);
  LogBookSettings::SetNumber("FindRegex", m_regex->isChecked() ? 1 : 0);
  QDialog::done(result);
  // Emitted last, after the settings are written and the dialog is hidden; false means up.
  if (result == QDialog::Accepted) Q_EMIT FindRequested(m_down->isChecked());
}
