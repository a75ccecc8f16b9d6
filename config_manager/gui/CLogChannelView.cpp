/*
 * Builds a form for editing the channels of a configuration document and carries values both ways
 * between its widgets and that document. m_settings is the working copy in between: SelectChannel
 * loads it for the channel named in m_channel, LoadFields spreads it over the widgets, and the
 * handler of an edited field changes its member and calls Store, which writes the whole copy back
 * and emits modified(). The reload period, the filter columns and the adding, renaming and
 * removing of channels reach the document through calls of their own. The constructor creates
 * widgets but loads nothing, so ShowDocument has to be called before the form shows a document.
 */
#include "config_manager/gui/CLogChannelView.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "config_manager/core/WriteOutFilter.h"
#include "config_manager/gui/CFilterDlg.h"
#include "config_manager/gui/CForwardDlg.h"
#include "config_manager/gui/CIntegerField.h"
#include "config_manager/gui/CNameListPage.h"
#include "config_manager/gui/ProgramSettings.h"
#include "engine/config/ConfigKeyTable.h"

namespace {

// What differs between the template kinds in the directory group and its file dialogs. `setting`
// is the program setting under which CreateTemplate remembers a path; despite the "Dir" in its
// values it receives the full path of the written file.
struct TemplateTexts {
  const char* label;
  const char* filter;
  const char* suffix;
  const char* setting;
};

// XML leaves the switch and is answered by the final return, so every path returns a value.
// Leaving out a default lets a compiler warn when an enumerator is added and not handled here.
TemplateTexts TextsOf(TemplateKind kind) {
  switch (kind) {
    case TemplateKind::TXT:
      return {"Text Template:", "Text Files (*.txt)", "txt", "SampleTemplateDirTXT"};
    case TemplateKind::HTML:
      return {"Html Template:", "Web Files (*.htm)", "htm", "SampleTemplateDirHTML"};
    case TemplateKind::XML:
      break;
  }
  return {"Xml Template:", "Xml Files (*.xml)", "xml", "SampleTemplateDirXML"};
}

// BuildOutputTypeGroup makes one radio button per entry, in this order, with the enum value as its
// button id. LoadFields looks a button up by that id and uses it without a null check, so each
// OutputType a channel can be loaded with needs an entry here, including the ones that are not
// offered for choice.
const std::pair<OutputType, const char*> kOutputTypes[] = {
    {OutputType::KLF, "KLF"},
    {OutputType::TXT, "TXT"},
    {OutputType::HTML, "HTML"},
    {OutputType::XML, "XML"},
    {OutputType::LogServer, "LogServer"},
    {OutputType::Syslog, "Syslog"},
    {OutputType::Journal, "Journal"},
    {OutputType::Nothing, "Nothing"},
    {OutputType::Other, "Other"},
};

// Reads the std::string items as UTF-8; FromQt writes UTF-8 again, so names with non-ASCII letters
// survive the round trip between document and widgets.
QStringList ToQt(const std::vector<std::string>& items) {
  QStringList list;
  for (const std::string& item : items) list.append(QString::fromStdString(item));
  return list;
}

std::vector<std::string> FromQt(const QStringList& items) {
  std::vector<std::string> list;
  for (const QString& item : items) list.push_back(item.toStdString());
  return list;
}

// The section has to match as well as the name: ConfigReloadPeriod is looked up in StdConfig, the
// other keys of this form in Channel.
const ConfigKey& KeyOf(ConfigSection section, const char* name) {
  // Every key the form edits is in the table; a missing one is a programming error.
  const ConfigKey* key = FindConfigKey(section, name);
  Q_ASSERT(key != nullptr);
  return *key;
}

// The key's name, meaning and accepted range from the key table, as a control's tool tip.
void SetKeyHelp(QWidget* control, const ConfigKey& key) {
  QString help = QString(key.name) + ": " + key.meaning;
  // An Integer key must have a non-null unit, since its first character is read to decide on the
  // space. Limits 1 and 60 with unit "s" give " (1 to 60 s)"; with an empty unit the text ends in
  // "(1 to 60)".
  if (key.type == ConfigValueType::Integer) {
    help += QString(" (%1 to %2%3%4)")
                .arg(key.minimum)
                .arg(key.maximum)
                .arg(*key.unit ? " " : "")
                .arg(key.unit);
  }
  control->setToolTip(help);
  // Kept a second time as a property because MarkCutValues replaces the tool tip and needs the
  // plain text to restore it. The property also tells MarkCutValues which line edits stand for a
  // key.
  control->setProperty("keyHelp", help);
}

// The layout becomes the group's, and the widgets in it become the group's children. The group
// itself has no parent until the caller places it in a layout that belongs to a widget.
QGroupBox* Group(const char* caption, QLayout* layout) {
  auto* group = new QGroupBox(caption);
  group->setLayout(layout);
  return group;
}

}  // namespace

