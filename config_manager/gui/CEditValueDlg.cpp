#include "config_manager/gui/CEditValueDlg.h"

#include "config_manager/core/NameRules.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

struct KindTexts {
  const char* newTitle;
  const char* renameTitle;
  const char* caption;
  const char* existsPrefix;  // the error text's start before the quoted name
};

KindTexts TextsOf(CEditValueDlg::Kind kind) {
  switch (kind) {
    case CEditValueDlg::Kind::Module:
      return {"New Module", "Rename Module", "Module Name", "Module '"};
    case CEditValueDlg::Kind::Case:
      return {"New Case", "Rename Case", "Case Name", "Case '"};
    case CEditValueDlg::Kind::LogChannel:
      return {"New Log-Channel", "Rename Log-Channel", "Log-Channel Name", "Log-Channel '"};
    case CEditValueDlg::Kind::Value:
      break;
  }
  // Kind::Value leaves the switch by break and gets these texts, which use one title for both new
  // and rename.
  return {"Value", "Value", "Value", "Value '"};
}

}  // namespace

CEditValueDlg::CEditValueDlg(Kind kind, bool renaming, const QStringList& existing,
                             const QString& start, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_existing(existing), m_start(start) {
  const KindTexts texts = TextsOf(kind);
  setWindowTitle(renaming ? texts.renameTitle : texts.newTitle);
  auto* frame = new QGroupBox(texts.caption);
  m_edit = new QLineEdit(start);
  m_edit->setObjectName("valueEdit");
  m_edit->setMinimumWidth(260);
  auto* frameLayout = new QVBoxLayout(frame);
  frameLayout->addWidget(m_edit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(frame);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CEditValueDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CEditValueDlg::reject);
  connect(m_edit, &QLineEdit::textChanged, this, &CEditValueDlg::UpdateOk);
  // textChanged has not fired for the starting text, so the first button state is set here: with
  // an empty or unchanged name OK starts disabled.
  UpdateOk();
}

QString CEditValueDlg::Text() const {
  return m_edit->text();
}

// In a rename the unchanged name is stopped here, so accept() never reports the entry's own name
// as a duplicate.
void CEditValueDlg::UpdateOk() {
  m_ok->setEnabled(!m_edit->text().isEmpty() && m_edit->text() != m_start);
}

void CEditValueDlg::accept() {
  if (!m_ok->isEnabled()) return;
  if (m_existing.contains(Text())) {
    QMessageBox::critical(this, "Error",
                          TextsOf(m_kind).existsPrefix + Text() + "' already exists.");
    return;
  }
  const std::string problem = Problem();
  if (!problem.empty()) {
    QMessageBox::critical(this, "Error", QString::fromStdString(problem));
    return;
  }
  QDialog::accept();
}

// Names the file cannot hold as they are meant are refused here, before they reach the document.
std::string CEditValueDlg::Problem() const {
  switch (m_kind) {
    case Kind::Module:
      return NameProblem(NameKind::Module, Text().toStdString());
    case Kind::Case:
      return NameProblem(NameKind::Case, Text().toStdString());
    case Kind::LogChannel:
      return NameProblem(NameKind::LogChannel, Text().toStdString());
    case Kind::Value:
      break;
  }
  return "";
}
