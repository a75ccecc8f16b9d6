#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// "Open Logfile": a log channel directory (with the recent ones) shown as a tree of days, runs
// and files; OK takes the selected file.
class OpenLogDialog : public QDialog {
  Q_OBJECT
 public:
  OpenLogDialog(const QString& path, QWidget* parent);

  // Reduces a file, run or day path to its log channel directory.
  static QString NormaliseDirectory(QString text);
  // The tree label of a day, run or file name ("" when the name fits none).
  static QString Label(const QString& name, qint64 size);

  QString SelectedFile() const { return m_selected; }
  QString Directory() const;
  QTreeWidget* Tree() const { return m_tree; }

  void accept() override;

 private:
  void ChangeDirectory(const QString& text);
  void FillTree();
  void OnCurrentItem(QTreeWidgetItem* item);

  QComboBox* m_directory;
  QTreeWidget* m_tree;
  QLabel* m_path;
  QPushButton* m_ok;
  QString m_selected;
};
