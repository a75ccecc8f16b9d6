/*
 * Lets the user restrict a channel's output by module and by case. Both columns are built by the
 * same AddColumn() and turned back into a FilterColumn by the same Read(), so the widgets
 * themselves hold the state being edited. A click on a radio button runs Update(), which enables
 * or greys the lists and rewrites the summary. accept() first settles list choices with nothing
 * checked, and after that ModuleFilter() and CaseFilter() give the values to store.
 */
#include "config_manager/gui/CFilterDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

const std::pair<FilterChoice, const char*> kChoices[] = {
    {FilterChoice::WriteOutAll, "Write Out All"},
    {FilterChoice::WriteOutNothing, "Write Out Nothing"},
    {FilterChoice::WriteOutList, "Write Out List"},
    {FilterChoice::SuppressList, "Suppress List"},
};

// The two choices that need checked names; for the others the check list is greyed and Read()
// ignores it.
bool IsListChoice(FilterChoice choice) {
  return choice == FilterChoice::WriteOutList || choice == FilterChoice::SuppressList;
}

}  // namespace

CFilterDlg::CFilterDlg(const QString& channel, const QStringList& modules, const QStringList& cases,
                       const FilterColumn& moduleFilter, const FilterColumn& caseFilter,
                       QWidget* parent)
    : QDialog(parent) {
  setWindowTitle("Edit Write-Out Filter [" + channel + "]");
  auto* columns = new QWidget;
  auto* columnsLayout = new QHBoxLayout(columns);
  columnsLayout->setContentsMargins(0, 0, 0, 0);
  m_modules = AddColumn("Module Filter", "module", modules, moduleFilter, columns);
  m_cases = AddColumn("Case Filter", "case", cases, caseFilter, columns);
  auto* resultGroup = new QGroupBox("Resulting total filter");
  m_result = new QLabel;
  m_result->setObjectName("resultText");
  m_result->setWordWrap(true);
  // Room for two lines is reserved up front, so the layout need not grow when a longer sentence
  // wraps.
  m_result->setMinimumHeight(m_result->fontMetrics().lineSpacing() * 2);
  (new QVBoxLayout(resultGroup))->addWidget(m_result);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(columns);
  layout->addWidget(resultGroup);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CFilterDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CFilterDlg::reject);
  // Needs both columns and m_result to exist, so it comes last; setChecked() in AddColumn() does
  // not emit idClicked, so nothing has updated the summary yet.
  Update();
}

CFilterDlg::Column CFilterDlg::AddColumn(const QString& caption, const QString& objectPrefix,
                                         const QStringList& names, const FilterColumn& filter,
                                         QWidget* into) {
  auto* group = new QGroupBox(caption);
  auto* groupLayout = new QVBoxLayout(group);
  Column column{new QButtonGroup(this), new QListWidget};
  for (const auto& [choice, text] : kChoices) {
    auto* button = new QRadioButton(text);
    // The object name is the prefix plus the label without blanks: "module" and "Write Out All"
    // give "moduleWriteOutAll".
    button->setObjectName(objectPrefix + QString(text).remove(' '));
    // The enum value doubles as button id, which lets Read() cast checkedId() back to a
    // FilterChoice.
    column.choices->addButton(button, static_cast<int>(choice));
    button->setChecked(choice == filter.choice);
    groupLayout->addWidget(button);
  }
  column.list->setObjectName(objectPrefix + "List");
  for (const QString& name : names) {
    auto* item = new QListWidgetItem(name, column.list);
    const bool listed = std::find(filter.checked.begin(), filter.checked.end(),
                                  name.toStdString()) != filter.checked.end();
    // Setting a state, even Unchecked, is what makes the list show a check box for the item.
    item->setCheckState(listed ? Qt::Checked : Qt::Unchecked);
  }
  groupLayout->addWidget(column.list);
  into->layout()->addWidget(group);
  // Changes to the check marks need no connection, since the summary is computed from the two
  // choices alone.
  connect(column.choices, &QButtonGroup::idClicked, this, &CFilterDlg::Update);
  return column;
}

// Checked names are returned in list order, and just for a list choice. With Write Out All the
// result has no names even if boxes are still checked; the marks stay in the widget and count
// again when the user switches back to a list.
FilterColumn CFilterDlg::Read(const Column& column) {
  FilterColumn filter;
  filter.choice = static_cast<FilterChoice>(column.choices->checkedId());
  if (!IsListChoice(filter.choice)) return filter;
  for (int row = 0; row < column.list->count(); ++row) {
    const QListWidgetItem* item = column.list->item(row);
    if (item->checkState() == Qt::Checked) filter.checked.push_back(item->text().toStdString());
  }
  return filter;
}

FilterColumn CFilterDlg::ModuleFilter() const {
  return Read(m_modules);
}

FilterColumn CFilterDlg::CaseFilter() const {
  return Read(m_cases);
}

QString CFilterDlg::ResultText() const {
  return m_result->text();
}

void CFilterDlg::Update() {
  m_modules.list->setEnabled(IsListChoice(ModuleFilter().choice));
  m_cases.list->setEnabled(IsListChoice(CaseFilter().choice));
  m_result->setText(
      QString::fromStdString(ResultingFilterText(ModuleFilter().choice, CaseFilter().choice)));
}

// Returns true at once if the column needs no question. Otherwise OK turns the column into Write
// Out Nothing, while Cancel returns false and leaves the column as it was.
bool CFilterDlg::ConfirmEmptyList(Column& column, const QString& warning) {
  const FilterColumn filter = Read(column);
  if (!IsListChoice(filter.choice) || !filter.checked.empty()) return true;
  const auto answer =
      QMessageBox::warning(this, "Warning", warning, QMessageBox::Ok | QMessageBox::Cancel);
  if (answer != QMessageBox::Ok) return false;
  column.choices->button(static_cast<int>(FilterChoice::WriteOutNothing))->setChecked(true);
  // setChecked() does not emit idClicked, so the summary and the greyed list are refreshed by
  // hand.
  Update();
  return true;
}

// The columns are asked about one after the other, so two empty lists bring up two warnings. A
// Cancel in either keeps the dialog open.
void CFilterDlg::accept() {
  if (!ConfirmEmptyList(m_modules, "No module selected - module-filter is set to 'Nothing'")) {
    return;
  }
  if (!ConfirmEmptyList(m_cases, "No case selected - case-filter is set to 'Nothing'")) return;
  QDialog::accept();
}