// Keeps a reference to the document, which must therefore outlive the view. The Build methods set
// the widget pointers, and LoadFields uses nearly all of them, so ShowDocument must not run before
// this constructor is done.
CLogChannelView::CLogChannelView(CConfigFile& document, QWidget* parent)
    : QWidget(parent), m_document(document) {
  auto* left = new QVBoxLayout;
  left->addWidget(BuildChannelGroup(), 1);
  left->addWidget(BuildTimerGroup());
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addWidget(BuildDestinationGroup(), 1);
}

// The three list pages hold names only. Changes on the channel page go to the document through the
// OnChannel handlers, while modules and cases belong to the selected channel and travel through
// m_settings.
QWidget* CLogChannelView::BuildChannelGroup() {
  m_channels = new CNameListPage(CEditValueDlg::Kind::LogChannel, "Defined Log-Channel", "channel");
  m_channels->SetProtectedName("StdLog");
  m_modules = new CNameListPage(CEditValueDlg::Kind::Module, "Pre Registered Modules", "module");
  m_cases = new CNameListPage(CEditValueDlg::Kind::Case, "Pre Registered Cases", "case");
  auto* tabs = new QTabWidget;
  tabs->setUsesScrollButtons(false);  // every page caption stays readable
  tabs->addTab(m_channels, "Log-Channel");
  tabs->addTab(BuildForwardPage(), "LogMsg Forwarding");
  tabs->addTab(m_modules, "Registered Modules");
  tabs->addTab(m_cases, "Registered Cases");
  connect(m_channels, &CNameListPage::currentChanged, this, &CLogChannelView::SelectChannel);
  connect(m_channels, &CNameListPage::added, this, &CLogChannelView::OnChannelAdded);
  connect(m_channels, &CNameListPage::renamed, this, &CLogChannelView::OnChannelRenamed);
  connect(m_channels, &CNameListPage::removed, this, &CLogChannelView::OnChannelRemoved);
  for (CNameListPage* page : {m_modules, m_cases}) {
    // Both pages share this handler, which copies both lists whichever page changed. That is
    // harmless because LoadFields fills both pages from the same m_settings.
    auto store = [this] {
      m_settings.preRegisteredModules = FromQt(m_modules->Names());
      m_settings.preRegisteredCases = FromQt(m_cases->Names());
      Store();
    };
    connect(page, &CNameListPage::added, this, store);
    connect(page, &CNameListPage::renamed, this, store);
    connect(page, &CNameListPage::removed, this, store);
  }
  auto* layout = new QVBoxLayout;
  layout->addWidget(tabs);
  return Group("Log-Channel Settings", layout);
}

QWidget* CLogChannelView::BuildForwardPage() {
  auto* page = new QWidget;
  m_forwards = new QListWidget;
  m_forwards->setObjectName("forwardList");
  m_setForwards = new QPushButton("Set Forward(s)...");
  m_setForwards->setObjectName("setForwards");
  m_removeForward = new QPushButton("Remove Forward...");
  m_removeForward->setObjectName("removeForward");
  auto* layout = new QGridLayout(page);
  layout->addWidget(new QLabel("Forward Messages To Log-Channel(s)"), 0, 0);
  // The list spans rows 1 to 3, beside the two buttons in rows 1 and 2. Row 3 takes the spare
  // height, which keeps the buttons at the top.
  layout->addWidget(m_forwards, 1, 0, 3, 1);
  layout->addWidget(m_setForwards, 1, 1);
  layout->addWidget(m_removeForward, 2, 1);
  layout->setRowStretch(3, 1);
  connect(m_setForwards, &QPushButton::clicked, this, &CLogChannelView::SetForwards);
  connect(m_removeForward, &QPushButton::clicked, this, &CLogChannelView::RemoveForward);
  connect(m_forwards, &QListWidget::itemSelectionChanged, this,
          &CLogChannelView::UpdateForwardButtons);
  return page;
}

// The reload period lives in the StdConfig section, not in a channel, so its handler bypasses
// Store and works even when no channel is selected. It still updates m_settings, because
// LoadFields shows the period from there.
QWidget* CLogChannelView::BuildTimerGroup() {
  const ConfigKey& key = KeyOf(ConfigSection::StdConfig, "ConfigReloadPeriod");
  m_reloadPeriod = new CIntegerField(key.minimum, key.maximum);
  m_reloadPeriod->setObjectName("ConfigReloadPeriod");
  SetKeyHelp(m_reloadPeriod, key);
  connect(m_reloadPeriod, &CIntegerField::committed, this, [this](int period) {
    m_settings.configReloadPeriod = period;
    m_document.StoreReloadPeriod(period);
    emit modified();
  });
  auto* layout = new QFormLayout;
  layout->addRow("Config-File Reload Period [s]:", m_reloadPeriod);
  return Group("Timer Setting", layout);
}

