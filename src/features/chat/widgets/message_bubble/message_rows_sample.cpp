/*
 * Fills a conversation with made-up messages. build() counts an index up from oldest to newest,
 * and fieldsOf() turns each index into one message: it starts from a plain incoming text and lets
 * the index modulo 20 choose what to change. showInConversation() stores a batch in the provider's
 * map first and notifies the listeners after, and it knows its own batch again by the first
 * message's id.
 */
#include "features/chat/widgets/message_bubble/message_rows_sample.h"

#include "core/providers/message_provider.h"
#include "core/utils/clock.h"

namespace message_rows_sample {
namespace {

// Length of the cycle in fieldsOf(): cases 0 to 18, with the default taking 19.
// showInConversation() has its own literal 20, so the two have to change together.
constexpr int kKinds = 20;

// A 1 × 1 PNG: a picture that needs no network.
const char *const kPixel =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==";

// Gives n equal entries, not one entry with a count: hearts(120) is a list of 120 reactions.
QList<MessageReaction> hearts(int n) { return QList<MessageReaction>(n, MessageReaction{QStringLiteral("e:love")}); }

MessageFields fieldsOf(int i, qint64 timestampMs) {
  MessageFields f;
  // Consecutive indexes give consecutive ids, which the reply in case 1 and the check in
  // showInConversation() both rely on.
  f.id = QString::number(7100000000000000000LL + i);
  f.timestampMs = timestampMs;
  f.isRead = true;
  f.senderId = QStringLiteral("peer");
  f.status = MessageStatus::sent;
  // Turns the incoming default into an own message; id and time stay as set above.
  const auto own = [&f](MessageStatus status) {
    f.isMe = true;
    f.senderId = QStringLiteral("me");
    f.status = status;
  };
  const auto failed = [&f, &own, i](qint64 code, const QString &reason) {
    own(MessageStatus::failed);
    // Replaces the numeric id. The index is padded to four digits, so 11 gives "2c5e7a1e-0011-…",
    // and the modulo keeps that group from growing longer.
    f.id = QStringLiteral("2c5e7a1e-%1-4bbb-8ccc-123456789abc").arg(i % 10000, 4, 10, QLatin1Char('0'));
    f.sendErrorCode = code;
    f.failureReason = QStringLiteral("[%1] ").arg(code) + reason;
    f.content = QStringLiteral("Your order ships tomorrow, here is the tracking link.");
  };
  switch (i % kKinds) {
    case 0: f.content = QStringLiteral("Hi! Is this jacket still available in blue?"); break;
    case 1:
      own(MessageStatus::read);
      f.content = QStringLiteral("您好，蓝色 M 码还有库存，今天下单明天发货。");
      // Points at the message just before, which is a case 0 text: index 21 answers index 20, so
      // the quoted words match the original's.
      f.replyTo = MessageReply{QString::number(7100000000000000000LL + i - 1), QStringLiteral("peer"), 7,
                               QStringLiteral("Hi! Is this jacket still available in blue?"), {}};
      break;
    case 2: f.content = QStringLiteral("https://shop.example.com/item/2041"); break;
    case 3: f.type = MessageType::image; f.content = QString::fromLatin1(kPixel); break;
    // The braces are needed: C++ does not let a switch jump past the initialisation of media to a
    // later case.
    case 4: {
      f.type = MessageType::sticker;
      f.content = QString::fromLatin1(kPixel);
      MessageMedia media;
      media.type = QStringLiteral("sticker");
      f.media = media;
      break;
    }
    case 5:
      own(MessageStatus::delivered);
      f.content = QStringLiteral("Thanks for waiting! Anything else I can help with?");
      f.reactions = hearts(3);
      break;
    case 6:
      f.type = MessageType::system;
      f.content = QStringLiteral("[消息请求] 你收到了一位陌生用户的消息，接受后可以回复");
      break;
    case 7: f.type = MessageType::shareVideo; f.content = QStringLiteral("Look at this unboxing video"); break;
    case 8: own(MessageStatus::sending); f.id = QStringLiteral("c-%1").arg(i); f.content = QStringLiteral("Sending now…"); break;
    case 9: own(MessageStatus::pending); f.content = QStringLiteral("Submitted, waiting for TikTok"); break;
    case 10: own(MessageStatus::unknown); f.content = QStringLiteral("Delivery not confirmed yet"); break;
    case 11: failed(7202, QStringLiteral("对方设置了私信权限，暂时无法发送")); break;
    case 12: failed(7290, QStringLiteral("内容可能违反社区准则")); break;
    case 13:
      failed(7290, QStringLiteral("内容可能违反社区准则"));
      f.appealStatus = QStringLiteral("submitted");
      break;
    case 14: f.type = MessageType::recalled; f.content = QStringLiteral("对方撤回了一条消息"); break;
    case 15: f.type = MessageType::warning; f.content = QStringLiteral("请勿在私信中发送站外联系方式 {{ 1 }}"); break;
    case 16: {
      own(MessageStatus::sent);
      f.content = QStringLiteral("欢迎光临本店！新客首单立减 10 元。");
      f.operatorMarker = MessageOperatorMarker{QStringLiteral("supervisor"), {}, QStringLiteral("王主管")};
      MessageSendAudit audit;
      audit.quickReplyTitle = QStringLiteral("欢迎语");
      f.sendAudit = audit;
      break;
    }
    case 17: f.content = QStringLiteral("Is <b>this</b> & <i>that</i> shown as typed?"); break;
    case 18: f.content = QStringLiteral("Love it!!"); f.reactions = hearts(120); break;
    default: f.type = MessageType::ping; f.content = QStringLiteral("连接已恢复"); break;
  }
  return f;
}

}  // namespace

QList<Message> build(int count, qint64 nowMs) {
  QList<Message> out;
  out.reserve(count);
  // With a count of 20, index 0 lies 20 minutes before nowMs and index 19 one minute before. The
  // qint64 cast makes the product 64-bit; in int it would overflow from 35,792 messages on.
  for (int i = 0; i < count; ++i) out << Message(fieldsOf(i, nowMs - qint64(count - i) * 60'000));
  return out;
}

}  // namespace message_rows_sample

void MessageRowsSample::showInConversation(MessageProvider *provider, const QString &conversationId) const {
  if (!provider || conversationId.isEmpty()) return;
  const QList<Message> held = provider->mutableState().scoped.messagesByConversation.value(conversationId);
  // The size test comes first, so first() is not called on an empty list. A list that has since
  // grown or shrunk fails the test and is replaced by a fresh batch.
  if (held.size() == 20 && held.first()->id == QString::number(7100000000000000000LL)) return;  // shown already
  provider->mutableState().scoped.messagesByConversation.insert(
      conversationId, message_rows_sample::build(20, provider->clock().nowMs()));
  provider->notifyListeners();
}
