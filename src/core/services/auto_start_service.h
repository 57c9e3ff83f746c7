#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// Start with the operating system. Only the primary window answers; in other windows every
// call fails (the caller falls back to its cached value).
class AutoStartService : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Whether start-up launch is on. Throws AppException when the host cannot tell.
  virtual QCoro::Task<bool> isEnabled() = 0;
  // Applies the value; answers the state now in force. Throws AppException on failure.
  virtual QCoro::Task<bool> setEnabled(bool enabled) = 0;

  static std::unique_ptr<AutoStartService> createDefault(WindowRuntime &runtime);
};

// Linux: an XDG autostart entry (~/.config/autostart/ravovod-chat.desktop).
class XdgAutoStartService final : public AutoStartService {
  Q_OBJECT
 public:
  // `entryPath` empty: the user's autostart folder. `available` false: every call fails
  // as in a window that is not the primary one.
  XdgAutoStartService(QString entryPath, QString executable, bool available, QObject *parent = nullptr);
  static QString defaultEntryPath();

  QCoro::Task<bool> isEnabled() override;
  QCoro::Task<bool> setEnabled(bool enabled) override;
  QString entryPath() const { return _path; }

 private:
  bool readEnabled() const;
  void requireAvailable() const;

  QString _path;
  QString _executable;
  bool _available;
};

// A recording fake for tests.
class RecordingAutoStartService final : public AutoStartService {
  Q_OBJECT
 public:
  using AutoStartService::AutoStartService;
  bool state = false;
  // The host applies this value instead of the requested one (a refusal), when set.
  std::optional<bool> appliedOverride;
  QString readError;   // isEnabled fails with it when not empty
  QString writeError;  // setEnabled fails with it when not empty
  QList<bool> setCalls;
  int isEnabledCalls = 0;

  QCoro::Task<bool> isEnabled() override;
  QCoro::Task<bool> setEnabled(bool enabled) override;
};
