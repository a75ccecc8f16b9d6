/*
 * Lets the user pick a log file from a tree built by scanning one directory. Typed, chosen,
 * browsed and initial paths all go through ChangeDirectory, which reduces them to a log channel
 * directory, puts that first in the combo box and refills the tree. The tree items carry path and
 * kind as data roles; OnCurrentItem reads these to show the path and to enable OK for files only.
 * Accepting stores the directory list and the selected path.
 */
#include "viewer/gui/OpenLogDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "engine/store/RunNavigation.h"
#include "viewer/gui/LevelImages.h"
#include "viewer/gui/LogBookSettings.h"

namespace {

constexpr int kRecentDirectories = 10;
// Both roles sit on column 0. Each item has a path; the root has no file flag, which reads as
// false.
constexpr int kPathRole = Qt::UserRole;
constexpr int kIsFileRole = Qt::UserRole + 1;

}  // namespace

OpenLogDialog::OpenLogDialog(const QString& path, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Open Logfile"));
  setObjectName(QStringLiteral("OpenLogDialog"));
  m_directory = new QComboBox;
  m_directory->setObjectName(QStringLiteral("directory"));
  m_directory->setEditable(true);
  // The combo box must not insert typed text itself: ChangeDirectory does that, with the reduced
  // path and without duplicates.
  m_directory->setInsertPolicy(QComboBox::NoInsert);
  for (int i = 0; i < kRecentDirectories; ++i) {
    const QString recent =
        LogBookSettings::Text(("LastLogChannelDir_" + std::to_string(i)).c_str());
    if (!recent.isEmpty()) m_directory->addItem(recent);
  }
  auto* browse = new QPushButton(style()->standardIcon(QStyle::SP_DirOpenIcon), {});
  browse->setToolTip(QStringLiteral("Choose a log channel directory"));
  m_tree = new QTreeWidget;
  m_tree->setHeaderHidden(true);
  m_path = new QLabel;
  m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_path->setObjectName(QStringLiteral("path"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  m_ok = buttons->button(QDialogButtonBox::Ok);
  auto* directoryGroup = new QGroupBox(QStringLiteral("LogChannel Directory"));
  auto* directoryRow = new QHBoxLayout(directoryGroup);
  directoryRow->addWidget(m_directory, 1);
  directoryRow->addWidget(browse);
  auto* filesGroup = new QGroupBox(QStringLiteral("Logfiles"));
  auto* filesLayout = new QVBoxLayout(filesGroup);
  filesLayout->addWidget(m_tree, 1);
  filesLayout->addWidget(m_path);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(directoryGroup);
  layout->addWidget(filesGroup, 1);
  layout->addWidget(buttons);
  resize(620, 520);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(m_directory, &QComboBox::textActivated, this, &OpenLogDialog::ChangeDirectory);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getExistingDirectory(this, {}, Directory());
    // A cancelled choice comes back empty; the current directory is then scanned again.
    ChangeDirectory(chosen.isEmpty() ? Directory() : chosen);
  });
  connect(m_tree, &QTreeWidget::currentItemChanged, this, &OpenLogDialog::OnCurrentItem);
  connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this] {
    // A double click on a day or run must not close the dialog; OK is enabled only while a file is
    // current.
    if (m_ok->isEnabled()) accept();
  });
  // This comes last because it needs the widgets and the connections: selecting the newest file
  // reaches OnCurrentItem, which enables OK and shows the path.
  ChangeDirectory(path);
}

// Strips file, run and day from the end, in that order, since each cut brings the next name into
// the last 18 characters. "/logs/LOG_2024_03_05/RUN20240305101112/20240305101112.klf" loses its 18
// character file name, then "RUN20240305101112/", then "LOG_2024_03_05/", leaving "/logs/". A path
// with none of these endings is returned unchanged.
QString OpenLogDialog::NormaliseDirectory(QString text) {
  if (text.size() >= 20 && text.endsWith(QLatin1String(".klf"))) text.truncate(text.size() - 18);
  const auto cutAt = [&text](const QLatin1String& mark, qsizetype minimum) {
    if (text.size() < minimum) return;
    // Only the last 18 characters are searched, enough for a run name of 17 and a slash, so a mark
    // further up the path is left alone. The minimum sizes keep start from going negative, which
    // indexOf would count from the end.
    const qsizetype start = text.size() - 18;
    const qsizetype found = text.indexOf(mark, start);
    if (found >= 0) text.truncate(found);
  };
  cutAt(QLatin1String("RUN"), 19);
  cutAt(QLatin1String("LOG_"), 18);
  return text;
}

