#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QVariantMap>

class WindowRuntime;

// The chat dialogs for QML: the DM-permission explanation from a check result's backend
// form, and the appeal dialog for a message given by its fields (its submit calls back
// into QML). One instance per window engine.
class ChatDialogs : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit ChatDialogs(WindowRuntime *runtime, QObject *parent = nullptr);
  static ChatDialogs *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // `result` in the backend's form ("reason", "follow_status", "banned", ...); `closed()`
  // runs once the operator closed the dialog.
  Q_INVOKABLE void showDMPermissionBlocked(const QVariantMap &result, const QJSValue &closed = QJSValue());
  // `message`: "content", "failureReason", "sendErrorCode", "sendErrorKind". `submit()`
  // files the appeal: it fails by throwing (its message goes to the error box).
  // `answered(bool)`: true once submitted, false when cancelled.
  // The report dialog over a context given at once (the screenshot previews; the chat pane
  // asks the backend for its context).
  Q_INVOKABLE void showConversationReport(const QVariantMap &context, const QString &handle,
                                          const QString &displayName);
  Q_INVOKABLE void showDeliveryAppeal(const QVariantMap &message, const QJSValue &submit,
                                      const QJSValue &answered = QJSValue());

 private:
  QPointer<WindowRuntime> _runtime;
};
