#include "config_manager/gui/CNameListPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

QString DeleteQuestion(CEditValueDlg::Kind kind, const QString& name) {
  switch (kind) {
    case CEditValueDlg::Kind::Module:
      return " Delete Module '" + name + "'?";
    case CEditValueDlg::Kind::Case:
      return " Delete case '" + name + "'?";
    case CEditValueDlg::Kind::LogChannel:
    case CEditValueDlg::Kind::Value:
      break;
  }
  return " Delete log-channel '" + name + "'?";
}

}  // namespace

CNameListPage::CNameListPage(CEditValueDlg::Kind kind, const QString& caption,
                             const QString& objectPrefix, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_list(new QListWidget) {
  m_list->setObjectName(objectPrefix + "List");
  auto* add = new QPushButton("New...");
  m_rename = new QPushButton("Rename...");
  m_delete = new QPushButton("Delete");
  add->setObjectName(objectPrefix + "New");
  m_rename->setObjectName(objectPrefix + "Rename");
  m_delete->setObjectName(objectPrefix + "Delete");
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(caption), 0, 0);
  layout->addWidget(m_list, 1, 0, 4, 1);
  layout->addWidget(add, 1, 1);
  layout->addWidget(m_rename, 2, 1);
  layout->addWidget(m_delete, 3, 1);
  layout->setRowStretch(4, 1);
  connect(add, &QPushButton::clicked, this, &CNameListPage::AskNew);
  connect(m_rename, &QPushButton::clicked, this, &CNameListPage::AskRename);
  connect(m_delete, &QPushButton::clicked, this, &CNameListPage::AskDelete);
  connect(m_list, &QListWidget::currentTextChanged, this, [this](const QString& name) {
    UpdateButtons();
    emit currentChanged(name);
  });
  // A mouse click makes an item current before it selects it: the buttons follow the selection.
  connect(m_list, &QListWidget::itemSelectionChanged, this, &CNameListPage::UpdateButtons);
  UpdateButtons();
}

void CNameListPage::SetNames(const QStringList& names, bool sorted) {
  m_sorted = sorted;
  const QSignalBlocker blocker(m_list);
  m_list->clear();
  m_list->addItems(names);
  if (sorted) m_list->sortItems();
  UpdateButtons();
}

QStringList CNameListPage::Names() const {
  QStringList names;
  for (int row = 0; row < m_list->count(); ++row) names.append(m_list->item(row)->text());
  return names;
}

QString CNameListPage::Current() const {
  const QListWidgetItem* item = m_list->currentItem();
  return item && item->isSelected() ? item->text() : QString();
}

void CNameListPage::SetCurrent(const QString& name) {
  const QList<QListWidgetItem*> found = m_list->findItems(name, Qt::MatchExactly);
  m_list->setCurrentItem(found.isEmpty() ? nullptr : found.first());
  UpdateButtons();
}

void CNameListPage::UpdateButtons() {
  const QString current = Current();
  const bool editable = !current.isEmpty() && current != m_protected;
  m_rename->setEnabled(editable);
  m_delete->setEnabled(editable);
}

void CNameListPage::AskNew() {
  CEditValueDlg dialog(m_kind, false, Names(), QString(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  {
    const QSignalBlocker blocker(m_list);
    m_list->addItem(dialog.Text());
    if (m_sorted) m_list->sortItems();
  }
  emit added(dialog.Text());
  SetCurrent(dialog.Text());
}

void CNameListPage::AskRename() {
  const QString current = Current();
  CEditValueDlg dialog(m_kind, true, Names(), current, this);
  if (dialog.exec() != QDialog::Accepted) return;
  {
    const QSignalBlocker blocker(m_list);
    m_list->currentItem()->setText(dialog.Text());
    if (m_sorted) m_list->sortItems();
  }
  emit renamed(current, dialog.Text());
  SetCurrent(dialog.Text());
}

void CNameListPage::AskDelete() {
  const QString current = Current();
  const auto answer = QMessageBox::question(this, "Confirmation", DeleteQuestion(m_kind, current),
                                            QMessageBox::Yes | QMessageBox::No);
  if (answer != QMessageBox::Yes) return;
  const int row = m_list->currentRow();
  {
    const QSignalBlocker blocker(m_list);
    delete m_list->takeItem(row);
    m_list->setCurrentRow(std::min(row, m_list->count() - 1));
  }
  emit removed(current);
  UpdateButtons();
  emit currentChanged(Current());
}
