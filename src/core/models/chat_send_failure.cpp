/*
 * Turns a failed send into the text the operator sees, and decides whether a row may be checked
 * for delivery. humanize looks at the failure's kind first, then at content-risk wording, then
 * asks localizedError for a text by TikTok code, and falls back to the exception's own text when
 * that gives nothing. The code prefix is added in humanize, so a direct caller of localizedError
 * gets the bare text.
 */
#include "core/models/chat_send_failure.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include "core/models/cs_chat_send_exception.h"
#include "core/models/message.h"
#include "core/models/message_merge.h"
#include "core/utils/app_exception.h"

namespace chat_send {

namespace {

// Counts the units kept before truncateForDisplay adds "...", so a 200-unit text comes out 183
// units long.
constexpr int kPlainFailureLimit = 180;

// Gives tr() the context "ChatSendFailure". The QT_TRANSLATE_NOOP entries must name the same
// context, or the lookup finds nothing and the Chinese source text is shown.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(ChatSendFailure)
};

// A text by TikTok code; the Chinese is the source text.
struct CodeText {
  std::initializer_list<qint64> codes;
  const char *zh;
};

// Kept apart from the table because localizedError also needs it for 7290 without a server text.
// The table copies this struct, but a copied initializer_list shares the array of codes, so this
// object must live as long as the table.
const CodeText kRestricted{
    {9, 12, 14}, QT_TRANSLATE_NOOP("ChatSendFailure", "账号状态异常或被限制收发消息，请在 TikTok 内申诉或更换账号")};

// The table by TikTok code. 7290 is handled before it (the server's text wins there).
const CodeText kCodeTexts[] = {
    {{1, 2, 100, 200005}, QT_TRANSLATE_NOOP("ChatSendFailure", "登录态失效，请刷新账号连接后重试")},
    {{3, 15, 100017, 100021}, QT_TRANSLATE_NOOP("ChatSendFailure", "会话不存在或已失效，请刷新会话后重新发起")},
    {{4, 200001, 200003}, QT_TRANSLATE_NOOP("ChatSendFailure", "会话信息异常或已过期，请刷新会话后重试")},
    {{5}, QT_TRANSLATE_NOOP("ChatSendFailure", "当前客户端版本不支持该操作，请升级后重试")},
    {{6, 16, 19, 500, 200009}, QT_TRANSLATE_NOOP("ChatSendFailure", "TikTok 服务暂时繁忙，请稍后重试")},
    {{7}, QT_TRANSLATE_NOOP("ChatSendFailure", "设备未绑定该账号，请在 TikTok App 内重新登录")},
    {{8, 200010}, QT_TRANSLATE_NOOP("ChatSendFailure", "内容可能触发社区准则或风控拦截，请修改内容或降低频率后重试")},
    {{7179, 7195},
     QT_TRANSLATE_NOOP("ChatSendFailure",
                       "内容可能触发社区准则或风控拦截，可点击失败消息下方的“申诉”提交复核；请勿重复发送相同内容")},
    kRestricted,
    {{10, 7193}, QT_TRANSLATE_NOOP("ChatSendFailure", "对方尚未接受消息请求，接受前只能发送一条，请等待对方接受")},
    {{11, 7284}, QT_TRANSLATE_NOOP("ChatSendFailure", "对方已限制或拉黑当前账号，无法继续发送")},
    {{7202},
     QT_TRANSLATE_NOOP("ChatSendFailure",
                       "对方已关闭私信权限，无法接收消息；请对方在 TikTok 设置中开启私信后再发（仅影响该会话）")},
    {{13}, QT_TRANSLATE_NOOP("ChatSendFailure", "当前账号不在该群聊中")},
    {{17}, QT_TRANSLATE_NOOP("ChatSendFailure", "已超过撤回时限，无法撤回")},
    {{18, 429}, QT_TRANSLATE_NOOP("ChatSendFailure", "发送过于频繁，请等待 1–2 秒后再发送")},
    {{100022}, QT_TRANSLATE_NOOP("ChatSendFailure", "消息不存在或尚未同步，请刷新会话")},
    {{101004, 200008}, QT_TRANSLATE_NOOP("ChatSendFailure", "请求重复或已过期，请刷新会话后重试")},
    {{200014}, QT_TRANSLATE_NOOP("ChatSendFailure", "置顶消息数量已超限，请先取消其它置顶")},
    {{300001}, QT_TRANSLATE_NOOP("ChatSendFailure", "账号业务权限不足，请检查账号权限")},
};

bool isRecipientOrCooldownKind(const QString &kind) {
  return kind == QLatin1String("recipient_banned") || kind == QLatin1String("recipient_blocked") ||
         kind == QLatin1String("recipient_dm_policy") || kind == QLatin1String("send_cooldown");
}

// A content-risk message that fails this test goes on to localizedError, where 7179 and 7195 get
// the table's text instead of the server's.
bool looksLikeGuidelineText(const QString &message) {
  return message.contains(QLatin1String("{{")) ||
         message.contains(QLatin1String("community guidelines"), Qt::CaseInsensitive) ||
         message.contains(QStringLiteral("社区"));
}

QString plainFailureText(const std::exception &failure) {
  static const QString prefix = QStringLiteral("Exception:");
  // Nested prefixes are peeled one by one: "Exception: Exception: timeout" gives "timeout".
  // Trimming turns a lone "Exception: " into "Exception:", hence the equality test in the loop;
  // "Exception:x" without a space stays as it is.
  QString text = exceptionText(failure).trimmed();
  while (text.startsWith(prefix + QLatin1Char(' ')) || text == prefix) text = text.mid(prefix.size()).trimmed();
  if (text.isEmpty()) return Text::tr("发送请求失败，请检查私信连接后重试");
  return truncateForDisplay(text, kPlainFailureLimit);
}

}  // namespace

