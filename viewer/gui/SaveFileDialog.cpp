/*
 * Runs the save dialog as an object, since the static getSaveFileName takes no default suffix, and
 * returns the first selected path.
 */
#include "viewer/gui/SaveFileDialog.h"

#include <QFileDialog>

QString ChooseSaveFile(QWidget* parent, const QString& start, const QString& filter,
                       const QString& defaultSuffix) {
  QFileDialog dialog(parent, {}, start, filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(defaultSuffix);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().constFirst();
}
