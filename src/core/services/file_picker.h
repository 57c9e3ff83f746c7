#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// The desktop's file picker, one per window: the screens that take a local file (a picture
// or a voice file for the chat, an avatar) ask it here; tests install a FakeFilePicker.
class FilePickerPort {
 public:
  virtual ~FilePickerPort() = default;
  // The chosen file's local path, or nothing when the operator cancels. `filter` is a Qt
  // name filter ("Images (*.png *.jpg)"). Throws AppException when no picker can be shown.
  virtual QCoro::Task<std::optional<QString>> pickFile(QString title, QString filter) = 0;

  // The platform's own dialog (or Qt's), opened without blocking the window's event loop.
  static std::unique_ptr<FilePickerPort> createDefault(WindowRuntime &runtime);
};

// Answers with the next queued answer, else with a prepared path (nothing = cancelled), or
// fails; records what it was asked.
class FakeFilePicker final : public FilePickerPort {
 public:
  QCoro::Task<std::optional<QString>> pickFile(QString title, QString filter) override;

  QList<std::optional<QString>> answers;
  std::optional<QString> nextPath;
  QString failure;  // non-empty: the picker fails with this text
  int calls = 0;
  QStringList titles;
  QString lastFilter;
};
