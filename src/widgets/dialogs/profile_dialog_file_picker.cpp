#include "widgets/dialogs/profile_dialog_file_picker.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>

#include <qcoro/qcorosignal.h>

namespace {

class DesktopAvatarFilePicker final : public AvatarFilePickerPort {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QString title) override {
    // A window-modal dialog opened with open(): the window's event loop keeps running.
    QPointer<QFileDialog> dialog =
        new QFileDialog(nullptr, title, QString(), QStringLiteral("Images (*.jpg *.jpeg *.png)"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->open();
    const int result = co_await qCoro(dialog.data(), &QFileDialog::finished);
    if (!dialog) co_return std::nullopt;
    const QStringList files = dialog->selectedFiles();
    dialog->deleteLater();
    if (result != QDialog::Accepted || files.isEmpty()) co_return std::nullopt;
    co_return files.first();
  }
};

}  // namespace

std::unique_ptr<AvatarFilePickerPort> AvatarFilePickerPort::createDefault(WindowRuntime &) {
  return std::make_unique<DesktopAvatarFilePicker>();
}
