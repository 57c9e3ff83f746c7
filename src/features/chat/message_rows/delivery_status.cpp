#include "features/chat/message_rows/delivery_status.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace delivery_status {
namespace {

struct Text {
  Q_DECLARE_TR_FUNCTIONS(DeliveryStatus)
};

const char *const kDefaultReason = QT_TRANSLATE_NOOP("DeliveryStatus", "消息发送失败，请检查私信连接后手动重发");

// The reasons the chat core stores in Chinese whatever the language, said in the current one.
QString storedReasonShown(const QString &text) {
  static const char *const stored[] = {
      QT_TRANSLATE_NOOP("DeliveryStatus", "当前会话尚未同步出可用的会话短 ID，请稍后重试"),
      QT_TRANSLATE_NOOP("DeliveryStatus", "该会话用户已被注销，暂不可发送消息"),
      kDefaultReason,
  };
  for (const char *zh : stored)
    if (text == QString::fromUtf8(zh)) return Text::tr(zh);
  return text;
}

}  // namespace

QString localizeFailureReason(const QString &stored) {
  if (stored.isEmpty()) return stored;
  static const QRegularExpression placeholder(QStringLiteral("\\{\\{[0-9]+\\}\\}"));
  QString text = stored;
  text.replace(placeholder, Text::tr("申诉"));
  return storedReasonShown(text);
}

QString resolveFailureReason(const QString &stored, qint64 sendErrorCode) {
  const QString reason = localizeFailureReason(stored.trimmed());
  if (reason.isEmpty()) return Text::tr(kDefaultReason);
  if (sendErrorCode <= 0) return reason;
  const QString prefix = QLatin1Char('[') + QString::number(sendErrorCode) + QStringLiteral("] ");
  return reason.startsWith(prefix) ? reason : prefix + reason;
}

QString tooltip(MessageStatus status, const QString &failureReason, qint64 sendErrorCode) {
  switch (status) {
    case MessageStatus::sending:
      return Text::tr("正在发送");
    case MessageStatus::sent:
      return Text::tr("已发送");
    case MessageStatus::delivered:
      return Text::tr("已送达");
    case MessageStatus::read:
      return Text::tr("对方已读");
    case MessageStatus::failed:
      return resolveFailureReason(failureReason, sendErrorCode);
    case MessageStatus::pending:
      return Text::tr("已提交，等待确认");
    case MessageStatus::unknown:
      break;
  }
  return Text::tr("结果待确认，请刷新核对，不要重复发送");
}

QString accessibleLabel(MessageStatus status, const QString &failureReason, qint64 sendErrorCode) {
  switch (status) {
    case MessageStatus::sending:
      return QString();
    case MessageStatus::failed:
      return Text::tr("发送失败，%1").arg(resolveFailureReason(failureReason, sendErrorCode));
    default:
      return tooltip(status, failureReason, sendErrorCode);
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

QString DeliveryStatusRules::tooltip(const QString &status, const QString &failureReason, int sendErrorCode,
                                     const QString &) const {
  return delivery_status::tooltip(statusOf(status), failureReason, sendErrorCode);
}

QString DeliveryStatusRules::accessibleLabel(const QString &status, const QString &failureReason,
                                             int sendErrorCode, const QString &) const {
  return delivery_status::accessibleLabel(statusOf(status), failureReason, sendErrorCode);
}

int DeliveryStatusRules::failedControls(const QString &status, const QString &appealStatus, bool canAppeal,
                                        bool hasVerify, bool hasResend, bool hasAppeal) const {
  const delivery_status::FailedControls c =
      delivery_status::failedControls(statusOf(status), appealStatus, canAppeal, hasVerify, hasResend, hasAppeal);
  return (c.verify ? Verify : 0) | (c.resend ? Resend : 0) | (c.appealPill ? AppealPill : 0) |
         (c.appeal ? Appeal : 0);
}
