/*
 * Shows a file dialog and suspends until it finishes, then turns its result into one path or
 * nothing.
 */
#include "core/services/desktop_file_dialog.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorosignal.h>

QCoro::Task<std::optional<QString>> pickExistingFile(QString title, QString filter) {
  QPointer<QFileDialog> dialog = new QFileDialog(nullptr, title, QString(), filter);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  dialog->open();
  const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
  // The pointer is null if the dialog was destroyed during the wait; its selection can then no
  // longer be read.
  if (!dialog) co_return std::nullopt;
  const QStringList files = dialog->selectedFiles();
  dialog->deleteLater();
  if (result != QDialog::Accepted || files.isEmpty()) co_return std::nullopt;
  co_return files.first();
}
