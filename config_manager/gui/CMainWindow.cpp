/*
 * Runs the main window around one configuration document and the form that edits it: menus, title,
 * opening, saving, undo, checking and the list of recent files. Commands that read, save or
 * replace the document first have the form commit the field being edited, so typed text is neither
 * missed nor lost. MaybeSave guards each path that would discard the document, and OpenFile and
 * SaveFile do the work behind the menu commands, the recent files and dropped files. After a
 * change UpdateTitle brings the title, the modified mark and the undo and redo actions in line
 * with the document.
 */
#include "config_manager/gui/CMainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "config_manager/core/ConfigCheck.h"
#include "config_manager/gui/CLogChannelView.h"
#include "config_manager/gui/ProgramSettings.h"
#include "engine/platform/FileReplace.h"

namespace {

// Sets how many "File<n>" settings are read and written, and so the length of the menu.
constexpr int kRecentFiles = 4;
constexpr const char* kRecentGroup = "Recent File List";
constexpr const char* kFilter = "LogConfig Files (*.kcf)";

// Keeps the local files whose name ends in .kcf, in any letter case. Both drag handlers use it, so
// what is accepted on entering is also what can be dropped.
QList<QUrl> ConfigFileUrls(const QMimeData* data) {
  QList<QUrl> urls;
  for (const QUrl& url : data->urls()) {
    if (url.isLocalFile() && url.toLocalFile().endsWith(".kcf", Qt::CaseInsensitive)) {
      urls.append(url);
    }
  }
  return urls;
}

}  // namespace

CMainWindow::CMainWindow(QString workerProgram, QWidget* parent)
    : QMainWindow(parent), m_workerProgram(std::move(workerProgram)) {
  m_view = new CLogChannelView(m_document);
  setCentralWidget(m_view);
  setAcceptDrops(true);
  connect(m_view, &CLogChannelView::modified, this, &CMainWindow::UpdateTitle);
  // Must come before ShowDocument, which ends in UpdateTitle and there uses the undo and redo
  // actions created here.
  BuildMenus();
  ShowDocument();
}

void CMainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("&File");
  // The object name identifies an action independently of its visible text. The action is returned
  // for callers that need to enable or disable it later.
  auto add = [this](QMenu* menu, const char* text, const char* name, const QKeySequence& keys,
                    auto slot) {
    QAction* action = menu->addAction(text);
    action->setObjectName(name);
    action->setShortcut(keys);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  add(file, "&New", "cmd_new", QKeySequence::New, &CMainWindow::NewDocument);
  add(file, "&Open...", "cmd_open", QKeySequence::Open, &CMainWindow::AskOpen);
  add(file, "&Save", "cmd_save", QKeySequence::Save, &CMainWindow::Save);
  add(file, "Save &As...", "cmd_save_as", QKeySequence::SaveAs, &CMainWindow::SaveAs);
  file->addSeparator();
  m_recentMenu = file->addMenu("Recent &Files");
  file->addSeparator();
  // Closes the window rather than the application, so that closeEvent can ask about unsaved
  // changes.
  add(file, "E&xit", "cmd_exit", QKeySequence::Quit, &QWidget::close);
  QMenu* edit = menuBar()->addMenu("&Edit");
  m_undo = add(edit, "&Undo", "cmd_undo", QKeySequence::Undo, &CMainWindow::Undo);
  m_redo = add(edit, "&Redo", "cmd_redo", QKeySequence::Redo, &CMainWindow::Redo);
  QMenu* tools = menuBar()->addMenu("&Tools");
  add(tools, "&Check", "cmd_check", QKeySequence(Qt::Key_F7), &CMainWindow::ShowCheck);
  add(tools, "&Preview Save...", "cmd_preview_save", QKeySequence(Qt::CTRL | Qt::Key_D),
      &CMainWindow::ShowSavePreview);
  UpdateRecentMenu();
}

// For a document that has been replaced: the form starts at its first channel, whereas Undo and
// Redo ask for the channel shown before.
void CMainWindow::ShowDocument() {
  m_view->ShowDocument();
  UpdateTitle();
}

void CMainWindow::Undo() {
  // Committing first turns typed text into a change of its own, which Undo then takes back. If the
  // field refuses its text, nothing is undone and the user can correct it.
  if (!m_view->CommitPendingEdit() || !m_document.Undo()) return;
  // Channel() returns a copy, so it stays valid while the form clears its own name. If the step
  // removed that channel, the form falls back to the first one.
  m_view->ShowDocument(m_view->Channel());
  UpdateTitle();
}