// Stacks all destination groups in one column, including those that exclude each other.
// UpdateOutputGroups later hides the ones that do not fit the selected output type, and the
// stretch at the end takes up the freed height.
QWidget* CLogChannelView::BuildDestinationGroup() {
  auto* layout = new QVBoxLayout;
  layout->addWidget(BuildFilterGroup());
  layout->addWidget(BuildBufferingGroup());
  layout->addWidget(BuildOutputTypeGroup());
  layout->addWidget(BuildDirectoryGroup());
  layout->addWidget(BuildResourceGroup());
  layout->addWidget(BuildTargetGroup());
  layout->addWidget(BuildSyslogGroup());
  layout->addWidget(BuildJournalGroup());
  layout->addStretch(1);
  return Group("Destination Settings", layout);
}

QWidget* CLogChannelView::BuildFilterGroup() {
  m_useCreationFilter = new QCheckBox("Use Creation Filter");
  m_useCreationFilter->setObjectName("useCreationFilter");
  SetKeyHelp(m_useCreationFilter, KeyOf(ConfigSection::Channel, "UseCreationFilter"));
  m_useWriteFilter = new QCheckBox("Use Write Filter");
  m_useWriteFilter->setObjectName("useWriteFilter");
  // An explicit hide lasts when the parent is shown, so this box stays out of sight. It has to
  // exist all the same, because LoadFields sets it from m_settings.
  m_useWriteFilter->hide();
  auto* edit = new QPushButton("Edit...");
  edit->setObjectName("editFilter");
  // clicked is sent for a user's click but not for setChecked, so LoadFields can set the box
  // without storing anything or opening the filter dialog.
  connect(m_useCreationFilter, &QCheckBox::clicked, this,
          &CLogChannelView::OnCreationFilterClicked);
  connect(m_useWriteFilter, &QCheckBox::clicked, this, [this](bool checked) {
    m_settings.useWriteOutFilter = checked;
    Store();
  });
  connect(edit, &QPushButton::clicked, this, &CLogChannelView::EditFilter);
  auto* layout = new QHBoxLayout;
  layout->addWidget(m_useCreationFilter);
  layout->addWidget(m_useWriteFilter);
  layout->addStretch(1);
  layout->addWidget(edit);
  return Group("Filter Settings", layout);
}

// Ties a field to one int member of ChannelSettings. The key name serves three purposes: it finds
// the range and help, it becomes the object name, and MarkCutValues passes that object name to the
// document as the key. Registering the pair in m_integerFields is what makes LoadFields fill the
// field.
CIntegerField* CLogChannelView::AddIntegerField(const char* key, int ChannelSettings::*member) {
  const ConfigKey& entry = KeyOf(ConfigSection::Channel, key);
  auto* field = new CIntegerField(entry.minimum, entry.maximum);
  field->setObjectName(key);
  SetKeyHelp(field, entry);
  m_integerFields.append({field, member});
  // The member pointer is captured by value and applied to m_settings when the signal arrives, so
  // the same handler serves whichever channel is loaded by then.
  connect(field, &CIntegerField::committed, this, [this, member](int value) {
    m_settings.*member = value;
    Store();
  });
  return field;
}

// The counterpart of AddIntegerField for string members. No range or syntax is checked here;
// whatever was typed is stored.
QLineEdit* CLogChannelView::AddTextField(const char* key, std::string ChannelSettings::*member) {
  auto* field = new QLineEdit;
  field->setObjectName(key);
  SetKeyHelp(field, KeyOf(ConfigSection::Channel, key));
  m_textFields.append({field, member});
  connect(field, &QLineEdit::editingFinished, this, [this, field, member] {
    // editingFinished also arrives when the field is left or Enter is pressed without a change.
    // Without this test, merely tabbing through the form would store the settings and report the
    // document as modified.
    if (field->text().toStdString() == m_settings.*member) return;
    m_settings.*member = field->text().toStdString();
    Store();
  });
  return field;
}