// Tells the kinds apart by prefix or suffix and exact length, then picks the digits by position:
// "LOG_2024_03_05" gives "05.03.2024" and "RUN20240305101112" gives "RUN 10:11:12".
QString OpenLogDialog::Label(const QString& name, qint64 size) {
  if (name.startsWith(QLatin1String("LOG_")) && name.size() == 14) {
    return QStringLiteral("%1.%2.%3").arg(name.mid(12, 2), name.mid(9, 2), name.mid(4, 4));
  }
  if (name.startsWith(QLatin1String("RUN")) && name.size() == 17) {
    return QStringLiteral("RUN %1:%2:%3").arg(name.mid(11, 2), name.mid(13, 2), name.mid(15, 2));
  }
  if (name.size() == 18 && name.endsWith(QLatin1String(".klf"))) {
    // The six strings fill %1 to %6 in one call, which leaves %7 for the size. Whole kilobytes are
    // shown, rounded down: 2047 bytes give 1 KB.
    return QStringLiteral("BEGIN   %1.%2.%3   %4:%5:%6   (%7 KB)")
        .arg(name.mid(6, 2), name.mid(4, 2), name.left(4), name.mid(8, 2), name.mid(10, 2),
             name.mid(12, 2))
        .arg(size / 1024);
  }
  // A name of any other shape is its own label.
  return name;
}

QString OpenLogDialog::Directory() const {
  return m_directory->currentText();
}

// The directories are stored only here, so Cancel leaves the settings as they were. Entries after
// the tenth are not kept.
void OpenLogDialog::accept() {
  for (int i = 0; i < kRecentDirectories && i < m_directory->count(); ++i) {
    LogBookSettings::SetText(("LastLogChannelDir_" + std::to_string(i)).c_str(),
                             m_directory->itemText(i));
  }
  if (QTreeWidgetItem* item = m_tree->currentItem())
    m_selected = item->data(0, kPathRole).toString();
  QDialog::accept();
}

void OpenLogDialog::ChangeDirectory(const QString& text) {
  const QString directory = NormaliseDirectory(text);
  const int existing = m_directory->findText(directory);
  // Removing the old entry before inserting moves a known directory to the front instead of
  // listing it twice. The removal can change the current text, so index 0 is set before FillTree
  // reads Directory().
  if (existing >= 0) m_directory->removeItem(existing);
  m_directory->insertItem(0, directory);
  m_directory->setCurrentIndex(0);
  m_tree->setFocus();
  FillTree();
}

void OpenLogDialog::FillTree() {
  m_tree->clear();
  m_ok->setEnabled(false);
  // The store lives only for this call. Its entries are used by address while the tree is built,
  // and the items keep copies of the strings.
  CCLogFileDirectoryStore store(QDir::cleanPath(Directory()).toStdString());
  store.ScanRuns(KlfFilePattern());
  const CCDirEntry* newestFile = NewestFile(store);
  auto* root = new QTreeWidgetItem(m_tree, {Directory()});
  root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  root->setData(0, kPathRole, Directory());
  QTreeWidgetItem* newest = nullptr;
  // The lambda is handed itself as self so that it can recurse through days, runs and files. An
  // item is created under its parent, which owns it.
  const auto add = [&](auto& self, QTreeWidgetItem* parent, CCDirEntry& entry) -> void {
    const QString name = QString::fromStdString(entry.Name());
    auto* item = new QTreeWidgetItem(parent, {Label(name, entry.Size())});
    const bool isFile = entry.GetKind() == CCDirEntry::kFile;
    item->setIcon(0,
                  isFile ? LevelImages::ProgramIcon() : style()->standardIcon(QStyle::SP_DirIcon));
    item->setData(0, kPathRole, QString::fromStdString(entry.FullPath()));
    item->setData(0, kIsFileRole, isFile);
    // Compared by address, as newestFile points into this same store; when it is null, no entry
    // matches and newest stays null.
    if (&entry == newestFile) newest = item;
    for (const auto& child : entry.Children()) self(self, item, *child);
  };
  for (const auto& day : store.Children()) add(add, root, *day);
  if (newest != nullptr) {
    m_tree->setCurrentItem(newest);
    // Scrolling also opens the branches above the item, so only the case without a newest file has
    // to expand the root itself.
    m_tree->scrollToItem(newest);
  } else {
    root->setExpanded(true);
  }
}

void OpenLogDialog::OnCurrentItem(QTreeWidgetItem* item) {
  m_path->setText(item != nullptr ? item->data(0, kPathRole).toString() : QString());
  m_ok->setEnabled(item != nullptr && item->data(0, kIsFileRole).toBool());
}
