#pragma once

#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// The platform's file picker as the profile dialog uses it: one local image file (jpg,
// jpeg, png) or nothing when the operator cancels. One per window; tests install a fake.
class AvatarFilePickerPort {
 public:
  virtual ~AvatarFilePickerPort() = default;
  // Completes with the chosen file's local path, or nothing on cancel.
  virtual QCoro::Task<std::optional<QString>> pickImage(QString title) = 0;

  // The desktop's own file dialog, opened without blocking the window's event loop.
  static std::unique_ptr<AvatarFilePickerPort> createDefault(WindowRuntime &runtime);
};