QWidget* CLogChannelView::BuildBufferingGroup() {
  m_strategy = new QComboBox;
  m_strategy->setObjectName("strategy");
  // Each entry carries its enum value as item data. Loading and storing go by that data, so
  // entries can be reordered or reworded without changing what is saved.
  m_strategy->addItem("throw away oldest", static_cast<int>(BufferStrategy::ThrowAwayOldest));
  m_strategy->addItem("block logmessage sender", static_cast<int>(BufferStrategy::BlockSender));
  m_strategy->addItem("ignore limit", static_cast<int>(BufferStrategy::IgnoreLimit));
  // activated is sent when the user picks an entry, not when LoadFields calls setCurrentIndex, so
  // loading a channel does not write it back.
  connect(m_strategy, &QComboBox::activated, this, [this] {
    m_settings.strategy = static_cast<BufferStrategy>(m_strategy->currentData().toInt());
    Store();
  });
  auto* layout = new QFormLayout;
  layout->addRow("Write Out Period [s]:",
                 AddIntegerField("LogWritePeriod", &ChannelSettings::writePeriod));
  layout->addRow("Buffer Size [LogMsg]:",
                 AddIntegerField("LogWriteBufferSize", &ChannelSettings::writeBufferSize));
  layout->addRow("When this limit is reached:", m_strategy);
  return Group("Logmessage Output Buffering", layout);
}

// Places the buttons four to a row, counting only those that get a cell in the two rows. KLF is
// index 0 at row 0, column 0; Syslog is index 5 at row 5 / 4 = 1, column 5 % 4 = 1; Other is index
// 7 at row 1, column 3.
QWidget* CLogChannelView::BuildOutputTypeGroup() {
  m_outputTypes = new QButtonGroup(this);
  // Two rows, so that the window fits a 1024 pixel wide screen.
  auto* layout = new QGridLayout;
  constexpr int kColumns = 4;
  int index = 0;
  for (const auto& [type, text] : kOutputTypes) {
    auto* button = new QRadioButton(text);
    button->setObjectName(QString("output") + text);
    // Nothing and Other get buttons although they are not offered: LoadFields checks the button of
    // the loaded type, and in an exclusive group this also clears the previous channel's choice.
    // Other is made visible there when a channel has that type.
    button->setVisible(type != OutputType::Nothing && type != OutputType::Other);
    m_outputTypes->addButton(button, static_cast<int>(type));
    if (type == OutputType::Nothing) {
      layout->addWidget(button, 2, 0);  // never shown: a row of its own that takes no room
      continue;
    }
    layout->addWidget(button, index / kColumns, index % kColumns);
    ++index;
  }
  layout->setColumnStretch(kColumns, 1);
  // idClicked follows clicks, not setChecked, so loading a channel does not store. The groups are
  // switched before storing, which also puts the template of the new kind into its field.
  connect(m_outputTypes, &QButtonGroup::idClicked, this, [this](int id) {
    m_settings.outputType = static_cast<OutputType>(id);
    UpdateOutputGroups();
    Store();
  });
  return Group("Output Type", layout);
}

// The label, the field and the two template buttons can be hidden as a unit, without the directory
// row: the field and buttons sit in m_templateRow, and the label is toggled beside it.
QWidget* CLogChannelView::BuildDirectoryGroup() {
  m_directory = new QLineEdit;
  m_directory->setObjectName("LogDirectory");
  SetKeyHelp(m_directory, KeyOf(ConfigSection::Channel, "LogDirectory"));
  auto* browseDirectory = new QPushButton("...");
  browseDirectory->setObjectName("browseDirectory");
  m_template = new QLineEdit;
  m_template->setObjectName("template");
  auto* browseTemplate = new QPushButton("...");
  auto* create = new QPushButton("Create...");
  create->setObjectName("createTemplate");
  m_templateLabel = new QLabel;
  connect(m_directory, &QLineEdit::editingFinished, this, &CLogChannelView::OnDirectoryEntered);
  connect(browseDirectory, &QPushButton::clicked, this, &CLogChannelView::BrowseDirectory);
  connect(m_template, &QLineEdit::editingFinished, this, &CLogChannelView::OnTemplateEntered);
  connect(browseTemplate, &QPushButton::clicked, this, &CLogChannelView::BrowseTemplate);
  connect(create, &QPushButton::clicked, this, &CLogChannelView::AskCreateTemplate);

  auto* layout = new QGridLayout;
  layout->addWidget(new QLabel("Log-Channel Dir:"), 0, 0);
  layout->addWidget(m_directory, 0, 1);
  layout->addWidget(browseDirectory, 0, 2);
  m_templateRow = new QWidget;
  auto* row = new QHBoxLayout(m_templateRow);
  // Without its own margins the nested row lines up with the directory field above it.
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_template, 1);
  row->addWidget(browseTemplate);
  row->addWidget(create);
  layout->addWidget(m_templateLabel, 1, 0);
  // Spans columns 1 and 2, so the template row may use the width that the directory field and its
  // "..." button take together.
  layout->addWidget(m_templateRow, 1, 1, 1, 2);
  m_directoryGroup = Group("Directory Settings", layout);
  return m_directoryGroup;
}

