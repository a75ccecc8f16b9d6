#pragma once

#include <QWidget>

#include "config_manager/core/CConfigFile.h"
#include "config_manager/core/TemplateFile.h"

class CIntegerField;
class CNameListPage;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The editor's form over a configuration document: the channel list with its forwarding,
// modules and cases, the reload period, and the destination settings of the selected channel.
// Every accepted change is written into the document at once and reported by modified().
class CLogChannelView : public QWidget {
  Q_OBJECT
 public:
  explicit CLogChannelView(CConfigFile& document, QWidget* parent = nullptr);

  // Fills the channel list from the document and selects its first channel.
  // Shows the document's channels and selects `channel`, or the first one when it is missing.
  void ShowDocument(const QString& channel = QString());
  QString Channel() const { return m_channel; }
  // Commits the field being edited, as leaving it would (Save, Check and Close come first to
  // this); false when the field refused its text, which it then shows with the range message.
  bool CommitPendingEdit();

  // What the folder chooser does with a chosen folder: puts it, without a trailing separator,
  // into "Log-Channel Dir" and checks it like a typed directory.
  void ChooseDirectory(const QString& folder);
  // What the template file chooser does with a chosen file.
  void ChooseTemplate(const QString& path);
  // Writes the built-in template of the shown kind to `path`, remembers the path, and takes it
  // as the channel's template when none is set. False (after an error box) when writing failed.
  bool CreateTemplate(const QString& path);
  // Opens the write-out filter dialog of the selected channel.
  void EditFilter();

 signals:
  void modified();

 private:
  QWidget* BuildChannelGroup();
  QWidget* BuildForwardPage();
  QWidget* BuildTimerGroup();
  QWidget* BuildDestinationGroup();
  QWidget* BuildFilterGroup();
  QWidget* BuildBufferingGroup();
  QWidget* BuildOutputTypeGroup();
  QWidget* BuildDirectoryGroup();
  QWidget* BuildResourceGroup();
  QWidget* BuildTargetGroup();
  QWidget* BuildSyslogGroup();
  QWidget* BuildJournalGroup();
  CIntegerField* AddIntegerField(const char* key, int ChannelSettings::*member);
  QLineEdit* AddTextField(const char* key, std::string ChannelSettings::*member);

  void SelectChannel(const QString& name);
  void LoadFields();
  void Store();
  void MarkCutValues();
  void UpdateOutputGroups();
  void UpdateForwardButtons();
  TemplateKind ShownTemplateKind() const;
  std::string& ShownTemplate();

  void OnChannelAdded(const QString& name);
  void OnChannelRenamed(const QString& oldName, const QString& newName);
  void OnChannelRemoved(const QString& name);
  void OnDirectoryEntered();
  void OnTemplateEntered();
  void OnCreationFilterClicked(bool checked);
  void SetForwards();
  void RemoveForward();
  void BrowseDirectory();
  void BrowseTemplate();
  void AskCreateTemplate();

  CConfigFile& m_document;
  QString m_channel;
  ChannelSettings m_settings;

  CNameListPage* m_channels;
  CNameListPage* m_modules;
  CNameListPage* m_cases;
  QListWidget* m_forwards;
  QPushButton* m_setForwards;
  QPushButton* m_removeForward;
  CIntegerField* m_reloadPeriod;
  QList<QPair<CIntegerField*, int ChannelSettings::*>> m_integerFields;
  QList<QPair<QLineEdit*, std::string ChannelSettings::*>> m_textFields;
  QCheckBox* m_useCreationFilter;
  QCheckBox* m_useWriteFilter;
  QComboBox* m_strategy;
  QButtonGroup* m_outputTypes;
  QGroupBox* m_directoryGroup;
  QGroupBox* m_resourceGroup;
  QGroupBox* m_targetGroup;
  QGroupBox* m_syslogGroup;
  QGroupBox* m_journalGroup;
  QLineEdit* m_directory;
  QLabel* m_templateLabel;
  QWidget* m_templateRow;
  QLineEdit* m_template;
  QComboBox* m_syslogTransport;
  QLineEdit* m_syslogSocket;
  QLineEdit* m_syslogHost;
  CIntegerField* m_syslogPort;
};
