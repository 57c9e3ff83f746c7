/*
 * Lets the operator choose one picture through Qt's file dialog, as a coroutine that finishes when
 * the dialog does. A second implementation answers from preset values and counts its calls.
 */
#include "widgets/account_profile_edit_dialog/account_avatar_picker.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorosignal.h>

#include "core/utils/app_exception.h"

namespace {

class DesktopAccountAvatarPicker final : public AccountAvatarPickerPort {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QString title) override {
    // Opened with open(): the window's event loop keeps running while it shows.
    QPointer<QFileDialog> dialog =
        new QFileDialog(nullptr, title, QString(), QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    // The guarded pointer turns null if the dialog is destroyed, so it is tested before the
    // selection is read.
    if (!dialog) co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    // The dialog has no parent to free it. Deferred deletion lets the signal that resumed this
    // coroutine finish first, and the selection has been copied by then.
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty()) co_return std::nullopt;
    co_return files.first();
  }
};

}  // namespace

std::unique_ptr<AccountAvatarPickerPort> AccountAvatarPickerPort::createDefault(WindowRuntime &) {
  return std::make_unique<DesktopAccountAvatarPicker>();
}

QCoro::Task<std::optional<QString>> FakeAccountAvatarPicker::pickImage(QString) {
  ++calls;
  // Thrown inside a coroutine, the exception reaches the caller at its co_await, as a real
  // picker's failure would.
  if (!failure.isEmpty()) throw AppException(failure);
  co_return nextPath;
}