QWidget* CLogChannelView::BuildResourceGroup() {
  auto* layout = new QFormLayout;
  layout->addRow("Max File Size [KB]:",
                 AddIntegerField("LogMaxFileSizeKB", &ChannelSettings::maxFileSizeKB));
  layout->addRow("Max Files Per Run:", AddIntegerField("LogMaxFiles", &ChannelSettings::maxFiles));
  layout->addRow("Save Previous Runs:",
                 AddIntegerField("LogMaxOldRunsToSave", &ChannelSettings::maxOldRunsToSave));
  m_resourceGroup = Group("Resource Settings", layout);
  return m_resourceGroup;
}

// Shown for the LogServer type alone; see UpdateOutputGroups.
QWidget* CLogChannelView::BuildTargetGroup() {
  auto* layout = new QFormLayout;
  layout->addRow("Server-Side Log-Channel Name:",
                 AddTextField("ServerLogChannelName", &ChannelSettings::serverChannelName));
  m_targetGroup = Group("Target Settings", layout);
  return m_targetGroup;
}

QWidget* CLogChannelView::BuildSyslogGroup() {
  const ConfigKey& transport = KeyOf(ConfigSection::Channel, "SyslogTransport");
  m_syslogTransport = new QComboBox;
  m_syslogTransport->setObjectName(transport.name);
  // The entries come from the key table's list of choices, separated by a comma and a space. The
  // text of the chosen entry is itself the stored value, so it must not be translated or decorated
  // for display.
  m_syslogTransport->addItems(QString(transport.choices).split(", "));
  SetKeyHelp(m_syslogTransport, transport);
  connect(m_syslogTransport, &QComboBox::activated, this, [this] {
    m_settings.syslogTransport = m_syslogTransport->currentText().toStdString();
    // Refreshes which of the socket, host and port fields are enabled, since that depends on the
    // transport just chosen.
    UpdateOutputGroups();
    Store();
  });
  m_syslogSocket = AddTextField("SyslogSocket", &ChannelSettings::syslogSocket);
  m_syslogHost = AddTextField("SyslogHost", &ChannelSettings::syslogHost);
  m_syslogPort = AddIntegerField("SyslogPort", &ChannelSettings::syslogPort);
  auto* layout = new QFormLayout;
  layout->addRow("Transport:", m_syslogTransport);
  layout->addRow("Local Socket:", m_syslogSocket);
  layout->addRow("Collector Address:", m_syslogHost);
  layout->addRow("Collector Port:", m_syslogPort);
  layout->addRow("Facility:", AddIntegerField("SyslogFacility", &ChannelSettings::syslogFacility));
  m_syslogGroup = Group("Syslog Settings", layout);
  return m_syslogGroup;
}

QWidget* CLogChannelView::BuildJournalGroup() {
  auto* layout = new QFormLayout;
  layout->addRow("Journal Socket:", AddTextField("JournalSocket", &ChannelSettings::journalSocket));
  m_journalGroup = Group("Journal Settings", layout);
  return m_journalGroup;
}

void CLogChannelView::ShowDocument(const QString& channel) {
  // Cleared first so that a signal raised while the list is refilled cannot make Store write the
  // old m_settings into the new document; Store does nothing while m_channel is empty.
  m_channel.clear();
  const QStringList names = ToQt(m_document.ChannelNames());
  // value(0) gives an empty string for an empty list, so a document without channels ends up with
  // no channel selected instead of an access out of range.
  const QString shown = names.contains(channel) ? channel : names.value(0);
  m_channels->SetNames(names, false);
  m_channels->SetCurrent(shown);
  // Called directly, so the fields are reloaded even if the list reports no change of its current
  // entry, as when the same channel is shown again after an undo.
  SelectChannel(shown);
}

// Replaces m_settings as a whole. An empty name keeps the previous values on display, but with
// m_channel empty Store does not write them anywhere.
void CLogChannelView::SelectChannel(const QString& name) {
  m_channel = name;
  if (!name.isEmpty()) m_settings = m_document.LoadChannelSettings(name.toStdString());
  LoadFields();
}

