// What a message holds: the parts few messages have (a send's outcome and appeal, an audit, a
// reply, reactions) take room only in a message that has one; every reader sees the fields
// as they were given either way. This program counts the bytes asked of the global operator
// new, so it runs on its own.
#include <QTest>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

#include "core/models/message.h"

namespace {
std::atomic<long> gBytes{0};
}  // namespace

void *operator new(std::size_t n) {
  gBytes.fetch_add(long(n), std::memory_order_relaxed);
  if (void *p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void *p) noexcept { std::free(p); }
void operator delete(void *p, std::size_t) noexcept { std::free(p); }

namespace {

// A received text message as the history mapping makes it: ids, sender, texts, time.
MessageFields received() {
  MessageFields f;
  f.id = QStringLiteral("7311998001234567890");
  f.rowId = QStringLiteral("918273");
  f.senderId = QStringLiteral("6811998001234567001");
  f.senderName = QStringLiteral("小红");
  f.avatar = QStringLiteral("https://p16.example/avatar/0412.jpeg");
  f.title = f.senderName;
  f.content = QStringLiteral("明天下午三点可以发货吗？");
  f.kind = QStringLiteral("text");
  f.timestampMs = 1'766'700'000'000;
  f.isRead = true;
  f.status = MessageStatus::read;
  return f;
}

// The bytes the message's own payload asked for (its texts are shared, not made).
long payloadBytes(MessageFields f) {
  const long before = gBytes.load();
  const Message m(std::move(f));
  return gBytes.load() - before;
}

using SetPart = std::function<void(MessageFields &)>;

}  // namespace

Q_DECLARE_METATYPE(SetPart)

class MessagePayloadTest : public QObject {
  Q_OBJECT
 private slots:
  void aMessageWithoutThoseParts() {
    // The head's fields and the shared count: about 270 bytes, against 536 with room for
    // every part.
    QCOMPARE_LE(payloadBytes(received()), 300);
    QCOMPARE_LE(payloadBytes(MessageFields()), 300);
    const Message m(received());
    QVERIFY(!m.holdsTail());
    QCOMPARE(m.fields(), received());
    QCOMPARE(m.tail(), MessageTail());
    QCOMPARE(m->content, received().content);
  }

  void eachPartReadsAsGiven_data() {
    QTest::addColumn<SetPart>("set");
    QTest::addColumn<bool>("held");
    const auto row = [](const char *name, bool held, SetPart set) { QTest::newRow(name) << set << held; };
    row("a failure reason", true, [](MessageFields &f) { f.failureReason = QStringLiteral("timeout"); });
    row("an empty failure reason (set)", true, [](MessageFields &f) { f.failureReason = QString(); });
    row("an audit id", true, [](MessageFields &f) { f.auditId = QStringLiteral("a-1"); });
    row("an operator marker", true, [](MessageFields &f) {
      MessageOperatorMarker marker;
      marker.type = QStringLiteral("supervisor");
      f.operatorMarker = marker;
    });
    row("a send audit", true, [](MessageFields &f) {
      MessageSendAudit audit;
      audit.quickReplyId = QStringLiteral("q-3");
      f.sendAudit = audit;
    });
    row("a reply", true, [](MessageFields &f) {
      MessageReply reply;
      reply.messageId = QStringLiteral("7300");
      f.replyTo = reply;
    });
    row("a reaction", true, [](MessageFields &f) {
      MessageReaction reaction;
      reaction.key = QStringLiteral("like");
      f.reactions = {reaction};
    });
    row("an error code", true, [](MessageFields &f) { f.sendErrorCode = 7290; });
    row("an error kind", true, [](MessageFields &f) { f.sendErrorKind = QStringLiteral("account_limited"); });
    row("an error name", true, [](MessageFields &f) { f.sendErrorName = QStringLiteral("USER_BANNED"); });
    row("a decision rule", true, [](MessageFields &f) { f.decisionRuleId = QStringLiteral("r-9"); });
    row("a decision detail", true, [](MessageFields &f) { f.decisionDetail = QStringLiteral("{}"); });
    row("an appeal", true, [](MessageFields &f) { f.appealStatus = QStringLiteral("submitted"); });
    row("every part", true, [](MessageFields &f) {
      f.failureReason = QStringLiteral("blocked");
      f.auditId = QStringLiteral("a-2");
      f.replyTo = MessageReply{};
      f.reactions = {MessageReaction{}};
      f.sendErrorCode = 7202;
      f.sendErrorKind = QStringLiteral("recipient_banned");
      f.appealStatus = QStringLiteral("submitted");
    });
    // Empty texts read as the unset ones (isEmpty, ==, the JSON form).
    row("empty texts", false, [](MessageFields &f) {
      f.sendErrorKind = QLatin1String("");
      f.appealStatus = QLatin1String("");
    });
  }

  void eachPartReadsAsGiven() {
    QFETCH(SetPart, set);
    QFETCH(bool, held);
    MessageFields f = received();
    f.isMe = true;
    f.status = MessageStatus::failed;
    set(f);
    const Message m(f);
    QCOMPARE(m.holdsTail(), held);
    if (held) QCOMPARE_GE(payloadBytes(f), long(sizeof(MessageFields)));
    QCOMPARE(m.fields(), f);
    QCOMPARE(m.tail(), static_cast<const MessageTail &>(f));
    QCOMPARE(static_cast<const MessageHead &>(*m), static_cast<const MessageHead &>(f));
    // Equal messages made apart; a message without the part differs when the part is held.
    QVERIFY(Message(f) == m);
    MessageFields plain = received();
    plain.isMe = true;
    plain.status = MessageStatus::failed;
    QCOMPARE(Message(plain) == m, !held);
    QCOMPARE(m == Message(plain), !held);
    // A change of another field keeps the part; the JSON form is the fields'.
    const Message changed = m.copyWith({.content = QStringLiteral("x")});
    QCOMPARE(changed.tail(), m.tail());
    QCOMPARE(changed->content, QStringLiteral("x"));
    QCOMPARE(m.copyWith({}), m);
    MessageFields again = f;
    again.content = QStringLiteral("x");
    QCOMPARE(changed.toJson(), Message(again).toJson());
    QCOMPARE(changed.fields(), again);
    // The appeal rule reads the parts.
    QCOMPARE(m.canAppeal(), Message(f).canAppeal());
  }

  void clearingThePartsLetsTheRoomGo() {
    MessageFields f = received();
    f.isMe = true;
    f.status = MessageStatus::failed;
    f.failureReason = QStringLiteral("timeout");
    const Message failed(f);
    QVERIFY(failed.holdsTail());
    const Message sent = failed.copyWith({.status = MessageStatus::sent, .clearFailureReason = true});
    QVERIFY(!sent.holdsTail());
    QVERIFY(!sent.tail().failureReason);
    QCOMPARE(sent->status, MessageStatus::sent);
    QCOMPARE(sent->content, f.content);
  }
};

QTEST_GUILESS_MAIN(MessagePayloadTest)
#include "tst_message_payload.moc"
