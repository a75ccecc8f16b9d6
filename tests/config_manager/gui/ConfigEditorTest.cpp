/*
 * Drives the configuration editor's main window and its dialogs through their widgets, and
 * compares what the widgets show with what the document and the saved files hold. A new window is
 * made for each test, while one temporary directory serves the whole run. Dialogs and message
 * boxes block the call that opens them, so a test first arms a timer with the answer and then
 * triggers the action; the timer fires inside the dialog's own event loop. Some tests go on to
 * have the engine check the edited file, through the core library or by running the editor program
 * with --check.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <functional>
#include <iterator>
#include <tuple>

#include "config_manager/core/ConfigCheck.h"
#include "config_manager/gui/CEditValueDlg.h"
#include "config_manager/gui/CFilterDlg.h"
#include "config_manager/gui/CIntegerField.h"
#include "config_manager/gui/CLogChannelView.h"
#include "config_manager/gui/CMainWindow.h"
#include "support/TempDir.h"

namespace {

// Reads in binary mode so that line ends stay as they are in the file. A file that cannot be
// opened gives an empty string.
std::string ReadFile(const char* path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Runs `action` on the next modal window as soon as it shows (a dialog or a message box).
void OnNextModal(std::function<void(QWidget*)> action) {
  // Must be called before the step that opens the window, because that step does not return until
  // the window closes. The timer then fires in the nested event loop.
  QTimer::singleShot(10, [action] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      action(modal);
    } else {
      // No modal window yet, so it tries again 10 ms later, without a limit. An action whose
      // window does not appear stays armed and would take the next modal window, even one of a
      // later test; variables it captured by reference must live as long.
      OnNextModal(action);
    }
  });
}

// Answers the next message box with `button` and returns its text through `text`.
void AnswerNextBox(QMessageBox::StandardButton button, QString* text) {
  // The text is copied before the click, since the click closes the box and lets the waiting code
  // go on. A failed QVERIFY leaves only this lambda: the failure is recorded, but the window stays
  // open.
  OnNextModal([button, text](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box != nullptr);
    *text = box->text();
    box->button(button)->click();
  });
}

// Types `text` into the next CEditValueDlg and presses OK.
void AnswerNextName(const QString& text) {
  // Calls accept() directly, which is where the dialog tests the name. A refused name therefore
  // brings up a message box on top of the dialog, and that box needs an answer of its own.
  OnNextModal([text](QWidget* modal) {
    modal->findChild<QLineEdit*>("valueEdit")->setText(text);
    qobject_cast<QDialog*>(modal)->accept();
  });
}

// Checks that the button is enabled because click() on a disabled button silently does nothing,
// and the test would then fail later with a less telling message. QVERIFY2 returns from this
// helper only, not from the calling test.
void Click(QWidget* root, const char* name) {
  auto* button = root->findChild<QAbstractButton*>(name);
  QVERIFY2(button != nullptr, name);
  QVERIFY2(button->isEnabled(), name);
  button->click();
}

}  // namespace

// QtTest calls the private slots as tests, in the order they are declared. init and cleanup run
// around each test and each data row, and a slot ending in _data supplies the rows for the test of
// the same name.
class ConfigEditorTest : public QObject {
  Q_OBJECT

 private:
  // Lives for the whole run, so files written by one test are still there for the next; the tests
  // use different file names. It is declared before the window and therefore outlives it.
  TempDir m_dir;
  std::unique_ptr<CMainWindow> m_window;
  CLogChannelView* View() { return m_window->View(); }
  CConfigFile& Doc() { return m_window->Document(); }
  // Ends the whole run when the widget is missing, so callers may use the result without testing
  // it for null. The lookup goes by object name, which makes the names in the window's code part
  // of what these tests depend on.
  template <class T>
  T* Find(const char* name) {
    T* found = m_window->findChild<T*>(name);
    if (found == nullptr) qFatal("no widget %s", name);
    return found;
  }
  // Puts a value in a field as if the user had typed it and left. setText() does not send
  // editingFinished, and that signal is what has the value checked and stored, so it is sent by
  // hand. If the value will be refused, the answer to the message box must be armed before this
  // call.
  void Enter(const char* field, const QString& text) {
    auto* edit = Find<QLineEdit>(field);
    edit->setText(text);
    emit edit->editingFinished();
  }
  // The answer is armed first because the click returns only after the name dialog has closed. The
  // new channel becomes the current one, so later Enter calls edit it.
  void AddChannel(const QString& name) {
    AnswerNextName(name);
    Click(m_window.get(), "channelNew");
  }

 private slots:
  // Runs once before the first init(), so no window of this run is created before the settings
  // directory points into the temporary directory.
  void initTestCase() {
    qputenv("ORX_USER_SETTINGS_DIR", QByteArray((m_dir / "settings").c_str()));
  }
  // The window is really shown because isVisible() is false for any widget whose window is hidden,
  // and many tests ask for it.
  void init() {
    m_window = std::make_unique<CMainWindow>(ORX_EDITOR_PROGRAM);
    m_window->resize(1000, 700);
    m_window->show();
  }
  void cleanup() {
    // A modified document makes the window ask about saving when it closes. Clearing the mark
    // first leaves nothing to ask about while the window is taken down.
    Doc().SetModified(false);
    m_window.reset();
  }

  // Each row holds a field, a refused text and the exact message. LogWritePeriod and
  // LogMaxOldRunsToSave allow 0, so they are tried with -1; 2147483648 is one above the upper
  // limit, and a word gets the same message as a number out of range.
  void rangesAreRefusedWithTheirMessage_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString upTo = " and 2147483647.";
    QTest::newRow("reload 0") << "ConfigReloadPeriod"
                              << "0"
                              << "Enter an integer between 1" + upTo;
    QTest::newRow("period -1") << "LogWritePeriod"
                               << "-1"
                               << "Enter an integer between 0" + upTo;
    QTest::newRow("buffer 0") << "LogWriteBufferSize"
                              << "0"
                              << "Enter an integer between 1" + upTo;
    QTest::newRow("size big") << "LogMaxFileSizeKB"
                              << "2147483648"
                              << "Enter an integer between 1" + upTo;
    QTest::newRow("files text") << "LogMaxFiles"
                                << "many"
                                << "Enter an integer between 1" + upTo;
    QTest::newRow("runs -1") << "LogMaxOldRunsToSave"
                             << "-1"
                             << "Enter an integer between 0" + upTo;
  }
  void rangesAreRefusedWithTheirMessage() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, message);
    const std::string before = Doc().Value("StdLog", field.toUtf8().constData());
    QString shown;
    AnswerNextBox(QMessageBox::Ok, &shown);
    Enter(field.toUtf8().constData(), text);
    QCOMPARE(shown, message);
    // The field explains its key and range from the key table.
    const QString help = Find<QLineEdit>(field.toUtf8().constData())->toolTip();
    QVERIFY2(help.startsWith(field + ": "), qPrintable(help));
    // Word 4 of the message, counted from 0, is the lower limit: 'Enter an integer between 1 and
    // ...' yields '1', so the tooltip must contain '(1 to 2147483647'. This keeps the message and
    // the tooltip in step.
    QVERIFY2(help.contains("(" + message.section(' ', 4, 4) + " to 2147483647"), qPrintable(help));
    // The refused text stays in the field so that it can be corrected, while the document keeps
    // its old value and is not marked as modified.
    QCOMPARE(Find<QLineEdit>(field.toUtf8().constData())->text(), text);
    QVERIFY(!Doc().IsModified());
    QCOMPARE(Doc().Value("StdLog", field.toUtf8().constData()), before);
    // A value in the range is stored.
    const QString valid = "2";
    Enter(field.toUtf8().constData(), valid);
    QVERIFY(Doc().IsModified());
    // The reload period is kept in the StdConfig section although it is edited in the same window;
    // the other fields here belong to the current channel, StdLog.
    const bool reload = field == "ConfigReloadPeriod";
    QCOMPARE(QString::fromStdString(
                 Doc().Value(reload ? "StdConfig" : "StdLog", field.toUtf8().constData())),
             valid);
    // windowTitle() returns the title with its '[*]' placeholder, which Qt replaces only on
    // display. The modified state therefore has to be read from isWindowModified().
    QVERIFY(m_window->windowTitle().contains("[*]") && m_window->isWindowModified());
  }

  // Starts from a new document, whose only channel is StdLog. Adding Db makes it the current
  // channel, which can be renamed and deleted, and gives the forward dialog a second channel to
  // work with.
  void buttonsFollowTheSelection() {
    QVERIFY(!Find<QPushButton>("channelRename")->isEnabled());
    QVERIFY(!Find<QPushButton>("channelDelete")->isEnabled());
    QVERIFY(!Find<QPushButton>("setForwards")->isEnabled());
    QVERIFY(!Find<QPushButton>("removeForward")->isEnabled());
    QVERIFY(!Find<QPushButton>("moduleRename")->isEnabled());
    AddChannel("Db");
    QCOMPARE(View()->Channel(), QString("Db"));
    QVERIFY(Find<QPushButton>("channelRename")->isEnabled());
    QVERIFY(Find<QPushButton>("channelDelete")->isEnabled());
    QVERIFY(Find<QPushButton>("setForwards")->isEnabled());
    AnswerNextName("Net");
    Click(m_window.get(), "moduleNew");
    QVERIFY(Find<QPushButton>("moduleRename")->isEnabled());
    QCOMPARE(Doc().Value("Db", "PreRegisteredModules"), std::string("Net"));
    AnswerNextName("Api");
    Click(m_window.get(), "moduleNew");
    // Api was added after Net but is stored before it: the stored list is in alphabetical order,
    // not in the order of adding.
    QCOMPARE(Doc().Value("Db", "PreRegisteredModules"), std::string("Api, Net"));
  }

  void channelNamesAreUniqueAndRenameDeleteWork() {
    QString error;
    // Two modal windows are nested here. The outer action fills in the name, arms the answer for
    // the error box and calls accept(); that opens the box and returns only when the inner action
    // has closed it. Arming after accept() would be too late.
    OnNextModal([&error](QWidget* dialog) {
      dialog->findChild<QLineEdit*>("valueEdit")->setText("StdLog");
      AnswerNextBox(QMessageBox::Ok, &error);
      qobject_cast<QDialog*>(dialog)->accept();
      // The name dialog stays open after the error; cancel it then.
      QTimer::singleShot(200, dialog, [dialog] {
        QVERIFY(dialog->isVisible());
        qobject_cast<QDialog*>(dialog)->reject();
      });
    });
    Click(m_window.get(), "channelNew");
    QCOMPARE(error, QString("Log-Channel 'StdLog' already exists."));
    QCOMPARE(Doc().ChannelNames().size(), std::size_t(1));

    AddChannel("A");
    AddChannel("B");
    // B was added last and is current, so it is the channel that gets renamed. It keeps its place
    // in the list, and deleting it as C then makes the channel before it, A, the current one.
    AnswerNextName("C");
    Click(m_window.get(), "channelRename");
    QCOMPARE(Doc().ChannelNames(), (std::vector<std::string>{"StdLog", "A", "C"}));
    QCOMPARE(View()->Channel(), QString("C"));
    QString question;
    AnswerNextBox(QMessageBox::Yes, &question);
    Click(m_window.get(), "channelDelete");
    QCOMPARE(question, QString(" Delete log-channel 'C'?"));
    QCOMPARE(Doc().ChannelNames(), (std::vector<std::string>{"StdLog", "A"}));
    QCOMPARE(View()->Channel(), QString("A"));
  }

  void duplicateDirectoriesAreRefused() {
    AddChannel("Db");
    QString error;
    AnswerNextBox(QMessageBox::Ok, &error);
    Enter("LogDirectory", "%TEMP%\\StdLog");
    QCOMPARE(error, QString("Two logchannels 'Db' and 'StdLog' may not have the same log "
                            "directory.\n(%TEMP%\\StdLog)"));
    // Unlike a number out of range, a refused directory does not stay in the field: the field goes
    // back to the stored value.
    QCOMPARE(Find<QLineEdit>("LogDirectory")->text(), QString("%TEMP%\\Db"));
    QCOMPARE(Doc().Value("Db", "LogDirectory"), std::string("%TEMP%\\Db"));

    // Directories are compared as the engine resolves them.
    Doc().StoreValue("Other", "LogDirectory", "/srv/logs/");
    AnswerNextBox(QMessageBox::Ok, &error);
    // Differs from '/srv/logs/' in the kind of separator and in the one at the end, yet counts as
    // the same directory. The message quotes the text as it was entered.
    Enter("LogDirectory", "\\srv\\logs");
    QCOMPARE(error, QString("Two logchannels 'Db' and 'Other' may not have the same log "
                            "directory.\n(\\srv\\logs)"));
    // The folder chooser drops a trailing separator.
    View()->ChooseDirectory(m_dir.Path().c_str() + QString("/logs/"));
    QCOMPARE(QString::fromStdString(Doc().Value("Db", "LogDirectory")),
             m_dir.Path().c_str() + QString("/logs"));
  }

  void filterDialogShowsTheResultingFilter() {
    // The text 'Net, Gone' names one module that the channel has and one it does not. The list
    // shows only the channel's own two modules, with Net checked.
    CFilterDlg dialog("Db", {"Net", "Ui"}, {"Start"}, FilterColumnOf("Net, Gone", false),
                      FilterColumnOf("true", false));
    QCOMPARE(dialog.windowTitle(), QString("Edit Write-Out Filter [Db]"));
    auto* modules = dialog.findChild<QListWidget*>("moduleList");
    QCOMPARE(modules->count(), 2);
    QCOMPARE(modules->item(0)->checkState(), Qt::Checked);
    QCOMPARE(modules->item(1)->checkState(), Qt::Unchecked);
    // Each row names the two radio buttons to click and the choices they stand for, so that the
    // dialog's text can be compared with what ResultingFilterText gives for the same pair.
    const struct {
      const char* module;
      const char* caseChoice;
      FilterChoice moduleChoice;
      FilterChoice caseChoiceValue;
    } rows[] = {
        {"moduleWriteOutNothing", "caseWriteOutAll", FilterChoice::WriteOutNothing,
         FilterChoice::WriteOutAll},
        {"moduleWriteOutAll", "caseWriteOutNothing", FilterChoice::WriteOutAll,
         FilterChoice::WriteOutNothing},
        {"moduleWriteOutAll", "caseWriteOutAll", FilterChoice::WriteOutAll,
         FilterChoice::WriteOutAll},
        {"moduleSuppressList", "caseWriteOutList", FilterChoice::SuppressList,
         FilterChoice::WriteOutList},
        {"moduleWriteOutList", "caseSuppressList", FilterChoice::WriteOutList,
         FilterChoice::SuppressList},
    };
    for (const auto& row : rows) {
      dialog.findChild<QRadioButton*>(row.module)->click();
      dialog.findChild<QRadioButton*>(row.caseChoice)->click();
      QCOMPARE(dialog.ResultText(),
               QString::fromStdString(ResultingFilterText(row.moduleChoice, row.caseChoiceValue)));
      // The module list can be used only when the choice refers to selected modules; for 'all' and
      // 'nothing' it is disabled.
      QCOMPARE(modules->isEnabled(), row.moduleChoice == FilterChoice::WriteOutList ||
                                         row.moduleChoice == FilterChoice::SuppressList);
    }
    // The loop takes its expected texts from the same function family as the dialog, so the
    // wording itself is pinned here, for the last row: selected modules, and cases that are not
    // selected.
    QCOMPARE(dialog.ResultText(),
             QString("Write out all log-messages which belong to a module selected in the "
                     "module-list and \nwhich belong to a case NOT selected in the case-list."));
  }

  void filterDialogStoresIntoTheChannel() {
    // Gives StdLog a module, so that the dialog's list has an item 0 to check further down.
    AnswerNextName("Net");
    Click(m_window.get(), "moduleNew");
    // Checking the creation filter opens the dialog; an empty list is warned about.
    QString warning;
    OnNextModal([&warning](QWidget* dialog) {
      dialog->findChild<QRadioButton*>("moduleWriteOutList")->click();
      // Armed inside the dialog's action, before accept(), because the warning opens during that
      // call. The dialog still closes afterwards, so unlike the name dialog it needs no reject().
      AnswerNextBox(QMessageBox::Ok, &warning);
      qobject_cast<QDialog*>(dialog)->accept();
    });
    Find<QCheckBox>("useCreationFilter")->click();
    QCOMPARE(warning, QString("No module selected - module-filter is set to 'Nothing'"));
    // An empty selection is stored as 'false', the value for writing out nothing, and the creation
    // filter stays on.
    QCOMPARE(Doc().Value("StdLog", "LogModules"), std::string("false"));
    QCOMPARE(Doc().Value("StdLog", "UseCreationFilter"), std::string("true"));

    OnNextModal([](QWidget* dialog) {
      dialog->findChild<QRadioButton*>("moduleSuppressList")->click();
      dialog->findChild<QListWidget*>("moduleList")->item(0)->setCheckState(Qt::Checked);
      qobject_cast<QDialog*>(dialog)->accept();
    });
    View()->EditFilter();
    QCOMPARE(Doc().Value("StdLog", "LogModules"), std::string("Net"));
    // The list of names looks the same for both list choices; this second key turns 'write out
    // these' into 'suppress these'.
    QCOMPARE(Doc().Value("StdLog", "LogSuppressModules"), std::string("true"));

    // Both columns writing out everything turn the creation filter off.
    OnNextModal([](QWidget* dialog) {
      dialog->findChild<QRadioButton*>("moduleWriteOutAll")->click();
      qobject_cast<QDialog*>(dialog)->accept();
    });
    View()->EditFilter();
    QCOMPARE(Doc().Value("StdLog", "UseCreationFilter"), std::string("false"));
    QVERIFY(!Find<QCheckBox>("useCreationFilter")->isChecked());
  }

  void forwardDialogSetsAndRemovesTargets() {
    AddChannel("B");
    AddChannel("C");
    // Adding a channel makes it current, so C is in view at this point. Row 0 brings StdLog back,
    // whose forwards are to be set.
    m_window->findChild<QListWidget*>("channelList")->setCurrentRow(0);
    QCOMPARE(View()->Channel(), QString("StdLog"));
    QString title;
    OnNextModal([&title](QWidget* dialog) {
      title = dialog->windowTitle();
      const QList<QCheckBox*> boxes = dialog->findChildren<QCheckBox*>();
      // Three channels but two boxes: the channel being edited is not offered as a target for
      // itself.
      QCOMPARE(boxes.size(), 2);
      for (QCheckBox* box : boxes) box->setChecked(true);
      qobject_cast<QDialog*>(dialog)->accept();
    });
    Click(m_window.get(), "setForwards");
    QCOMPARE(title, QString("Set Forward(s) [StdLog]"));
    QCOMPARE(Doc().Value("StdLog", "ForwardTo"), std::string("B, C"));
    auto* forwards = Find<QListWidget>("forwardList");
    // Setting the forwards does not select a row, so there is nothing to remove until one is made
    // current. Removing row 0 takes out B and leaves C.
    QVERIFY(!Find<QPushButton>("removeForward")->isEnabled());
    forwards->setCurrentRow(0);
    Click(m_window.get(), "removeForward");
    QCOMPARE(Doc().Value("StdLog", "ForwardTo"), std::string("C"));
  }

  void templatesAreCreatedFromTheBuiltInOnes() {
    Find<QRadioButton>("outputHTML")->click();
    QCOMPARE(Doc().Value("StdLog", "LogDestination"), std::string("HTML"));
    const std::string path = m_dir / "page.htm";
    // Calls the view directly with a path, which avoids a file dialog. The new file must hold the
    // built-in template's marker, and its path must reach both the document and the field.
    QVERIFY(View()->CreateTemplate(QString::fromStdString(path)));
    QVERIFY(m_dir.Read("page.htm").find("[$LOGMSGBEGIN$]") != std::string::npos);
    QCOMPARE(Doc().Value("StdLog", "LogFileTemplateHTML"), path);
    QCOMPARE(Find<QLineEdit>("template")->text().toStdString(), path);
    Find<QRadioButton>("outputLogServer")->click();
    QVERIFY(Find<QLineEdit>("ServerLogChannelName")->isVisible());
    QVERIFY(!Find<QLineEdit>("LogDirectory")->isVisible());
  }

  // The shipping destinations show their own keys instead of the file settings; the syslog
  // transport decides whether the socket or the collector's address is editable.
  void shippingDestinationsEditTheirKeys() {
    Find<QRadioButton>("outputSyslog")->click();
    QCOMPARE(Doc().Value("StdLog", "LogDestination"), std::string("SYSLOG"));
    QVERIFY(Find<QComboBox>("SyslogTransport")->isVisible());
    QVERIFY(!Find<QLineEdit>("LogDirectory")->isVisible());
    QVERIFY(!Find<QLineEdit>("SyslogHost")->isEnabled());
    auto* transport = Find<QComboBox>("SyslogTransport");
    QCOMPARE(transport->currentText(), QString("LOCAL"));
    transport->setCurrentText("TCP");
    // Changing the text from code does not send activated(), which Qt reserves for a choice made
    // by the user, so the signal is sent by hand.
    emit transport->activated(transport->currentIndex());
    QVERIFY(Find<QLineEdit>("SyslogHost")->isEnabled());
    QVERIFY(!Find<QLineEdit>("SyslogSocket")->isEnabled());
    Enter("SyslogHost", "192.0.2.7");
    Enter("SyslogPort", "6514");
    // Joins the three stored values into one string so that a failure shows all of them at once.
    QCOMPARE(Doc().Value("StdLog", "SyslogTransport") + " " + Doc().Value("StdLog", "SyslogHost") +
                 " " + Doc().Value("StdLog", "SyslogPort"),
             std::string("TCP 192.0.2.7 6514"));

    Find<QRadioButton>("outputJournal")->click();
    QCOMPARE(Doc().Value("StdLog", "LogDestination"), std::string("JOURNAL"));
    QVERIFY(!Find<QComboBox>("SyslogTransport")->isVisible());
    Enter("JournalSocket", "/run/journal.sock");
    QCOMPARE(Doc().Value("StdLog", "JournalSocket"), std::string("/run/journal.sock"));
    Find<QRadioButton>("outputKLF")->click();
    QVERIFY(!Find<QLineEdit>("JournalSocket")->isVisible());
    QVERIFY(Find<QLineEdit>("LogDirectory")->isVisible());
  }

  void savesReopensAndAsksBeforeClosing() {
    AddChannel("Db");
    Enter("LogMaxFiles", "7");
    QVERIFY(m_window->windowTitle().startsWith("ConfigFile[*]"));
    const QString path = QString::fromStdString(m_dir / "saved.kcf");
    QVERIFY(m_window->SaveFile(path));
    QVERIFY(!m_window->isWindowModified());
    QCOMPARE(m_window->windowTitle(), QString("saved.kcf[*] - OrxConfigManager"));
    QCOMPARE(m_window->RecentFiles().first(), path);

    // A second window with its own document reads the file back, so the comparison covers what was
    // really written and not what the first window still holds in memory.
    CMainWindow reopened(ORX_EDITOR_PROGRAM);
    QVERIFY(reopened.OpenFile(path));
    QCOMPARE(reopened.Document().ChannelNames(), (std::vector<std::string>{"StdLog", "Db"}));
    QCOMPARE(reopened.Document().Value("Db", "LogMaxFiles"), std::string("7"));

    // Changes the document again after the save, so that closing has something to ask about.
    // Cancel makes close() return false and keeps the window; Yes saves the 8 and lets it close.
    Enter("LogMaxFiles", "8");
    QString question;
    AnswerNextBox(QMessageBox::Cancel, &question);
    QVERIFY(!m_window->close());
    QCOMPARE(question, QString("Save changes to saved.kcf?"));
    AnswerNextBox(QMessageBox::Yes, &question);
    QVERIFY(m_window->close());
    QCOMPARE(CMainWindow(ORX_EDITOR_PROGRAM).OpenFile(path), true);
    // A key the editor adds itself is padded to a column before the '='. A line that was already
    // in an opened file keeps its spacing, as pendingValueIsCommittedFirst shows.
    QVERIFY(m_dir.Read("saved.kcf").find("LogMaxFiles                    = 8") !=
            std::string::npos);
  }

  // Save, Check and Exit first commit the value still being typed, or refuse it as leaving the
  // field does.
  void pendingValueIsCommittedFirst() {
    const std::string path = m_dir.Write("pending.kcf", "[StdLog]\nLogMaxFiles = 3\n");
    QVERIFY(m_window->OpenFile(QString::fromStdString(path)));
    // A widget gets the keyboard focus only in an active window, so the test waits for activation
    // before it types.
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    auto* field = Find<QLineEdit>("LogMaxFiles");
    field->setFocus();
    field->selectAll();
    // Typing without leaving the field sends no editingFinished, so the document still holds 3
    // when the save action starts. The action has to commit the 42 itself.
    QTest::keyClicks(field, "42");
    m_window->findChild<QAction*>("cmd_save")->trigger();
    QCOMPARE(m_dir.Read("pending.kcf"), std::string("[StdLog]\nLogMaxFiles = 42\n"));
    QVERIFY(!m_window->isWindowModified());

    field->selectAll();
    QTest::keyClicks(field, "0");
    QString message;
    // One answer is armed, for the range message. Exit must stop at the refused value: the window
    // stays visible and the file keeps the 42 saved before.
    AnswerNextBox(QMessageBox::Ok, &message);
    m_window->findChild<QAction*>("cmd_exit")->trigger();
    QCOMPARE(message, QString("Enter an integer between 1 and 2147483647."));
    QVERIFY(m_window->isVisible());
    QCOMPARE(m_dir.Read("pending.kcf"), std::string("[StdLog]\nLogMaxFiles = 42\n"));
  }

  // A value the engine cuts at an apostrophe shows as the engine reads it, marked.
  void valuesCutAtAnApostropheAreMarked() {
    const std::string path =
        m_dir.Write("cut.kcf", "[StdLog]\nLogDirectory = /srv/o'brien\nLogMaxFiles = 3 ' files\n");
    QVERIFY(m_window->OpenFile(QString::fromStdString(path)));
    auto* directory = Find<QLineEdit>("LogDirectory");
    QCOMPARE(directory->text(), QString("/srv/o"));
    QCOMPARE(directory->property("cutAtApostrophe").toULongLong(), 2ull);
    QVERIFY(directory->toolTip().startsWith("Line 2 of the file goes on after an apostrophe"));
    // A comment after a blank is meant as one.
    QCOMPARE(Find<QLineEdit>("LogMaxFiles")->property("cutAtApostrophe").toULongLong(), 0ull);
  }

  // A value the field would refuse shows as refused while it is typed.
  void refusedValuesShowWhileTyped() {
    auto* field = Find<QLineEdit>("LogMaxFiles");
    const QColor normal = field->palette().color(QPalette::Text);
    // Only the text changes here and editingFinished is not sent, so the field turns red without
    // opening a message box that would need an answer.
    field->setText("0");
    QVERIFY(field->property("refused").toBool());
    QCOMPARE(field->palette().color(QPalette::Text), QColor(Qt::red));
    field->setText("12");
    QVERIFY(!field->property("refused").toBool());
    QCOMPARE(field->palette().color(QPalette::Text), normal);
  }

  // Edit > Undo takes back the last change and shows the value before it; Redo makes it again.
  void undoAndRedoShowTheValues() {
    QVERIFY(!m_window->findChild<QAction*>("cmd_undo")->isEnabled());
    // Makes two changes of different kinds: a value, then a channel. Undo takes them back in
    // reverse order, first the channel Db, then the 7, which returns to the 5 of a new document.
    Enter("LogMaxFiles", "7");
    AddChannel("Db");
    auto* undo = m_window->findChild<QAction*>("cmd_undo");
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(Doc().ChannelNames(), std::vector<std::string>{"StdLog"});
    QCOMPARE(View()->Channel(), QString("StdLog"));
    QCOMPARE(Find<QLineEdit>("LogMaxFiles")->text(), QString("7"));
    undo->trigger();
    QCOMPARE(Find<QLineEdit>("LogMaxFiles")->text(), QString("5"));
    QCOMPARE(Doc().Value("StdLog", "LogMaxFiles"), std::string("5"));
    // Redoes one step, the value. Db stays undone, and the document counts as modified again.
    m_window->findChild<QAction*>("cmd_redo")->trigger();
    QCOMPARE(Find<QLineEdit>("LogMaxFiles")->text(), QString("7"));
    QVERIFY(m_window->isWindowModified());
  }

  // A mouse click on a name enables Rename and Delete (a click makes the item current before it
  // selects it).
  void mouseClickEnablesRenameAndDelete() {
    AddChannel("A");
    AddChannel("B");
    AnswerNextName("Net");
    Click(m_window.get(), "moduleNew");
    AnswerNextName("Db");
    Click(m_window.get(), "moduleNew");
    // The module list comes first on purpose: both modules were added while B was in view, and the
    // click on channel A brings another channel into view.
    for (const auto& [list, name, prefix] :
         {std::tuple{"moduleList", "Net", "module"}, std::tuple{"channelList", "A", "channel"}}) {
      auto* widget = Find<QListWidget>(list);
      // value(0) gives a null pointer when the name was not found, where indexing an empty list
      // would be invalid.
      QListWidgetItem* item = widget->findItems(name, Qt::MatchExactly).value(0);
      QVERIFY(item != nullptr);
      // The event goes to the viewport because that is the widget that receives the mouse in an
      // item view, and visualItemRect() is given in its coordinates. A real click is used since
      // setCurrentRow() would not go through the same order of signals.
      QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                        widget->visualItemRect(item).center());
      QCOMPARE(widget->currentItem(), item);
      QVERIFY2(Find<QPushButton>((std::string(prefix) + "Rename").c_str())->isEnabled(), list);
      QVERIFY2(Find<QPushButton>((std::string(prefix) + "Delete").c_str())->isEnabled(), list);
    }
    QCOMPARE(View()->Channel(), QString("A"));
  }

  // Names the file cannot hold as meant are refused in the dialog with a clear text.
  void namesTheFileCannotHoldAreRefused_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("bracket") << "channelNew"
                             << "x]y"
                             << "A log-channel name cannot contain ']'.";
    for (const char* reserved : {"StdConfig", "LoggingApplication"}) {
      QTest::newRow(reserved) << "channelNew" << reserved
                              << QString(
                                     "'%1' is a section of the engine's own settings, not a "
                                     "log-channel.")
                                     .arg(reserved);
    }
    // Stored as it stands, this name would read back as the two modules Net and Db.
    QTest::newRow("comma") << "moduleNew"
                           << "Net, Db"
                           << "A module name cannot contain ',': the names are stored as a "
                              "comma-separated list.";
  }
  void namesTheFileCannotHoldAreRefused() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QString, message);
    // Remembered so that the end of the test can show that a refused name left no channel behind.
    // The module list is checked as well, since the rows use both buttons.
    const std::vector<std::string> channels = Doc().ChannelNames();
    QString error;
    OnNextModal([&error, name](QWidget* dialog) {
      dialog->findChild<QLineEdit*>("valueEdit")->setText(name);
      AnswerNextBox(QMessageBox::Ok, &error);
      qobject_cast<QDialog*>(dialog)->accept();
      // The dialog must survive the refusal so that the name can be corrected; it is cancelled
      // here because the Click below waits for it to close.
      QTimer::singleShot(200, dialog, [dialog] {
        QVERIFY(dialog->isVisible());
        qobject_cast<QDialog*>(dialog)->reject();
      });
    });
    Click(m_window.get(), button.toUtf8().constData());
    QCOMPARE(error, message);
    QCOMPARE(Doc().ChannelNames(), channels);
    QCOMPARE(Doc().Value("StdLog", "PreRegisteredModules"), std::string());
  }

  void droppedConfigFilesAreOpened() {
    const std::string kcf = m_dir.Write("dropped.kcf", "[Dropped]\nLogMaxFiles = 3\n");
    const std::string text = m_dir.Write("notes.txt", "[Other]\n");
    for (const std::string& path : {text, kcf}) {
      QMimeData data;
      data.setUrls({QUrl::fromLocalFile(QString::fromStdString(path))});
      // Builds the drag events by hand and sends them straight to the window, so no real drag is
      // needed. Only the .kcf file may be accepted on entering.
      QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(m_window.get(), &enter);
      QCOMPARE(enter.isAccepted(), path == kcf);
      QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(m_window.get(), &drop);
    }
    // The opened file has no StdLog section, and none is added: the channels are exactly those in
    // the file.
    QCOMPARE(Doc().ChannelNames(), std::vector<std::string>{"Dropped"});
    QCOMPARE(Find<QLineEdit>("LogMaxFiles")->text(), QString("3"));
    QCOMPARE(m_window->windowTitle(), QString("dropped.kcf[*] - OrxConfigManager"));
  }

  void editedDemoOpensEveryChannelInTheEngine() {
    QVERIFY(m_window->OpenFile(ORX_DEMO_CONFIG));
    auto* channels = Find<QListWidget>("channelList");
    QCOMPARE(channels->count(), 5);
    channels->setCurrentRow(2);
    QCOMPARE(View()->Channel(), QString("Trace"));
    Enter("LogWritePeriod", "3");
    Find<QRadioButton>("outputXML")->click();
    AnswerNextName("Parser");
    Click(m_window.get(), "moduleNew");
    AddChannel("Audit");
    const QString saved = QString::fromStdString(m_dir / "demo-edited.kcf");
    QVERIFY(m_window->SaveFile(saved));

    // Reads the saved file with the core class alone, so the check sees what is on disk and not
    // the window's state.
    CConfigFile document;
    std::string error;
    QVERIFY(document.Open(saved.toStdString(), error));
    QCOMPARE(document.Value("Trace", "LogDestination"), std::string("XML"));
    const CheckReport report = CheckConfiguration(document.Configuration(), ORX_EDITOR_PROGRAM);
    QVERIFY2(report.Passed(), report.Text().c_str());
    // The demo lists five names, Audit makes six, and leaving out LoggingApplication gives five.
    // The window's own Check() must arrive at the same count.
    QCOMPARE(report.channels.size(), std::size_t(5));  // LoggingApplication is no channel
    QVERIFY(m_window->Check().contains("5 channel(s) checked, 0 failed to open"));
  }

  void commandLineCheckReportsAndFails() {
    const std::string bad =
        m_dir.Write("bad.kcf",
                    "[StdLog]\nLogDirectory = ./Log\n[Paper]\nLogDestination = PAPER\n"
                    "Colour = blue\n");
    // Runs the real program, because exit codes and standard output can only be seen from outside.
    // The exit code is 1 when a channel does not open and 2 when the file does not exist.
    QProcess process;
    process.start(ORX_EDITOR_PROGRAM, {"--check", QString::fromStdString(bad)});
    QVERIFY(process.waitForFinished(60000));
    const QString output = process.readAllStandardOutput();
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(output.contains("channel 'StdLog': opens\n"), qPrintable(output));
    QVERIFY2(output.contains("channel 'Paper': does not open: "), qPrintable(output));
    // Colour is on the fifth line of the file written above, so the note shows that the command
    // line passes the file's text on for line numbers.
    QVERIFY2(output.contains("note: line 5: [Paper] Colour: unknown key"), qPrintable(output));

    process.start(ORX_EDITOR_PROGRAM, {"--check", QString::fromStdString(m_dir / "none.kcf")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
  }

  // The preview shows exactly what Save changes; Save asks before it replaces a file that was
  // changed on disk since it was opened.
  void previewShowsTheSaveAndChangesOnDiskAreNotOverwritten() {
    const std::string path = m_dir.Write("preview.kcf", "' kept\n[StdLog]\nLogMaxFiles = 3\n");
    QVERIFY(m_window->OpenFile(QString::fromStdString(path)));
    QCOMPARE(m_window->SavePreview(),
             QString("Save would write the file exactly as it is on disk."));
    Enter("LogMaxFiles", "9");
    // The hunk header reads 1,3 on both sides because one line is replaced and two are shown as
    // context: three lines before and three after.
    QCOMPARE(m_window->SavePreview(),
             QString::fromStdString("--- " + path + " (on disk)\n+++ " + path +
                                    " (as Save writes it)\n"
                                    "@@ -1,3 +1,3 @@\n"
                                    " ' kept\n"
                                    " [StdLog]\n"
                                    "-LogMaxFiles = 3\n"
                                    "+LogMaxFiles = 9\n"));
    // Stands for another program writing the file after it was opened. With No as the answer,
    // SaveFile() returns false and the other program's text must still be there.
    m_dir.Write("preview.kcf", "[StdLog]\nLogMaxFiles = 4 ' changed by someone else\n");
    QString question;
    AnswerNextBox(QMessageBox::No, &question);
    QVERIFY(!m_window->SaveFile(QString::fromStdString(path)));
    QVERIFY2(question.contains("was changed on disk since it was opened"), qPrintable(question));
    QCOMPARE(m_dir.Read("preview.kcf"),
             std::string("[StdLog]\nLogMaxFiles = 4 ' changed by someone else\n"));
  }

  // The window fits a 1024x768 screen with every control reachable.
  void windowFits1024x768() {
    QVERIFY(m_window->OpenFile(ORX_DEMO_CONFIG));
    // Takes the larger of the layout's hint and the explicitly set minimum, separately for width
    // and height, as either can keep the window from shrinking.
    const QSize minimum = m_window->minimumSizeHint().expandedTo(m_window->minimumSize());
    qInfo("minimum size %dx%d", minimum.width(), minimum.height());
    // A height of 740 leaves 28 of the screen's 768 pixels for the window's frame and title bar.
    QVERIFY2(minimum.width() <= 1024 && minimum.height() <= 740,
             qPrintable(QString("%1x%2").arg(minimum.width()).arg(minimum.height())));
    m_window->resize(1024, 740);
    QTest::qWait(50);
    for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
      // Skips buttons that are hidden in the current state, such as those of another destination;
      // their positions say nothing about what the user can reach.
      if (!button->isVisibleTo(m_window.get())) continue;
      // Translates the button's corner into window coordinates, so that the whole rectangle can be
      // tested even for buttons nested in other widgets.
      const QRect shown(button->mapTo(m_window.get(), QPoint(0, 0)), button->size());
      QVERIFY2(m_window->rect().contains(shown), qPrintable(button->objectName()));
    }
  }

  // Screenshots for the documentation when ORX_SCREENSHOT_DIR names a directory.
  void screenshots() {
    const QString directory = qEnvironmentVariable("ORX_SCREENSHOT_DIR");
    if (directory.isEmpty()) QSKIP("ORX_SCREENSHOT_DIR not set");
    // Works on a copy in the temporary directory, so the demo file itself is not the one being
    // edited.
    const std::string demo = m_dir.Write("demo.kcf", ReadFile(ORX_DEMO_CONFIG));
    QVERIFY(m_window->OpenFile(QString::fromStdString(demo)));
    m_window->findChild<QListWidget*>("channelList")->setCurrentRow(3);
    m_window->resize(1024, 768);
    QTest::qWait(100);
    QVERIFY(m_window->grab().save(directory + "/config-editor.png"));
    // The two changes give the save preview a difference to show; without one it would only say
    // that the file stays as it is.
    Enter("LogMaxFiles", "12");
    Find<QRadioButton>("outputHTML")->click();
    bool grabbed = false;
    // Capturing by reference is fine here, since the trigger below returns only after the preview
    // has closed. `grabbed` stays false if saving the picture fails.
    OnNextModal([&](QWidget* preview) {
      preview->resize(900, 420);
      QTest::qWait(100);
      grabbed = preview->grab().save(directory + "/config-save-preview.png");
      qobject_cast<QDialog*>(preview)->accept();
    });
    m_window->findChild<QAction*>("cmd_preview_save")->trigger();
    QVERIFY(grabbed);
    CFilterDlg dialog("StdLog", {"Main", "Network", "Storage"}, {"Progress", "Shutdown", "Startup"},
                      FilterColumnOf("Main, Storage", false), FilterColumnOf("Progress", true));
    // show() does not block, unlike the dialogs opened by the window, so no timer is needed. The
    // wait lets the dialog be laid out and painted before it is grabbed.
    dialog.show();
    QTest::qWait(100);
    QVERIFY(dialog.grab().save(directory + "/config-filter-dialog.png"));
  }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(ConfigEditorTest)
#include "ConfigEditorTest.moc"