// Copies m_settings into the widgets and overwrites any text typed but not yet committed; callers
// that must keep such text run CommitPendingEdit first. It does not read the channel's settings
// from the document again, so changes made to m_settings beforehand are what shows.
void CLogChannelView::LoadFields() {
  m_modules->SetNames(ToQt(m_settings.preRegisteredModules), true);
  m_cases->SetNames(ToQt(m_settings.preRegisteredCases), true);
  m_forwards->clear();
  m_forwards->addItems(ToQt(m_settings.forwardTo));
  m_reloadPeriod->SetValue(m_settings.configReloadPeriod);
  for (const auto& [field, member] : m_integerFields) field->SetValue(m_settings.*member);
  for (const auto& [field, member] : m_textFields) {
    field->setText(QString::fromStdString(m_settings.*member));
  }
  // findText returns -1 for a transport that is not among the choices. The combo box then shows no
  // entry, and m_settings keeps the value as it was read.
  m_syslogTransport->setCurrentIndex(
      m_syslogTransport->findText(QString::fromStdString(m_settings.syslogTransport)));
  m_useCreationFilter->setChecked(m_settings.useCreationFilter);
  m_useWriteFilter->setChecked(m_settings.useWriteOutFilter);
  m_strategy->setCurrentIndex(m_strategy->findData(static_cast<int>(m_settings.strategy)));
  // A destination of no type (one the editor does not offer, or a misspelt one) shows as it
  // stands and is kept until another type is chosen.
  QAbstractButton* other = m_outputTypes->button(static_cast<int>(OutputType::Other));
  other->setText("other: " + QString::fromStdString(m_settings.otherDestination));
  other->setVisible(m_settings.outputType == OutputType::Other);
  // Comes after the visibility of "other" is settled. Checking one button unchecks the rest, so
  // the choice of the channel shown before does not linger.
  m_outputTypes->button(static_cast<int>(m_settings.outputType))->setChecked(true);
  m_directory->setText(QString::fromStdString(m_settings.directory));
  UpdateOutputGroups();
  UpdateForwardButtons();
  MarkCutValues();
}

// Looks only at the widget that has the focus, as the other fields were committed when they lost
// it. With no focused line edit, or one outside this form, there is nothing to commit and the
// answer is true.
bool CLogChannelView::CommitPendingEdit() {
  auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  if (edit == nullptr || !isAncestorOf(edit)) return true;
  // Tested before the general case because a CIntegerField is a QLineEdit too, and only its own
  // Commit tells whether the text was refused.
  if (auto* field = qobject_cast<CIntegerField*>(edit)) return field->Commit();
  // Sending the signal by hand runs the same handlers as leaving the field would, while the focus
  // stays where it is.
  emit edit->editingFinished();
  // A refused directory goes back to the stored one.
  return edit != m_directory || m_directory->text().toStdString() == m_settings.directory;
}

// A value the engine reads only up to an apostrophe in its line is shown as the engine reads it,
// on a highlighted field whose help says so.
void CLogChannelView::MarkCutValues() {
  for (QLineEdit* field : findChildren<QLineEdit*>()) {
    const QString help = field->property("keyHelp").toString();
    // Leaves out line edits that stand for no key, such as the template field or the inner editors
    // of other widgets.
    if (help.isEmpty()) continue;
    const std::size_t line =
        m_channel.isEmpty()
            ? 0
            : m_document.ApostropheLine(m_channel.toStdString(), field->objectName().toStdString());
    // Zero means that no apostrophe cuts the value; any other number is the line shown in the tool
    // tip.
    field->setProperty("cutAtApostrophe", static_cast<qulonglong>(line));
    QPalette shown = field->palette();
    // The normal colour is set explicitly for uncut values, because the same widgets serve all
    // channels and would otherwise keep the highlight of the one shown before.
    shown.setColor(QPalette::Base, line != 0 ? QColor(255, 240, 180)
                                             : QApplication::palette().color(QPalette::Base));
    field->setPalette(shown);
    field->setToolTip(line == 0 ? help
                                : QString("Line %1 of the file goes on after an apostrophe, which "
                                          "the engine reads as the start of a comment; the value "
                                          "is shown as the engine reads it.\n")
                                          .arg(line) +
                                      help);
  }
}

// Writes all members of m_settings, not just the changed one. A handler must therefore update
// m_settings before calling this, and m_settings must belong to m_channel. With no channel
// selected nothing is written and modified() is not sent.
void CLogChannelView::Store() {
  if (m_channel.isEmpty()) return;
  m_document.StoreChannelSettings(m_channel.toStdString(), m_settings);
  emit modified();
}

// Types without a template of their own, such as KLF or Syslog, answer TXT. The template row is
// hidden for them, so this just gives the label and field a defined content.
TemplateKind CLogChannelView::ShownTemplateKind() const {
  switch (m_settings.outputType) {
    case OutputType::HTML:
      return TemplateKind::HTML;
    case OutputType::XML:
      return TemplateKind::XML;
    default:
      return TemplateKind::TXT;
  }
}

// Returns a reference into m_settings, so assigning to the result changes the template of the
// current output type and leaves those of the other two kinds alone. Switching from TXT to HTML
// and back thus brings the TXT path back.
std::string& CLogChannelView::ShownTemplate() {
  switch (ShownTemplateKind()) {
    case TemplateKind::HTML:
      return m_settings.templateHTML;
    case TemplateKind::XML:
      return m_settings.templateXML;
    case TemplateKind::TXT:
      break;
  }
  return m_settings.templateTXT;
}