void CMainWindow::Redo() {
  if (!m_view->CommitPendingEdit() || !m_document.Redo()) return;
  m_view->ShowDocument(m_view->Channel());
  UpdateTitle();
}

void CMainWindow::UpdateTitle() {
  m_undo->setEnabled(m_document.CanUndo());
  m_redo->setEnabled(m_document.CanRedo());
  const QString name = m_document.Path().empty()
                           ? QString("ConfigFile")
                           : QFileInfo(QString::fromStdString(m_document.Path())).fileName();
  // "[*]" is Qt's placeholder for the modified mark; setWindowModified decides whether it is
  // shown. MaybeSave also relies on it to cut the file name out of the title.
  setWindowTitle(name + "[*] - OrxConfigManager");
  setWindowModified(m_document.IsModified());
}

void CMainWindow::NewDocument() {
  if (!MaybeSave()) return;
  m_document.New();
  ShowDocument();
}

void CMainWindow::AskOpen() {
  if (!MaybeSave()) return;
  const QString path = QFileDialog::getOpenFileName(this, "Open", QString(), kFilter);
  if (!path.isEmpty()) OpenFile(path);
}

// Asks nothing about unsaved changes, so callers run MaybeSave first. When opening fails, the form
// and the recent files stay as they were.
bool CMainWindow::OpenFile(const QString& path) {
  std::string error;
  if (!m_document.Open(path.toStdString(), error)) {
    QMessageBox::critical(this, "OrxConfigManager", QString::fromStdString(error));
    return false;
  }
  AddRecentFile(path);
  ShowDocument();
  return true;
}

bool CMainWindow::SaveFile(const QString& path) {
  // Asked only when writing back to the path the document came from; for another path, changes to
  // the opened file do not matter.
  if (path.toStdString() == m_document.Path() && m_document.ChangedOnDisk()) {
    const auto answer = QMessageBox::question(
        this, "OrxConfigManager",
        "'" + path +
            "' was changed on disk since it was opened. Saving replaces those changes. Save "
            "anyway?");
    if (answer != QMessageBox::Yes) return false;
  }
  orx::platform::WriteTarget target;
  std::string error;
  bool allowOwnerChange = false;
  // Asks only if the target was resolved and its owner would change. If it cannot be resolved, no
  // question appears and Save is still tried with allowOwnerChange false.
  if (orx::platform::ResolveWriteTarget(path.toStdString(), {}, target, error) &&
      !target.ownerKept) {
    const auto answer = QMessageBox::question(
        this, "OrxConfigManager",
        "'" + QString::fromStdString(target.path) +
            "' belongs to another user or group. The saved file will belong to you, and "
            "programs running as that user may no longer read it. Save anyway?");
    if (answer != QMessageBox::Yes) return false;
    allowOwnerChange = true;
  }
  if (!m_document.Save(path.toStdString(), error, allowOwnerChange)) {
    QMessageBox::critical(this, "OrxConfigManager", QString::fromStdString(error));
    return false;
  }
  AddRecentFile(path);
  UpdateTitle();
  return true;
}

bool CMainWindow::Save() {
  if (!m_view->CommitPendingEdit()) return false;
  // A new document has no path yet, so the user has to choose one.
  if (m_document.Path().empty()) return SaveAs();
  return SaveFile(QString::fromStdString(m_document.Path()));
}

