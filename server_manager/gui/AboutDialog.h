#pragma once

#include <QDialog>

// The manager's about box: its title and version, the server's version line (empty when no
// server answered), contact and legal lines, OK and "&System Info...".
class AboutDialog : public QDialog {
  Q_OBJECT

 public:
  AboutDialog(const QString& serverLine, QWidget* parent);

 private:
  void StartSystemInfo();
};
