#include "features/chat/message_rows/delivery_status.h"

#include "core/l10n/text_choice.h"

#include <QRegularExpression>

namespace delivery_status {
namespace {

using l10n::choose;

const char *const kDefaultReasonZh = "消息发送失败，请检查私信连接后手动重发";
const char *const kDefaultReasonEn = "Message failed to send. Check the DM connection and resend manually.";

QString englishOfStoredReason(const QString &text) {
  static const QList<std::pair<QString, QString>> table = {
      {QStringLiteral("当前会话尚未同步出可用的会话短 ID，请稍后重试"),
       QStringLiteral("The current conversation short ID is not synced yet. Please try again shortly.")},
      {QStringLiteral("该会话用户已被注销，暂不可发送消息"),
       QStringLiteral("This conversation user has been deactivated and cannot receive direct messages right now.")},
      {QString::fromUtf8(kDefaultReasonZh), QString::fromUtf8(kDefaultReasonEn)},
  };
  for (const auto &[zh, en] : table)
    if (text == zh) return en;
  return text;
}

}  // namespace

QString localizeFailureReason(const QString &stored, bool english) {
  if (stored.isEmpty()) return stored;
  static const QRegularExpression placeholder(QStringLiteral("\\{\\{[0-9]+\\}\\}"));
  QString text = stored;
  text.replace(placeholder, choose(english, "申诉", "Appeal"));
  return english ? englishOfStoredReason(text) : text;
}

QString resolveFailureReason(const QString &stored, qint64 sendErrorCode, bool english) {
  const QString reason = localizeFailureReason(stored.trimmed(), english);
  if (reason.isEmpty()) return choose(english, kDefaultReasonZh, kDefaultReasonEn);
  if (sendErrorCode <= 0) return reason;
  const QString prefix = QLatin1Char('[') + QString::number(sendErrorCode) + QStringLiteral("] ");
  return reason.startsWith(prefix) ? reason : prefix + reason;
}

QString tooltip(MessageStatus status, const QString &failureReason, qint64 sendErrorCode, bool english) {
  switch (status) {
    case MessageStatus::sending:
      return choose(english, "正在发送", "Sending");
    case MessageStatus::sent:
      return choose(english, "已发送", "Sent");
    case MessageStatus::delivered:
      return choose(english, "已送达", "Delivered");
    case MessageStatus::read:
      return choose(english, "对方已读", "Read by recipient");
    case MessageStatus::failed:
      return resolveFailureReason(failureReason, sendErrorCode, english);
    case MessageStatus::pending:
      return choose(english, "已提交，等待确认", "Submitted, waiting for confirmation");
    case MessageStatus::unknown:
      break;
  }
  return choose(english, "结果待确认，请刷新核对，不要重复发送", "Delivery unconfirmed. Refresh to verify; do not resend.");
}

QString accessibleLabel(MessageStatus status, const QString &failureReason, qint64 sendErrorCode, bool english) {
  switch (status) {
    case MessageStatus::sending:
      return QString();
    case MessageStatus::failed:
      return choose(english, "发送失败，", "Failed to send, ") +
             resolveFailureReason(failureReason, sendErrorCode, english);
    default:
      return tooltip(status, failureReason, sendErrorCode, english);
  }
}

FailedControls failedControls(MessageStatus status, const QString &appealStatus, bool canAppeal, bool hasVerify,
                              bool hasResend, bool hasAppeal) {
  FailedControls controls;
  if (status != MessageStatus::failed) return controls;
  controls.verify = hasVerify;
  controls.resend = hasResend;
  controls.appealPill = appealStatus == QLatin1String("submitted");
  controls.appeal = !controls.appealPill && canAppeal && hasAppeal;
  return controls;
}

}  // namespace delivery_status

namespace {
MessageStatus statusOf(const QString &name) {
  for (int i = 0; i < kMessageStatusCount; ++i)
    if (messageStatusName(MessageStatus(i)) == name) return MessageStatus(i);
  return MessageStatus::unknown;
}
}  // namespace

QString DeliveryStatusRules::tooltip(const QString &status, const QString &failureReason, qint64 sendErrorCode,
                                     bool english) const {
  return delivery_status::tooltip(statusOf(status), failureReason, sendErrorCode, english);
}

QString DeliveryStatusRules::accessibleLabel(const QString &status, const QString &failureReason,
                                             qint64 sendErrorCode, bool english) const {
  return delivery_status::accessibleLabel(statusOf(status), failureReason, sendErrorCode, english);
}

QVariantMap DeliveryStatusRules::failedControls(const QString &status, const QString &appealStatus, bool canAppeal,
                                                bool hasVerify, bool hasResend, bool hasAppeal) const {
  const delivery_status::FailedControls c =
      delivery_status::failedControls(statusOf(status), appealStatus, canAppeal, hasVerify, hasResend, hasAppeal);
  return {{QStringLiteral("verify"), c.verify},
          {QStringLiteral("resend"), c.resend},
          {QStringLiteral("appealPill"), c.appealPill},
          {QStringLiteral("appeal"), c.appeal}};
}
