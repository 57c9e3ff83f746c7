/*
 * Provides two pickers: the desktop one hands the request to pickExistingFile(), and the fake one
 * replays prepared answers.
 */
#include "core/services/file_picker.h"

#include "core/services/desktop_file_dialog.h"
#include "core/utils/app_exception.h"

namespace {

class DesktopFilePicker final : public FilePickerPort {
 public:
  QCoro::Task<std::optional<QString>> pickFile(QString title, QString filter) override {
    return pickExistingFile(std::move(title), std::move(filter));
  }
};

}  // namespace

std::unique_ptr<FilePickerPort> FilePickerPort::createDefault(WindowRuntime &) {
  return std::make_unique<DesktopFilePicker>();
}

QCoro::Task<std::optional<QString>> FakeFilePicker::pickFile(QString title, QString filter) {
  ++calls;
  titles << title;
  lastFilter = std::move(filter);
  // Thrown before an answer is taken, so the queue stays intact, though the call is already
  // recorded.
  if (!failure.isEmpty()) throw AppException(failure);
  co_return answers.isEmpty() ? nextPath : answers.takeFirst();
}