void CLogChannelView::UpdateOutputGroups() {
  const OutputType type = m_settings.outputType;
  // Written as "not one of the three others", so Nothing and Other count as file output as well
  // and keep the directory and resource groups visible.
  const bool toFiles =
      type != OutputType::LogServer && type != OutputType::Syslog && type != OutputType::Journal;
  const bool withTemplate =
      type == OutputType::TXT || type == OutputType::HTML || type == OutputType::XML;
  m_directoryGroup->setVisible(toFiles);
  m_resourceGroup->setVisible(toFiles);
  m_targetGroup->setVisible(type == OutputType::LogServer);
  m_syslogGroup->setVisible(type == OutputType::Syslog);
  m_journalGroup->setVisible(type == OutputType::Journal);
  // LOCAL uses the socket; any other transport, including an unknown one, enables the host and
  // port. The values of disabled fields stay in m_settings and are still stored.
  const bool local = m_settings.syslogTransport == "LOCAL";
  m_syslogSocket->setEnabled(local);
  m_syslogHost->setEnabled(!local);
  m_syslogPort->setEnabled(!local);
  m_templateLabel->setVisible(withTemplate);
  m_templateRow->setVisible(withTemplate);
  m_templateLabel->setText(TextsOf(ShownTemplateKind()).label);
  // Has to follow any change of the output type, since the one field shows a different member for
  // each kind. OnTemplateEntered compares against the same member, so a stale text here would be
  // stored under the wrong kind.
  m_template->setText(QString::fromStdString(ShownTemplate()));
}

void CLogChannelView::UpdateForwardButtons() {
  // More than one name means there is another channel besides the selected one to forward to.
  m_setForwards->setEnabled(m_channels->Names().size() > 1);
  m_removeForward->setEnabled(!m_forwards->selectedItems().isEmpty());
}

// Marks the document modified before sending the signal, because the main window reads that flag
// while handling it.
void CLogChannelView::OnChannelAdded(const QString& name) {
  m_document.AddChannel(name.toStdString());
  m_document.SetModified(true);
  emit modified();
}

void CLogChannelView::OnChannelRenamed(const QString& oldName, const QString& newName) {
  m_document.RenameChannel(oldName.toStdString(), newName.toStdString());
  // Store addresses the document by m_channel, so it has to follow the rename; with the old name
  // the next edit would go to a section that no longer carries it.
  m_channel = newName;
  emit modified();
}

// Only the document is changed here. The form moves on to another channel when the list reports
// its new current entry to SelectChannel.
void CLogChannelView::OnChannelRemoved(const QString& name) {
  m_document.DeleteChannel(name.toStdString());
  emit modified();
}

// Accepts the directory unless another section already uses it, since two channels may not log
// into the same one. An unchanged text returns early, so leaving the field untouched neither
// checks nor stores.
void CLogChannelView::OnDirectoryEntered() {
  const QString directory = m_directory->text();
  if (directory.toStdString() == m_settings.directory) return;
  const std::string other =
      m_document.SectionWithDirectory(m_channel.toStdString(), directory.toStdString());
  if (!other.empty()) {
    // Reset before the message box opens: the box takes the focus, which can send editingFinished
    // again, and that second call then finds the stored directory and returns at once instead of
    // opening another box.
    m_directory->setText(QString::fromStdString(m_settings.directory));
    QMessageBox::critical(
        this, "Error",
        "Two logchannels '" + m_channel + "' and '" + QString::fromStdString(other) + "'" +
            " may not have the same log directory." + "\n" + "(" + directory + ")");
    return;
  }
  m_settings.directory = directory.toStdString();
  Store();
}

void CLogChannelView::ChooseDirectory(const QString& folder) {
  QString directory = folder;
  // "/logs/app//" becomes "/logs/app". The size test keeps a lone "/" from being emptied.
  while (directory.size() > 1 && (directory.endsWith('/') || directory.endsWith('\\'))) {
    directory.chop(1);
  }
  // setText does not send editingFinished, so the check has to be called by hand.
  m_directory->setText(directory);
  OnDirectoryEntered();
}

void CLogChannelView::OnTemplateEntered() {
  if (m_template->text().toStdString() == ShownTemplate()) return;
  // Assigns through the returned reference, so the text goes to the template member of the shown
  // kind.
  ShownTemplate() = m_template->text().toStdString();
  Store();
}

void CLogChannelView::ChooseTemplate(const QString& path) {
  m_template->setText(path);
  OnTemplateEntered();
}

