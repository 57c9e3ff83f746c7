/*
 * Supplies the desktop avatar picker, which passes the title and a JPEG and PNG filter to the
 * shared file dialog helper and returns its answer.
 */
#include "widgets/dialogs/profile_dialog_file_picker.h"

#include "core/services/desktop_file_dialog.h"

namespace {

class DesktopAvatarFilePicker final : public AvatarFilePickerPort {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QString title) override {
    return pickExistingFile(std::move(title), QStringLiteral("Images (*.jpg *.jpeg *.png)"));
  }
};

}  // namespace

std::unique_ptr<AvatarFilePickerPort> AvatarFilePickerPort::createDefault(WindowRuntime &) {
  return std::make_unique<DesktopAvatarFilePicker>();
}