bool isAmbiguous(const std::exception &failure) {
  const auto *send = dynamic_cast<const CSChatSendException *>(&failure);
  return send && send->isUnconfirmed();
}

QString prefixCode(const QString &text, std::optional<qint64> code) {
  if (!code || *code <= 0) return text;
  const QString prefix = QLatin1Char('[') + QString::number(*code) + QStringLiteral("] ");
  // Makes a second call with the same code harmless: "[7195] x" stays "[7195] x".
  return text.startsWith(prefix) ? text : prefix + text;
}

QString localizedError(const CSChatSendException &failure) {
  const QString kind = failure.kind().trimmed();
  const QString message = failure.message().trimmed();
  // These two kinds carry their reason in the message, so it wins over the table even when the
  // code is listed there.
  if ((kind == QLatin1String("filter_reason") || kind == QLatin1String("inbox_category")) && !message.isEmpty())
    return message;
  if (const auto &code = failure.code()) {
    if (*code == 7290) return message.isEmpty() ? Text::tr(kRestricted.zh) : message;
    for (const CodeText &entry : kCodeTexts)
      for (qint64 c : entry.codes)
        if (c == *code) return Text::tr(entry.zh);
  }
  // Reached with no code or one the table lacks. A message such as "7301" is a bare number that
  // tells the operator nothing, so a general text replaces it.
  static const QRegularExpression digitsOnly(QStringLiteral("^\\s*\\d{1,7}\\s*$"));
  if (digitsOnly.match(message).hasMatch() || message.contains(QStringLiteral("未知的错误码")))
    return Text::tr("发送失败，请刷新会话后重试");
  return message;
}

QString humanize(const std::exception &failure) {
  const auto *send = dynamic_cast<const CSChatSendException *>(&failure);
  if (!send) return plainFailureText(failure);
  const QString kind = send->kind().trimmed();
  const QString message = send->message().trimmed();
  const std::optional<qint64> &code = send->code();
  // Must come before the code lookup: 7193 or 7202, for example, would otherwise replace the
  // server's words with the table's.
  if (isRecipientOrCooldownKind(kind) && !message.isEmpty()) return message;
  const bool contentRisk = kind == QLatin1String("content_risk") || (code && (*code == 7195 || *code == 7179));
  if (contentRisk && !message.isEmpty() && looksLikeGuidelineText(message)) {
    // With code 7195, "See {{0}}" becomes "[7195] See 申诉". Braces around anything but digits are
    // left alone.
    static const QRegularExpression placeholder(QStringLiteral("\\{\\{\\d+\\}\\}"));
    QString text = message;
    text.replace(placeholder, Text::tr("申诉"));
    return prefixCode(text, code);
  }
  // Empty when the message is empty and the code is missing or unlisted; the exception's own text
  // is then used.
  if (const QString localized = localizedError(*send); !localized.isEmpty()) return prefixCode(localized, code);
  if (!message.isEmpty()) {
    const QString action = send->action().value_or(QString()).trimmed();
    return prefixCode(action.isEmpty() ? message : message + QStringLiteral("：") + action, code);
  }
  return plainFailureText(failure);
}

QString truncateForDisplay(const QString &text, int n) {
  // A negative `n` means no limit.
  if (n < 0 || text.size() <= n) return text;
  int cut = n;
  // With n = 5 and an emoji at units 4 and 5, the cut moves back to 4, so no lone half is left.
  if (cut > 0 && text.at(cut - 1).isHighSurrogate()) --cut;
  return text.left(cut) + QStringLiteral("...");
}

bool canReconcile(const Message &message) {
  if (!message->isMe) return false;
  switch (message->status) {
    case MessageStatus::pending:
    case MessageStatus::unknown:
      return true;
    case MessageStatus::failed: {
      // Without a client UUID as its id, a failed row is not offered for checking, whatever its
      // error.
      if (!message_merge::isUuidMessageId(message->id.trimmed())) return false;
      // Name and code are tested separately, and either one alone rules the check out.
      // Upper-casing and substring matching also catch a longer name such as "tiktok_user_banned".
      const QString name = message.tail().sendErrorName.toUpper();
      for (const char *word : {"USER_BANNED", "RECEIVER_PERMISSION", "MESSAGE_REQUEST_LIMIT", "SENSITIVE_KEYWORD"})
        if (name.contains(QLatin1String(word))) return false;
      for (qint64 code : {7179, 7193, 7195, 7202, 7290})
        if (message.tail().sendErrorCode == code) return false;
      return true;
    }
    default:
      return false;
  }
}

// Goes by the ending alone, in any case: "A.PNG" is image/png, while "a.bmp" or a name without an
// ending is image/jpeg.
QString imageMimeType(const QString &fileName) {
  const QString name = fileName.toLower();
  if (name.endsWith(QLatin1String(".png"))) return QStringLiteral("image/png");
  if (name.endsWith(QLatin1String(".webp"))) return QStringLiteral("image/webp");
  if (name.endsWith(QLatin1String(".gif"))) return QStringLiteral("image/gif");
  return QStringLiteral("image/jpeg");
}

}  // namespace chat_send
