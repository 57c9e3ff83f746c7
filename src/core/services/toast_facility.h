#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// The desktop's toast notifications, as the toast service (NotificationService) uses them:
// initialise with the application's identity and a callback for activations, show one toast
// under a numeric id (showing an id again replaces that toast), cancel one, and the details
// of the activation that launched the process. One per window
// (runtime.service<ToastFacility>()).
//
// Linux: DBusToastFacility (org.freedesktop.Notifications on the session bus). Windows: the
// toast facility with an application identity and activator (identity below) is not built
// yet; createDefault gives the D-Bus facility, which without a session bus shows nothing.
struct ToastIdentity {
  QString appName;
  QString appUserModelId;
  QString activatorGuid;
  QString iconPath;  // empty: none
};

// What one toast shows. Every text is plain text; a facility whose desktop reads markup
// escapes it.
struct ToastContent {
  quint32 id = 0;
  QString title;
  QString body;
  QString accountLine;  // the third line; empty: none
  QString soundEvent;   // a Windows sound event name ("ms-winsoundevent:Notification.IM")
  QString soundName;    // the same sound in the freedesktop sound theme ("message"); empty: the default
  bool silent = false;
  std::optional<QString> payload;  // the launch argument; none: a tap does nothing
  QString groupKey;                // empty: not grouped
  qint64 badgeCount = 0;
};

struct ToastActivation {
  quint32 id = 0;
  QString actionId;
  QString payload;
};

class ToastFacility {
 public:
  virtual ~ToastFacility() = default;
  // Fails when the facility cannot be set up; may be called again after a failure.
  virtual QCoro::Task<void> initialize(ToastIdentity identity,
                                       std::function<void(const ToastActivation &)> onActivation) = 0;
  virtual QCoro::Task<void> show(ToastContent toast) = 0;
  virtual QCoro::Task<void> cancel(quint32 id) = 0;
  // show and cancel done at once as far as nothing has to be waited for: nothing when the
  // call is over (a failure is thrown here, as the task would throw it), else what is left as
  // a task. A facility that answers at once then makes no task per toast; by default the
  // task of show or cancel.
  virtual std::optional<QCoro::Task<void>> startShow(ToastContent &&toast) { return show(std::move(toast)); }
  virtual std::optional<QCoro::Task<void>> startCancel(quint32 id) { return cancel(id); }
  // The activation that started the process, when a toast did.
  virtual std::optional<ToastActivation> launchActivation() = 0;

  static std::unique_ptr<ToastFacility> createDefault(WindowRuntime &runtime);
};

// Records every call and shows nothing; a test may make any call fail, and may activate a
// shown toast as the desktop would.
class RecordingToastFacility final : public ToastFacility {
 public:
  QCoro::Task<void> initialize(ToastIdentity identity,
                               std::function<void(const ToastActivation &)> onActivation) override;
  QCoro::Task<void> show(ToastContent toast) override;
  QCoro::Task<void> cancel(quint32 id) override;
  std::optional<QCoro::Task<void>> startShow(ToastContent &&toast) override;
  std::optional<QCoro::Task<void>> startCancel(quint32 id) override;
  std::optional<ToastActivation> launchActivation() override { return launch; }

  // The tap on the toast `id` with the payload it was shown with (nothing when none).
  void activate(quint32 id, const QString &actionId = QStringLiteral("default"));

  QList<ToastContent> shown;
  QList<quint32> cancelled;
  int initializeCalls = 0;
  std::optional<ToastIdentity> identity;
  std::optional<ToastActivation> launch;
  bool failInitialize = false;
  bool failShow = false;
  bool failCancel = false;

 private:
  std::function<void(const ToastActivation &)> _onActivation;
};
