/*
 * Gets the picture for an avatar through the desktop's file dialog, or answers from prepared
 * values in tests.
 */
#include "features/accounts/account_profile_edit_dialog/account_avatar_picker.h"

#include "core/services/desktop_file_dialog.h"

#include "core/utils/app_exception.h"

namespace {

class DesktopAccountAvatarPicker final : public AccountAvatarPickerPort {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QString title) override {
    return pickExistingFile(std::move(title), QStringLiteral("Images (*.jpg *.jpeg *.png *.webp)"));
  }
};

}  // namespace

std::unique_ptr<AccountAvatarPickerPort> AccountAvatarPickerPort::createDefault(WindowRuntime &) {
  return std::make_unique<DesktopAccountAvatarPicker>();
}

QCoro::Task<std::optional<QString>> FakeAccountAvatarPicker::pickImage(QString) {
  ++calls;
  // The call is already counted here, and the exception is kept in the task: the caller meets it
  // at co_await.
  if (!failure.isEmpty()) throw AppException(failure);
  co_return nextPath;
}
