#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

// Answers the modal dialogs a command opens while the test waits for it: message boxes are
// recorded (title and text) and closed with their default button; input dialogs get the next of
// the given texts and OK (Cancel when none is left); file dialogs are recorded ("file|" folder
// "|" default suffix) and get the next text as the chosen file's name, or Cancel.
class ModalAnswerer : public QObject {
 public:
  explicit ModalAnswerer(QStringList inputs = {}) : m_inputs(std::move(inputs)) {
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswerer::Answer);
    m_timer.start(10);
  }

  QStringList messages;    // "title|text" per message box
  QStringList inputKinds;  // "list", "combo" or "text" per input dialog

 private:
  void Answer() {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      messages << box->windowTitle() + QLatin1Char('|') + box->text();
      QAbstractButton* button = box->defaultButton();
      if (button == nullptr && !box->buttons().isEmpty()) button = box->buttons().constFirst();
      button->click();
    } else if (auto* files = qobject_cast<QFileDialog*>(modal)) {
      messages << QStringLiteral("file|") + files->directory().absolutePath() + QLatin1Char('|') +
                      files->defaultSuffix();
      if (m_inputs.isEmpty()) {
        files->reject();
      } else {
        // Typed as a user would: the dialog adds its default suffix to what is typed.
        files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(m_inputs.takeFirst());
        QMetaObject::invokeMethod(files, "accept");
      }
    } else if (auto* input = qobject_cast<QInputDialog*>(modal)) {
      inputKinds << (input->comboBoxItems().isEmpty() ? QStringLiteral("text")
                     : input->testOption(QInputDialog::UseListViewForComboBoxItems)
                         ? QStringLiteral("list")
                         : QStringLiteral("combo"));
      if (m_inputs.isEmpty()) {
        input->reject();
      } else {
        input->setTextValue(m_inputs.takeFirst());
        input->accept();
      }
    }
  }

  QStringList m_inputs;
  QTimer m_timer;
};
