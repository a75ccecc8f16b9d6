/*
 * Builds the About box in its constructor: a column of labels above a button row. OK closes the
 * dialog, while the other button tries a list of desktop programs and reports when none starts.
 * Widgets belong to the dialog through Qt's parent links, so nothing is deleted by hand.
 */
#include "server_manager/gui/AboutDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "engine/platform/ProcessLauncher.h"

#ifndef ORX_BUILD_VERSION
// Must stay a string literal, because the version label joins it to "Version " at compile time.
#define ORX_BUILD_VERSION "0.0.0"
#endif

namespace {

// System information programs of the common desktops, tried in this order.
constexpr const char* kSystemInfoPrograms[] = {"gnome-system-monitor", "kinfocenter", "hardinfo"};

// The object name does not show on screen; it lets findChild and style sheets address the label.
QLabel* MakeLabel(const QString& text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QString::fromLatin1(name));
  return label;
}

}  // namespace

AboutDialog::AboutDialog(const QString& serverLine, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("About OrxLogServer Manager"));
  auto* layout = new QVBoxLayout(this);
  QLabel* title = MakeLabel(QStringLiteral("OrxLogServer Manager "), "lblTitle", this);
  // font() gives a read-only reference, so a copy is made bold and set back.
  QFont bold = title->font();
  bold.setBold(true);
  title->setFont(bold);
  layout->addWidget(title);
  layout->addWidget(MakeLabel(QStringLiteral("Version " ORX_BUILD_VERSION), "lblVersion", this));
  layout->addWidget(MakeLabel(serverLine, "lblServerVersion", this));
  layout->addWidget(MakeLabel(
      QStringLiteral("Administration interface for the OrxLogServer service."), "lblInfo", this));
  layout->addWidget(MakeLabel(QStringLiteral("Part of OrxLog. Provided as is, without warranty."),
                              "lblLegal", this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // ActionRole keeps this button from emitting accepted or rejected, so a click leaves the dialog
  // open.
  QPushButton* systemInfo =
      buttons->addButton(QStringLiteral("&System Info..."), QDialogButtonBox::ActionRole);
  systemInfo->setObjectName(QStringLiteral("btnSystemInfo"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(systemInfo, &QPushButton::clicked, this, &AboutDialog::StartSystemInfo);
  layout->addWidget(buttons);
}

void AboutDialog::StartSystemInfo() {
  std::string ignored;
  for (const char* program : kSystemInfoPrograms) {
    // A nonzero result is the pid of a started program and ends the search. The message below
    // appears only after all three names failed, and the separate reasons are dropped.
    if (orx::platform::StartProgram(program, {}, ignored) != 0) return;
  }
  QMessageBox::information(this, windowTitle(),
                           QStringLiteral("System Information Is Unavailable At This Time"));
}