bool CMainWindow::SaveAs() {
  if (!m_view->CommitPendingEdit()) return false;
  QFileDialog dialog(this, "Save As", QString::fromStdString(m_document.Path()), kFilter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("kcf");
  if (m_document.Path().empty()) dialog.selectFile("ConfigFile.kcf");
  // False tells MaybeSave that nothing was saved, which keeps the window or document open.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return false;
  return SaveFile(dialog.selectedFiles().first());
}

// True means the caller may discard the document: it was unchanged, the user chose No, or saving
// succeeded. A refused field, Cancel, or a failed or cancelled save gives false.
bool CMainWindow::MaybeSave() {
  if (!m_view->CommitPendingEdit()) return false;
  if (!m_document.IsModified()) return true;
  // "a.kcf[*] - ..." yields "a.kcf", the part before the placeholder.
  const QString name = windowTitle().section("[*]", 0, 0);
  const auto answer =
      QMessageBox::question(this, "OrxConfigManager", "Save changes to " + name + "?",
                            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
  if (answer == QMessageBox::Cancel) return false;
  return answer == QMessageBox::No || Save();
}

void CMainWindow::closeEvent(QCloseEvent* event) {
  if (MaybeSave()) {
    event->accept();
  } else {
    event->ignore();
  }
}

void CMainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Without this acceptance Qt would not deliver the drop, so other files are turned away while
  // still being dragged.
  if (!ConfigFileUrls(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CMainWindow::dropEvent(QDropEvent* event) {
  const QList<QUrl> urls = ConfigFileUrls(event->mimeData());
  if (urls.isEmpty()) return;
  event->acceptProposedAction();
  // One document is open at a time, so of several dropped files the first is taken.
  if (MaybeSave()) OpenFile(urls.first().toLocalFile());
}

QStringList CMainWindow::RecentFiles() const {
  QStringList files;
  for (int i = 1; i <= kRecentFiles; ++i) {
    const QString file = ReadProgramSetting(kRecentGroup, QString("File%1").arg(i));
    if (!file.isEmpty()) files.append(file);
  }
  return files;
}

// Moves the path to the front. With A, B, C, D stored, opening C gives C, A, B, D, and opening E
// gives E, A, B, C. The absolute form keeps one file from being listed twice under a relative and
// a full path.
void CMainWindow::AddRecentFile(const QString& path) {
  QStringList files = RecentFiles();
  const QString absolute = QFileInfo(path).absoluteFilePath();
  files.removeAll(absolute);
  files.prepend(absolute);
  for (int i = 1; i <= kRecentFiles; ++i) {
    // value() yields an empty string past the end, which blanks unused slots; RecentFiles skips
    // them.
    WriteProgramSetting(kRecentGroup, QString("File%1").arg(i), files.value(i - 1));
  }
  UpdateRecentMenu();
}

void CMainWindow::UpdateRecentMenu() {
  m_recentMenu->clear();
  const QStringList files = RecentFiles();
  for (int i = 0; i < files.size(); ++i) {
    QAction* action = m_recentMenu->addAction(QString("&%1 %2").arg(i + 1).arg(files[i]));
    action->setObjectName(QString("cmd_recent_%1").arg(i + 1));
    const QString& file = files[i];
    // Captures a copy of the path, since the list it comes from ends with this method.
    connect(action, &QAction::triggered, this, [this, file] {
      if (MaybeSave()) OpenFile(file);
    });
  }
  m_recentMenu->setEnabled(!files.isEmpty());
}

QString CMainWindow::Check() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const CheckReport report =
      CheckConfiguration(m_document.Configuration(), m_workerProgram.toStdString(),
                         m_document.IsModified() ? nullptr : &m_document.Text());
  QApplication::restoreOverrideCursor();
  return QString::fromStdString(report.Text());
}

void CMainWindow::ShowCheck() {
  if (!m_view->CommitPendingEdit()) return;
  ShowText("Check", "checkReport", Check(), false);
}

// The error, the notice that nothing would change and the diff all come back as plain text, so the
// caller shows them in the same way.
QString CMainWindow::SavePreview() {
  std::string diff;
  std::string error;
  if (!m_document.SaveDiff(m_document.Path(), diff, error)) return QString::fromStdString(error);
  if (diff.empty()) return "Save would write the file exactly as it is on disk.";
  return QString::fromStdString(diff);
}

void CMainWindow::ShowSavePreview() {
  if (!m_view->CommitPendingEdit()) return;
  ShowText("Preview Save", "saveDiff", SavePreview(), true);
}

void CMainWindow::ShowText(const QString& title, const char* name, const QString& content,
                           bool fixedWidth) {
  QDialog dialog(this);
  dialog.setWindowTitle(title);
  auto* text = new QPlainTextEdit(content);
  text->setObjectName(name);
  text->setReadOnly(true);
  // Unwrapped lines in a fixed-width font keep the columns of a diff aligned; the check report is
  // prose and may wrap.
  if (fixedWidth) {
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  }
  text->setMinimumSize(fixedWidth ? 640 : 560, fixedWidth ? 360 : 240);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
  // The Close button has the reject role, so it is this signal that ends exec().
  connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(text);
  layout->addWidget(buttons);
  dialog.exec();
}
