/*
 * Builds a fixed run of chat messages from nothing but an index and a time, so the same arguments
 * give the same messages. build() walks the indexes and fieldsOf() turns each into one message,
 * its kind chosen by the remainder of the index. The pictures are painted in memory on first use
 * and then kept as data URLs for the rest of the process. MessageRowsSample hands QML a slice of a
 * 20-message run as a list model, timed by the window's clock.
 */
#include "features/chat/message_rows/message_rows_sample.h"

#include <QBuffer>
#include <QImage>
#include <QJSEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "core/providers/messages/message_list_model.h"
#include "core/window/window_runtime.h"
#include "core/utils/clock.h"

namespace message_rows_sample {
namespace {

// fieldsOf() takes the index modulo this number, so message 20 is of the same kind as message 0.
// Cases 0 to 18 and the default cover the 20 remainders; another kind needs its own case as well
// as a larger number here, and model() spells out its 20 separately.
constexpr int kKinds = 20;

// Pictures that need no network: a product photo stand-in (a soft gradient) and a sticker
// (a heart on a round face), as PNG data URLs, drawn once.
QString pngDataUrl(const QImage &image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

const QString &photo() {
  static const QString url = [] {
    QImage image(320, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient g(0, 0, 320, 160);
    g.setColorAt(0, QColor(0xFF, 0xD6, 0xE4));
    g.setColorAt(1, QColor(0xC9, 0xEE, 0xE8));
    p.fillRect(image.rect(), g);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xC7, 0x5A, 0x7D));
    p.drawRoundedRect(QRectF(115, 35, 90, 90), 18, 18);
    return pngDataUrl(image);
  }();
  return url;
}

const QString &sticker() {
  static const QString url = [] {
    QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory. The photo covers it with the gradient, but here the
    // corners around the face stay unpainted and have to be cleared to transparent first.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xFF, 0xC8, 0x3D));
    p.drawEllipse(QRectF(8, 8, 144, 144));
    p.setBrush(QColor(0xE0, 0x2D, 0x5C));
    QPainterPath heart;
    // The outline starts at the bottom tip, runs up the left side to the notch at (80, 60) and
    // back down the right. The right half mirrors the left about x = 80, as with control points 30
    // and 130, so a change to one side needs its counterpart.
    heart.moveTo(80, 122);
    heart.cubicTo(30, 90, 36, 46, 62, 46);
    heart.cubicTo(72, 46, 78, 54, 80, 60);
    heart.cubicTo(82, 54, 88, 46, 98, 46);
    heart.cubicTo(124, 46, 130, 90, 80, 122);
    p.drawPath(heart);
    return pngDataUrl(image);
  }();
  return url;
}

QList<MessageReaction> hearts(int n) { return QList<MessageReaction>(n, MessageReaction{QStringLiteral("e:love")}); }

MessageFields fieldsOf(int i, qint64 timestampMs) {
  MessageFields f;
  f.id = QString::number(7100000000000000000LL + i);
  f.timestampMs = timestampMs;
  f.isRead = true;
  f.senderId = QStringLiteral("peer");
  f.status = MessageStatus::sent;
  const auto own = [&f](MessageStatus status) {
    f.isMe = true;
    f.senderId = QStringLiteral("me");
    f.status = status;
  };
  // Calls own() first and then replaces the numeric id with a UUID-shaped one, whose second group
  // is the index padded to four digits: index 11 gives "2c5e7a1e-0011-…". The modulo keeps that
  // group at four digits for long runs. The code also leads the reason text, as in "[7202] …".
  const auto failed = [&f, &own, i](qint64 code, const QString &reason) {
    own(MessageStatus::failed);
    f.id = QStringLiteral("2c5e7a1e-%1-4bbb-8ccc-123456789abc").arg(i % 10000, 4, 10, QLatin1Char('0'));
    f.sendErrorCode = code;
    f.failureReason = QStringLiteral("[%1] ").arg(code) + reason;
    f.content = QStringLiteral("Your parcel ships today.");
  };
  switch (i % kKinds) {
    case 0: f.content = QStringLiteral("Is this still available in blue?"); break;
    case 1:
      own(MessageStatus::read);
      f.content = QStringLiteral("您好，蓝色 M 码有货。");
      // The quoted message is the one just before: index 21 points at the id ending in 20, which
      // is of kind 0 and has exactly this text. Index 0 never gets here, so i - 1 is not negative.
      f.replyTo = MessageReply{QString::number(7100000000000000000LL + i - 1), QStringLiteral("peer"), 7,
                               QStringLiteral("Is this still available in blue?"), {}};
      break;
    case 2: f.content = QStringLiteral("https://shop.example.com/item/2041"); break;
    case 3: f.type = MessageType::image; f.content = photo(); break;
    case 4: {
      f.type = MessageType::sticker;
      f.content = sticker();
      MessageMedia media;
      media.type = QStringLiteral("sticker");
      f.media = media;
      break;
    }
    case 5:
      own(MessageStatus::delivered);
      f.content = QStringLiteral("Anything else I can help with?");
      f.reactions = hearts(3);
      break;
    case 6:
      f.type = MessageType::system;
      f.content = QStringLiteral("[消息请求] 你收到了一位陌生用户的消息");
      break;
    case 7: f.type = MessageType::shareVideo; f.content = QStringLiteral("Unboxing"); break;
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
      f.content = QStringLiteral("欢迎光临本店！");
      f.operatorMarker = MessageOperatorMarker{QStringLiteral("supervisor"), {}, QStringLiteral("王主管")};
      MessageSendAudit audit;
      audit.quickReplyTitle = QStringLiteral("欢迎语");
      f.sendAudit = audit;
      break;
    }
    case 17: f.content = QStringLiteral("Is <b>this</b> bold?"); break;
    case 18: f.content = QStringLiteral("Love it!!"); f.reactions = hearts(120); break;
    default: f.type = MessageType::ping; f.content = QStringLiteral("连接已恢复"); break;
  }
  return f;
}

}  // namespace

QList<Message> build(int count, qint64 nowMs) {
  QList<Message> out;
  out.reserve(count);
  // One message a minute, counted back from nowMs: with a count of 20, index 0 lies 20 minutes
  // back and index 19 one minute. The cast makes the multiplication 64-bit, since an int of
  // milliseconds would overflow after about 24 days of messages.
  for (int i = 0; i < count; ++i) out << Message(fieldsOf(i, nowMs - qint64(count - i) * 60'000));
  return out;
}

}  // namespace message_rows_sample

MessageRowsSample::MessageRowsSample(WindowRuntime *runtime, QObject *parent) : QObject(parent), _runtime(runtime) {}

MessageRowsSample *MessageRowsSample::create(QQmlEngine *qmlEngine, QJSEngine *) {
  auto *sample = new MessageRowsSample(WindowRuntime::fromEngine(qmlEngine));
  QJSEngine::setObjectOwnership(sample, QJSEngine::JavaScriptOwnership);
  return sample;
}

QObject *MessageRowsSample::model(int first, int count) {
  if (!_runtime) return nullptr;
  Clock &clock = _runtime->clock();
  const QList<Message> all = message_rows_sample::build(20, clock.nowMs());
  auto *model = new MessageListModel(clock, this);
  // The whole run is built before slicing, so a message has the same id and kind whichever slice
  // asks for it. A first of 18 with a count of 5 gives the last two messages. The count is held at
  // zero or above because mid() reads -1 as "to the end".
  model->schedule(QStringLiteral("sample"), all.mid(std::max(0, first), std::max(0, count)));
  model->flush();
  return model;
}
