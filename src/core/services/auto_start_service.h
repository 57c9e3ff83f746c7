#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/utils/app_exception.h"

class WindowRuntime;

// Start with the desktop session. The application does not write the start-up list itself:
// it asks the host over the channel "ravovod/auto_start", which only the primary window has.
// On Linux the host's side keeps one XDG autostart entry
// (~/.config/autostart/ravovod-chat.desktop) whose Exec line is the launch command: the
// program's full path in double quotes, a blank, "--auto-launch".
//
// Channel methods (names compared exactly):
//   isEnabled            → bool: the entry is there with exactly this program's command
//                          (letters compared without case, blanks around it ignored);
//                          error registry_read_failed
//   setEnabled {enabled} → bool: the state read back after writing or deleting the entry;
//                          errors invalid_args ("Arguments must be a map with an enabled
//                          field.", "enabled field is required for setEnabled.", "enabled
//                          field must be a boolean value."), registry_write_failed
//   any other name       → not implemented
// In a child or player window the channel does not exist and every call fails with the
// missing-implementation failure; the settings keep their cached value.

// A failure answered by the host: the code and its English message.
class PlatformException : public AppException {
 public:
  PlatformException(QString code, QString message)
      : AppException(QStringLiteral("PlatformException(%1, %2)").arg(code, message)),
        _code(std::move(code)),
        _text(std::move(message)) {}
  const QString &code() const { return _code; }
  const QString &text() const { return _text; }

 private:
  QString _code;
  QString _text;
};

// The host's side of the channel: answers every call exactly once.
class AutoStartChannel {
 public:
  static constexpr const char *kName = "ravovod/auto_start";
  struct Answer {
    enum class Kind { success, error, notImplemented } kind = Kind::success;
    bool value = false;
    QString code;
    QString message;
  };

  // `entryPath` the autostart file, `executable` the running program's full path (empty
  // when it cannot be read).
  AutoStartChannel(QString entryPath, QString executable);

  Answer handle(const QString &method, const QVariant &argument) const;

  // "\"<path>\" --auto-launch", or empty when the path is empty.
  static QString launchCommand(const QString &executable);
  // The Exec value of a desktop entry, its quoting kept; empty when the entry has none or
  // is switched off (Hidden=true, X-GNOME-Autostart-enabled=false).
  static QString execOf(const QString &entryText);
  const QString &entryPath() const { return _path; }

 private:
  // True when read; `error` the reason otherwise.
  bool readEnabled(bool &enabled, QString &error) const;
  bool apply(bool enabled, bool &applied, QString &error) const;

  QString _path;
  QString _executable;
};

class AutoStartService : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  // Whether start-up launch is on. Throws when the host cannot tell or has no channel here.
  virtual QCoro::Task<bool> isEnabled() = 0;
  // Applies the value; answers the state now in force. Throws on failure.
  virtual QCoro::Task<bool> setEnabled(bool enabled) = 0;

  static std::unique_ptr<AutoStartService> createDefault(WindowRuntime &runtime);
};

// The application's side: calls the channel when this window has it.
class XdgAutoStartService final : public AutoStartService {
  Q_OBJECT
 public:
  // `entryPath` empty: the user's autostart folder. `available` false: the window has no
  // channel (every call fails as in a window that is not the primary one).
  XdgAutoStartService(QString entryPath, QString executable, bool available, QObject *parent = nullptr);
  static QString defaultEntryPath();

  QCoro::Task<bool> isEnabled() override;
  QCoro::Task<bool> setEnabled(bool enabled) override;
  QString entryPath() const { return _channel.entryPath(); }

 private:
  bool call(const QString &method, const QVariant &argument) const;

  AutoStartChannel _channel;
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
