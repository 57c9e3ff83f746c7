#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// The file picker of the account profile editor: one local picture (jpg, jpeg, png, webp)
// or nothing when the operator cancels. One per window; tests install a fake.
class AccountAvatarPickerPort {
 public:
  virtual ~AccountAvatarPickerPort() = default;
  // The chosen file's local path, or nothing on cancel. Throws AppException when the
  // picker cannot be shown.
  virtual QCoro::Task<std::optional<QString>> pickImage(QString title) = 0;

  // The desktop's own file dialog, opened without blocking the window's event loop.
  static std::unique_ptr<AccountAvatarPickerPort> createDefault(WindowRuntime &runtime);
};

// Answers with a prepared path (or nothing, or a failure) and counts the calls.
class FakeAccountAvatarPicker final : public AccountAvatarPickerPort {
 public:
  QCoro::Task<std::optional<QString>> pickImage(QString title) override;

  std::optional<QString> nextPath;
  QString failure;  // non-empty: the picker fails with this text
  int calls = 0;
};
