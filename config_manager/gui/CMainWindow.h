#pragma once

#include <QMainWindow>
#include <QStringList>

#include "config_manager/core/CConfigFile.h"

class CLogChannelView;
class QAction;
class QMenu;

// The editor's main window: one configuration document in a CLogChannelView, the File menu
// with New, Open, Save, Save As, four recent files and Exit, "Check" and "Preview Save" in the
// Tools menu, dropped .kcf files, and the title "<document>[*] - OrxConfigManager" with the
// modified mark. Save warns when the file changed on disk since it was opened.
class CMainWindow : public QMainWindow {
  Q_OBJECT
 public:
  // `workerProgram` is started by "Check" to open the channels with the engine.
  explicit CMainWindow(QString workerProgram, QWidget* parent = nullptr);

  // Replaces the document with the file; an error box and false when it cannot be read.
  bool OpenFile(const QString& path);
  // Writes the document to `path`; an error box and false on failure.
  bool SaveFile(const QString& path);
  // Asks whether to save a modified document; false when the user cancelled.
  bool MaybeSave();
  // Runs the engine check on the document as edited and returns the report's text.
  QString Check();
  // What Save would change, as a unified diff against the file on disk (or a sentence saying
  // there is no change, or why Save would refuse).
  QString SavePreview();

  CConfigFile& Document() { return m_document; }
  CLogChannelView* View() { return m_view; }
  QStringList RecentFiles() const;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void NewDocument();
  void AskOpen();
  bool Save();
  bool SaveAs();
  void ShowCheck();
  void ShowSavePreview();
  // A modal dialog with a read-only text and Close.
  void ShowText(const QString& title, const char* name, const QString& content, bool fixedWidth);
  void Undo();
  void Redo();
  void ShowDocument();
  void UpdateTitle();
  void AddRecentFile(const QString& path);
  void UpdateRecentMenu();

  CConfigFile m_document;
  QString m_workerProgram;
  CLogChannelView* m_view;
  QMenu* m_recentMenu = nullptr;
  QAction* m_undo = nullptr;
  QAction* m_redo = nullptr;
};
