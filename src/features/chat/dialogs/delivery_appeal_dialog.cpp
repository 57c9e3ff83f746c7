/*
 * Picks the wording for a refused message and runs its appeal through an operation supplied by the
 * caller. appealFailedMessage finds the message in the chat, wraps the provider call as that
 * operation and hands both to showDeliveryAppealDialog. A click on submit runs the operation in a
 * detached coroutine: success closes the panel with "confirm", which becomes the answer true, and
 * failure puts a text in the error box and leaves the dialog open. The provider and the dialog are
 * held weakly across the waits.
 */
#include "features/chat/dialogs/delivery_appeal_dialog.h"

#include <QPointer>
#include <optional>

#include "core/models/cs_chat_send_exception.h"
#include "core/providers/app_locale_provider.h"
#include "core/providers/message_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"

namespace delivery_appeal {

AppealCase appealCase(const MessageFields &message) {
  // The code and kind decide before any text is looked at, so either one is enough even when the
  // failure reason is absent.
  if (message.sendErrorCode == 7290 || message.sendErrorKind == QLatin1String("account_limited"))
    return AppealCase::accountRestriction;
  // The text is lowered before the search, so an entry added to the list must be lower case to
  // match. An absent reason becomes "" and falls through to content review.
  const QString reason = message.failureReason.value_or(QString()).toLower();
  static const QStringList restrictionWords = {
      QStringLiteral("账号已被限制收发"),
      QStringLiteral("cannot send or receive messages"),
      QStringLiteral("can't send or receive messages"),
      QStringLiteral("can\u2019t send or receive messages"),
      QStringLiteral("community guidelines violations"),
  };
  for (const QString &word : restrictionWords)
    if (reason.contains(word)) return AppealCase::accountRestriction;
  return AppealCase::contentReview;
}

QString submitErrorText(const std::exception &failure) {
  QString text;
  // A chat-send refusal carries its own message, so it is told apart by its dynamic type before
  // the general conversion.
  if (auto refusal = dynamic_cast<const CSChatSendException *>(&failure))
    text = refusal->message();
  else
    text = displayText(exceptionText(failure));
  text = text.trimmed();
  if (text.isEmpty()) text = DeliveryAppealDialog::tr("申诉提交失败，请稍后重试");
  return text;
}

}  // namespace delivery_appeal

using delivery_appeal::AppealCase;

// The case and the blocked text are taken once here, so they stay the same however the chat
// changes while the dialog is open.
DeliveryAppealDialog::DeliveryAppealDialog(const Message &message, Submit onSubmit, QObject *parent)
    : QObject(parent),
      _case(delivery_appeal::appealCase(message.fields())),
      _blockedText(message->content.trimmed()),
      _onSubmit(std::move(onSubmit)) {}

QString DeliveryAppealDialog::title() const {
  return accountRestriction() ? tr("提交账号限制申诉") : tr("提交风控申诉");
}

QString DeliveryAppealDialog::explanation() const {
  return accountRestriction() ? tr("当前账号被 TikTok 限制收发私信，可针对这条消息提交人工复核。")
                              : tr("该消息被 TikTok 内容风控拦截，可提交人工复核。");
}

QString DeliveryAppealDialog::note() const {
  return tr("申诉只提交平台复核，不会自动重发消息。审核期间请勿重复发送相同内容，否则可能加重限制。");
}

QString DeliveryAppealDialog::blockedLabel() const { return tr("被拦截的消息"); }
QString DeliveryAppealDialog::cancelLabel() const { return tr("取消"); }

QString DeliveryAppealDialog::submitLabel() const { return _submitting ? tr("提交中…") : tr("提交申诉"); }

// The flag is set before the coroutine starts, so a double click files one appeal.
void DeliveryAppealDialog::submit() {
  if (_submitting) return;
  _submitting = true;
  _error.clear();
  emit stateChanged();
  runDetached(runSubmit(), QStringLiteral("deliveryAppeal"));
}

QCoro::Task<void> DeliveryAppealDialog::runSubmit() {
  QPointer<DeliveryAppealDialog> self(this);
  const Submit operation = _onSubmit;  // kept by the frame: the dialog may go while it runs
  std::optional<QString> failure;
  try {
    if (operation) co_await operation();
  } catch (const std::exception &e) {
    failure = delivery_appeal::submitErrorText(e);
  } catch (...) {
    failure = delivery_appeal::submitErrorText(AppException(QString()));
  }
  if (!self) co_return;  // the window closed meanwhile
  // The submitting flag stays set on success, so further clicks are ignored until the panel has
  // closed.
  if (!failure) {
    emit submitted();
    co_return;
  }
  _submitting = false;
  _error = *failure;
  emit stateChanged();
}

QCoro::Task<bool> showDeliveryAppealDialog(const QObject *context, Message message,
                                           DeliveryAppealDialog::Submit onSubmit) {
  WindowRuntime *runtime = DialogHelper::runtimeOf(context);
  if (!runtime) co_return false;
  DialogHelper &helper = DialogHelper::of(*runtime);
  auto *dialog = new DeliveryAppealDialog(message, std::move(onSubmit));
  if (auto *locale = runtime->find<AppLocaleProvider>())
    QObject::connect(locale, &AppLocaleProvider::localeChanged, dialog, &DeliveryAppealDialog::stateChanged);
  QPointer<DialogHelper> weakHelper(&helper);
  QObject::connect(dialog, &DeliveryAppealDialog::submitted, dialog, [weakHelper, dialog] {
    if (weakHelper) weakHelper->closePanel(dialog, QStringLiteral("confirm"));
  });
  const QString choice = co_await helper.showPanelUntilClosed(
      QStringLiteral("features/chat/dialogs/DeliveryAppealDialog.qml"), dialog, false);
  // The submitted handler closes with "confirm"; any other choice counts as cancelled.
  co_return choice == QLatin1String("confirm");
}

QCoro::Task<bool> appealFailedMessage(const QObject *context, MessageProvider &messages, QString accountId,
                                      QString conversationId, QString messageId) {
  const QString id = messageId.trimmed();
  std::optional<Message> found;
  // The loop does not stop at a match, so with a repeated id the last entry is used.
  for (const Message &m : messages.getMessages(conversationId.trimmed()))
    if (m->id.trimmed() == id) found = m;
  if (!found || !found->canAppeal()) co_return false;
  // The reference is used only before the first wait. The operator may submit much later, so the
  // operation goes through a weak pointer and throws when the provider is gone, which shows as a
  // failed submit.
  QPointer<MessageProvider> provider(&messages);
  // The captures live in the closure, not in the coroutine's frame, so the closure has to outlast
  // the call; the copy held by runSubmit ensures that.
  const DeliveryAppealDialog::Submit submit = [provider, accountId, conversationId, id]() -> QCoro::Task<void> {
    if (!provider) throw AppException(QString());
    co_await provider->submitMessageAppeal(accountId, conversationId, id);
  };
  co_return co_await showDeliveryAppealDialog(context, *found, submit);
}
