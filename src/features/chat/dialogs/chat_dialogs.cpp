/*
 * Lets QML open the chat dialogs with plain maps and script functions. Each show method converts
 * its arguments into the dialog's own types, starts a detached coroutine and returns at once. For
 * the permission and appeal dialogs, a helper coroutine waits for the dialog to end and then calls
 * the script back, provided the window runtime still exists.
 */
#include "features/chat/dialogs/chat_dialogs.h"

#include "core/json/json.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/crash_hook.h"
#include "core/window/window_runtime.h"
#include "features/chat/dialogs/conversation_report_dialog.h"
#include "features/chat/dialogs/delivery_appeal_dialog.h"
#include "features/chat/dialogs/dm_permission_dialog.h"

namespace {

// Calls a script function if there is one; a value that is not callable is skipped, so callers may
// leave a callback out. QJSValue::call() hands a script exception back as an error value instead
// of throwing, so it is reported here or it would vanish.
void callBack(QJSValue fn, const QJSValueList &args = {}) {
  if (!fn.isCallable()) return;
  const QJSValue result = fn.call(args);
  if (result.isError()) crash::report(QStringLiteral("FrameworkError"), result.toString());
}

// The parameters are taken by value because the coroutine outlives the call that started it.
QCoro::Task<void> permissionThenCallBack(QPointer<WindowRuntime> runtime, DMPermissionResult result,
                                         QJSValue closed) {
  if (!runtime) co_return;
  co_await showDMPermissionBlockedDialog(runtime.data(), std::move(result));
  // The window may have closed while the dialog was awaited, so the guarded pointer is tested
  // again.
  if (runtime) callBack(closed);
}

QCoro::Task<void> appealThenCallBack(QPointer<WindowRuntime> runtime, Message message, QJSValue submit,
                                     QJSValue answered) {
  if (!runtime) co_return;
  const DeliveryAppealDialog::Submit operation = [submit]() -> QCoro::Task<void> {
    if (!submit.isCallable()) co_return;
    const QJSValue outcome = QJSValue(submit).call();
    // A script error becomes a C++ exception carrying its message, which is how the dialog's
    // operation signals a failed submission.
    if (outcome.isError()) throw AppException(outcome.property(QStringLiteral("message")).toString());
  };
  const bool filed = co_await showDeliveryAppealDialog(runtime.data(), message, operation);
  // The script learns through one boolean whether the appeal was filed.
  if (runtime) callBack(answered, {QJSValue(filed)});
}

}  // namespace

ChatDialogs::ChatDialogs(WindowRuntime *runtime, QObject *parent) : QObject(parent), _runtime(runtime) {}

ChatDialogs *ChatDialogs::create(QQmlEngine *qmlEngine, QJSEngine *) {
  auto *dialogs = new ChatDialogs(WindowRuntime::fromEngine(qmlEngine));
  // The object has no parent, so its lifetime is handed to the engine.
  QJSEngine::setObjectOwnership(dialogs, QJSEngine::JavaScriptOwnership);
  return dialogs;
}

void ChatDialogs::showDMPermissionBlocked(const QVariantMap &result, const QJSValue &closed) {
  // The map goes through JSON so that the model's own parser reads it; anything that is not an
  // object gives a default result.
  const json::value form = json::fromVariant(QVariant(result));
  const DMPermissionResult parsed = form.is_object() ? DMPermissionResult::fromJson(form.get_object())
                                                     : DMPermissionResult{};
  runDetached(permissionThenCallBack(_runtime, parsed, closed), QStringLiteral("dmPermissionDialog"));
}

void ChatDialogs::showDeliveryAppeal(const QVariantMap &message, const QJSValue &submit, const QJSValue &answered) {
  // Builds just enough of a message for the dialog. Sender and status are fixed to an own, failed
  // message, and missing keys read as an empty text or 0.
  MessageFields f;
  f.isMe = true;
  f.status = MessageStatus::failed;
  f.content = message.value(QStringLiteral("content")).toString();
  const QVariant reason = message.value(QStringLiteral("failureReason"));
  // A missing or null reason leaves the field at its default instead of storing an empty text.
  if (reason.isValid() && !reason.isNull()) f.failureReason = reason.toString();
  f.sendErrorCode = message.value(QStringLiteral("sendErrorCode")).toLongLong();
  f.sendErrorKind = message.value(QStringLiteral("sendErrorKind")).toString();
  runDetached(appealThenCallBack(_runtime, Message(std::move(f)), submit, answered),
              QStringLiteral("deliveryAppealDialog"));
}

void ChatDialogs::showConversationReport(const QVariantMap &context, const QString &handle,
                                         const QString &displayName) {
  if (!_runtime) return;
  // The dialog expects an asynchronous loader, but the context is already at hand, so the loader
  // just returns it. It captures a copy because it can run after this method has returned.
  const ConversationReportDialog::Loader loader = [context]() -> QCoro::Task<QVariantMap> {
    QVariantMap copy = context;
    co_return copy;
  };
  runDetached(showConversationReportDialog(_runtime.data(), loader, handle, displayName),
              QStringLiteral("conversationReportDialog"));
}