bool CLogChannelView::CreateTemplate(const QString& path) {
  std::string error;
  if (!WriteBuiltinTemplate(ShownTemplateKind(), path.toStdString(), error)) {
    QMessageBox::critical(this, "Error", QString::fromStdString(error));
    return false;
  }
  // Remembered per kind and only after the file was written, so the next file dialog for this kind
  // starts at a path that worked.
  WriteProgramSetting("Settings", TextsOf(ShownTemplateKind()).setting, path);
  // A template that is already set is kept; creating a sample file must not silently switch the
  // channel to it.
  if (ShownTemplate().empty()) ChooseTemplate(path);
  return true;
}

void CLogChannelView::BrowseDirectory() {
  const QString folder =
      QFileDialog::getExistingDirectory(this, "Log-Channel Dir:", m_directory->text());
  // An empty result means the chooser was cancelled, and the current directory stays.
  if (!folder.isEmpty()) ChooseDirectory(folder);
}

void CLogChannelView::BrowseTemplate() {
  // Read once, so that the title, start path and file filter of the dialog all belong to the same
  // kind.
  const TemplateTexts texts = TextsOf(ShownTemplateKind());
  const QString path = QFileDialog::getOpenFileName(
      this, texts.label, ReadProgramSetting("Settings", texts.setting), texts.filter);
  if (!path.isEmpty()) ChooseTemplate(path);
}

// Uses a dialog object instead of the static helper because a default suffix is needed: with kind
// HTML, typing "page" yields "page.htm". A failed write is reported by CreateTemplate itself, so
// its result is not used here.
void CLogChannelView::AskCreateTemplate() {
  const TemplateTexts texts = TextsOf(ShownTemplateKind());
  QFileDialog dialog(this, "Create...", ReadProgramSetting("Settings", texts.setting),
                     texts.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(texts.suffix);
  if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
    CreateTemplate(dialog.selectedFiles().first());
  }
}

void CLogChannelView::OnCreationFilterClicked(bool checked) {
  m_settings.useCreationFilter = checked;
  Store();
  // Runs after the store, as EditFilter may take the choice back when the filter turns out to let
  // everything through.
  if (checked) EditFilter();
}

void CLogChannelView::EditFilter() {
  const std::string channel = m_channel.toStdString();
  // Builds one side of the dialog from a pair of keys: the list of names and the flag that says
  // whether the list suppresses. A missing flag counts as false.
  auto column = [&](const char* value, const char* suppress) {
    return FilterColumnOf(m_document.Value(channel, value),
                          m_document.Configuration().GetBool(channel.c_str(), suppress, false));
  };
  CFilterDlg dialog(m_channel, m_modules->Names(), m_cases->Names(),
                    column("LogModules", "LogSuppressModules"),
                    column("LogCases", "LogSuppressCases"), this);
  if (dialog.exec() == QDialog::Accepted) {
    const FilterColumn modules = dialog.ModuleFilter();
    const FilterColumn cases = dialog.CaseFilter();
    auto flag = [](const FilterColumn& c) {
      return c.choice == FilterChoice::SuppressList ? "true" : "false";
    };
    // These four keys are written straight to the document rather than through m_settings, so
    // modified() is sent here and not by Store. A column's flag is "true" for a suppress list and
    // "false" for its other choices.
    m_document.StoreValue(channel, "LogModules", FilterValueOf(modules));
    m_document.StoreValue(channel, "LogSuppressModules", flag(modules));
    m_document.StoreValue(channel, "LogCases", FilterValueOf(cases));
    m_document.StoreValue(channel, "LogSuppressCases", flag(cases));
    emit modified();
  }
  // Checked after a cancelled dialog too. Ticking the box and then cancelling, with both columns
  // still "true", therefore unticks it again: two such columns filter nothing.
  if (m_settings.useCreationFilter && m_document.Value(channel, "LogModules") == "true" &&
      m_document.Value(channel, "LogCases") == "true") {
    m_settings.useCreationFilter = false;
    m_useCreationFilter->setChecked(false);
    Store();
  }
}

void CLogChannelView::SetForwards() {
  QStringList others = m_channels->Names();
  // Takes the channel itself out of the choices, so the dialog does not offer forwarding to
  // itself.
  others.removeAll(m_channel);
  CForwardDlg dialog(m_channel, others, ToQt(m_settings.forwardTo), this);
  if (dialog.exec() != QDialog::Accepted) return;
  m_settings.forwardTo = FromQt(dialog.Targets());
  // Refreshes the forward list and the buttons from the new targets.
  LoadFields();
  Store();
}

void CLogChannelView::RemoveForward() {
  const QList<QListWidgetItem*> selected = m_forwards->selectedItems();
  if (selected.isEmpty()) return;
  // Copied out before LoadFields, which clears the list and deletes its items. Just the first
  // selected entry is removed, but std::erase drops each equal name, so a target listed twice
  // disappears in one step.
  const std::string name = selected.first()->text().toStdString();
  std::erase(m_settings.forwardTo, name);
  LoadFields();
  Store();
}
