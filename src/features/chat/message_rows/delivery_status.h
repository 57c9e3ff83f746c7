#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

#include "core/models/message.h"

// The delivery status line of an own message: which icon, which tooltip and accessibility
// text, and which of the verify / resend / appeal controls a failed message offers. Pure
// rules; the row draws them (DeliveryStatusLine.qml) and only calls the chat pane's callbacks.
namespace delivery_status {

// A stored failure reason as shown now: "{{n}}" placeholders become the appeal word, and the
// few reasons the chat core stores in Chinese are said in the current language.
QString localizeFailureReason(const QString &stored);

// The reason a failed row shows: the localised stored reason with the send error's "[code] "
// in front (once), or the default text (without a code) when no reason was stored.
QString resolveFailureReason(const QString &stored, qint64 sendErrorCode);

// The tooltip over the status icon (a failed row shows its reason).
QString tooltip(MessageStatus status, const QString &failureReason, qint64 sendErrorCode);

// What assistive technology reads for the icon; empty for a message still being sent.
QString accessibleLabel(MessageStatus status, const QString &failureReason, qint64 sendErrorCode);

// The controls beside a failed row's icon, each only when the chat pane handed the row its
// callback; the appeal button gives way to the "under review" pill once an appeal was filed.
struct FailedControls {
  bool verify = false;
  bool resend = false;
  bool appealPill = false;
  bool appeal = false;
  bool operator==(const FailedControls &) const = default;
};
FailedControls failedControls(MessageStatus status, const QString &appealStatus, bool canAppeal, bool hasVerify,
                              bool hasResend, bool hasAppeal);

}  // namespace delivery_status

// The rules above for QML, with the status by its name ("sending", "failed", ...). The texts
// come in the current language; `language` is not read: QML passes Qt.uiLanguage so that its
// bindings are evaluated again when the language changes. The send error code is the row's
// (an int in QML), and the controls come as flags, so the line's bindings compile.
class DeliveryStatusRules : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  // The failed row's controls (failedControls), one flag each.
  enum Control { Verify = 1, Resend = 2, AppealPill = 4, Appeal = 8 };
  Q_ENUM(Control)

  explicit DeliveryStatusRules(QObject *parent = nullptr) : QObject(parent) {}

  Q_INVOKABLE QString tooltip(const QString &status, const QString &failureReason, int sendErrorCode,
                              const QString &language) const;
  Q_INVOKABLE QString accessibleLabel(const QString &status, const QString &failureReason, int sendErrorCode,
                                      const QString &language) const;
  // The Control flags of the controls a failed row shows.
  Q_INVOKABLE int failedControls(const QString &status, const QString &appealStatus, bool canAppeal, bool hasVerify,
                                 bool hasResend, bool hasAppeal) const;
  // Whether the flags `controls` hold `control`.
  Q_INVOKABLE bool shows(int controls, int control) const { return (controls & control) != 0; }
};
