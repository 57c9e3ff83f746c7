#include "features/chat/dialogs/delivery_appeal_dialog.h"

#include <QPointer>
#include <optional>

#include "core/l10n/app_strings.h"
#include "core/models/cs_chat_send_exception.h"
#include "core/providers/message_provider.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/dialog_helper.h"
#include "core/window/window_runtime.h"

namespace delivery_appeal {

AppealCase appealCase(const MessageFields &message) {
  if (message.sendErrorCode == 7290 || message.sendErrorKind == QLatin1String("account_limited"))
    return AppealCase::accountRestriction;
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

QString submitErrorText(const std::exception &failure, bool english) {
  QString text;
  if (auto refusal = dynamic_cast<const CSChatSendException *>(&failure))
    text = refusal->message();
  else
    text = displayText(exceptionText(failure));
  text = text.trimmed();
  if (text.isEmpty())
    text = english ? QStringLiteral("Failed to submit the appeal.") : QStringLiteral("申诉提交失败，请稍后重试");
  return text;
}

}  // namespace delivery_appeal

using delivery_appeal::AppealCase;

DeliveryAppealDialog::DeliveryAppealDialog(const Message &message, Submit onSubmit, bool english, QObject *parent)
    : QObject(parent),
      _case(delivery_appeal::appealCase(*message)),
      _blockedText(message->content.trimmed()),
      _onSubmit(std::move(onSubmit)),
      _english(english) {}

QString DeliveryAppealDialog::pick(const char *zh, const char *en) const {
  return QString::fromUtf8(_english ? en : zh);
}

QString DeliveryAppealDialog::title() const {
  return accountRestriction() ? pick("提交账号限制申诉", "Appeal account restriction")
                              : pick("提交风控申诉", "Submit risk-control appeal");
}

QString DeliveryAppealDialog::explanation() const {
  return accountRestriction()
             ? pick("当前账号被 TikTok 限制收发私信，可针对这条消息提交人工复核。",
                    "The sending account is restricted by TikTok. You can request a manual review for this message.")
             : pick("该消息被 TikTok 内容风控拦截，可提交人工复核。",
                    "This message was blocked by TikTok content review. You can request a manual review.");
}

QString DeliveryAppealDialog::note() const {
  return pick("申诉只提交平台复核，不会自动重发消息。审核期间请勿重复发送相同内容，否则可能加重限制。",
              "An appeal only requests a review and will not resend the message. Do not resend the same content "
              "while it is under review; doing so may worsen restrictions.");
}

QString DeliveryAppealDialog::blockedLabel() const { return pick("被拦截的消息", "Blocked message"); }
QString DeliveryAppealDialog::cancelLabel() const { return pick("取消", "Cancel"); }

QString DeliveryAppealDialog::submitLabel() const {
  return _submitting ? pick("提交中…", "Submitting…") : pick("提交申诉", "Submit appeal");
}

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
  const bool english = _english;
  std::optional<QString> failure;
  try {
    if (operation) co_await operation();
  } catch (const std::exception &e) {
    failure = delivery_appeal::submitErrorText(e, english);
  } catch (...) {
    failure = delivery_appeal::submitErrorText(AppException(QString()), english);
  }
  if (!self) co_return;  // the window closed meanwhile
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
  auto *dialog = new DeliveryAppealDialog(message, std::move(onSubmit), AppStrings::isEnglish(runtime));
  QPointer<DialogHelper> weakHelper(&helper);
  QObject::connect(dialog, &DeliveryAppealDialog::submitted, dialog, [weakHelper, dialog] {
    if (weakHelper) weakHelper->closePanel(dialog, QStringLiteral("confirm"));
  });
  const QString choice = co_await helper.showPanelUntilClosed(
      QStringLiteral("features/chat/dialogs/DeliveryAppealDialog.qml"), dialog, false);
  co_return choice == QLatin1String("confirm");
}

QCoro::Task<bool> appealFailedMessage(const QObject *context, MessageProvider &messages, QString accountId,
                                      QString conversationId, QString messageId) {
  const QString id = messageId.trimmed();
  std::optional<Message> found;
  for (const Message &m : messages.getMessages(conversationId.trimmed()))
    if (m->id.trimmed() == id) found = m;
  if (!found || !found->canAppeal()) co_return false;
  QPointer<MessageProvider> provider(&messages);
  const DeliveryAppealDialog::Submit submit = [provider, accountId, conversationId, id]() -> QCoro::Task<void> {
    if (!provider) throw AppException(QString());
    co_await provider->submitMessageAppeal(accountId, conversationId, id);
  };
  co_return co_await showDeliveryAppealDialog(context, *found, submit);
}
