// The desktop toast of a new chat message: when it shows, what it says, and that one message
// is announced once.
#include <QRandomGenerator>
#include <QTest>

#include "core/providers/messages/chat_message_toasts.h"
#include "core/providers/messages/desktop_alerts.h"
#include "core/services/api_service.h"
#include "core/services/notification_service.h"
#include "incoming_fixture.h"
#include "test_language.h"

using incoming::Live;

namespace {

Message peerMessage(const QString &id, const QString &content, bool isMe = false) {
  MessageFields f;
  f.id = id;
  f.senderId = QStringLiteral("peer-uid");
  f.senderName = QStringLiteral("Lin");
  f.content = content;
  f.isMe = isMe;
  f.timestampMs = 1'700'000'000'000;
  return Message(std::move(f));
}

// What a toast shows, for comparing two runs of the same alerts.
QStringList shownTexts(const QList<ToastContent> &shown) {
  QStringList out;
  for (const ToastContent &t : shown)
    out.append(QStringList{QString::number(t.id), t.title, t.body, t.accountLine, t.payload.value_or(QStringLiteral("-")),
                           t.groupKey, QString::number(t.badgeCount)}
                   .join(QLatin1Char('/')));
  return out;
}

// One alert of a sequence below: `id` "=dedupe" stands for the message's own dedupe id;
// `conversation` "-" for none; `advanceMs` moves the clock first; `fails`: its toast fails.
struct AlertStep {
  QString id;
  QString text;
  qint64 advanceMs = 0;
  QString conversation;
  bool fails = false;
};

// Takes out of the plain table every text taken by `cutoff`; answers how many went.
qsizetype sweepPlain(QHash<QString, qint64> &plain, qint64 cutoff) {
  qsizetype gone = 0;
  for (auto it = plain.begin(); it != plain.end();)
    if (it.value() <= cutoff) {
      it = plain.erase(it);
      ++gone;
    } else {
      ++it;
    }
  return gone;
}
// One removal of `text` (op 0) or one sweep of what was taken by `cutoff` (op 1), done to the
// fingerprints' storage and to a plain table of texts and times alike: whether the two
// answered the same.
bool removeOrSweepAlike(int op, TimedTexts &texts, QHash<QString, qint64> &plain, const QString &text, qint64 cutoff) {
  if (op == 0) return texts.remove(text) == plain.remove(text);
  const qsizetype gone = sweepPlain(plain, cutoff);
  return texts.removeTakenBy(cutoff) == gone;
}

}  // namespace

Q_DECLARE_METATYPE(QList<AlertStep>)

class ChatToastsTest : public QObject {
  Q_OBJECT

 private slots:
  void whenAToastShows_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("toasts");
    QTest::newRow("new peer message") << "plain" << 1;
    QTest::newRow("notifications off") << "off" << 0;
    QTest::newRow("not new") << "old" << 0;
    QTest::newRow("own message") << "own" << 0;
    QTest::newRow("no id") << "no id" << 0;
    QTest::newRow("muted conversation") << "muted" << 0;
    QTest::newRow("on screen in the foreground") << "visible" << 0;
    QTest::newRow("on screen in the background") << "background" << 1;
    QTest::newRow("announced before") << "twice" << 1;
    QTest::newRow("the same text and second under another id") << "fingerprint" << 1;
  }
  void whenAToastShows() {
    QFETCH(QString, situation);
    QFETCH(int, toasts);
    Live l;
    const QString target = l.conversation;
    if (situation == QLatin1String("off")) l.mp().syncNotificationSettings(false);
    if (situation == QLatin1String("muted")) {
      const Conversation row = *l.listed(target);
      ConversationFields f = *row;
      f.isMuted = true;
      l.mp().store().upsertConversationIntoAccountBaseline(l.account, Conversation(f));
    }
    if (situation == QLatin1String("visible") || situation == QLatin1String("background")) {
      l.showOpened(target);
      if (situation == QLatin1String("background"))
        l.mp().updateChatViewportState(l.account, target, false, true, QStringLiteral("chat_workspace"));
    }
    ChatMessageToasts &t = l.live().toasts();
    const Message m = peerMessage(situation == QLatin1String("no id") ? QString() : QStringLiteral("m-1"),
                                  QStringLiteral("hello"), situation == QLatin1String("own"));
    t.notifyCSChatMessageIfNeeded(l.account, target, situation != QLatin1String("old"), m);
    if (situation == QLatin1String("twice")) t.notifyCSChatMessageIfNeeded(l.account, target, true, m);
    if (situation == QLatin1String("fingerprint"))
      t.notifyCSChatMessageIfNeeded(l.account, target, true, peerMessage(QStringLiteral("fallback-1"), QStringLiteral("hello")));
    QTest::qWait(30);
    QCOMPARE(l.toasts->shown.size(), toasts);
  }

  void whatAToastSays() {
    Live l;
    l.live().setConversationUnread(l.conversation, 3);
    const QString longText = QString(159, QLatin1Char('x')) + QString::fromUtf8("😀") + QStringLiteral("tail");
    l.live().toasts().notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                  peerMessage(QStringLiteral("m-1"), longText));
    QTRY_COMPARE(l.toasts->shown.size(), 1);
    const ToastContent &zh = l.toasts->shown.first();
    QCOMPARE(zh.title, QStringLiteral("Lin 发来新私信"));
    QCOMPARE(zh.body, QString(159, QLatin1Char('x')) + QStringLiteral("..."));  // a pair is never cut in half
    QCOMPARE(zh.badgeCount, 3);
    const auto payload = NotificationTapPayload::fromRaw(zh.payload.value_or(QString()));
    QVERIFY(payload);
    QCOMPARE(payload->conversationId, l.conversation);
    QCOMPARE(payload->messageId, QStringLiteral("m-1"));

    const UiLanguage english(QStringLiteral("en"));
    l.live().toasts().notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                  peerMessage(QStringLiteral("m-2"), QStringLiteral("  ")));
    QTRY_COMPARE(l.toasts->shown.size(), 2);
    QCOMPARE(l.toasts->shown.last().title, QStringLiteral("Lin sent a new direct message"));
    QCOMPARE(l.toasts->shown.last().body, QStringLiteral("You received a new direct message"));
  }

  // The same DM again under another id: its fingerprint blocks it for 12 s and its dedupe
  // id for good; a toast that failed releases it, so a later copy alerts.
  void oneMessageOneAlert() {
    Live l;
    DesktopAlerts &alerts = l.mp().desktopAlerts();
    const Message first = peerMessage(QStringLiteral("m-1"), QStringLiteral("hello"));
    QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true, first));
    QVERIFY(!alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                peerMessage(QStringLiteral("m-1b"), QStringLiteral("hello"))));
    l.clock.advance(DesktopAlerts::kFingerprintWindowMs);
    QVERIFY(!alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                peerMessage(QStringLiteral("m-1c"), QStringLiteral("hello"))));
    QTRY_COMPARE(l.toasts->shown.size(), 1);

    l.toasts->failShow = true;
    const Message other = peerMessage(QStringLiteral("m-2"), QStringLiteral("second"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("展示客服私信通知失败")));
    QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true, other));
    QTRY_VERIFY(!alerts.isRemembered(QStringLiteral("m-2")));
    l.toasts->failShow = false;
    QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                               peerMessage(QStringLiteral("m-2b"), QStringLiteral("second"))));
    QTRY_COMPARE(l.toasts->shown.size(), 2);
  }

  // Among many alerts, a copy is blocked by its fingerprint until 12 s after the first, and
  // alerts again from then on (its ids were pushed out of the remembered ones meanwhile).
  void fingerprintsHoldForTheirWindowAmongMany() {
    Live l;
    DesktopAlerts &alerts = l.mp().desktopAlerts();
    QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                               peerMessage(QStringLiteral("m-1"), QStringLiteral("hello"))));
    for (int i = 0; i < DesktopAlerts::kRememberedIds; ++i) {
      l.clock.advance(10);
      QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                 peerMessage(QStringLiteral("o-%1").arg(i), QStringLiteral("o %1").arg(i))));
    }
    QVERIFY(!alerts.isRemembered(QStringLiteral("m-1")));
    l.clock.advance(DesktopAlerts::kFingerprintWindowMs - 10 * DesktopAlerts::kRememberedIds - 1);
    QVERIFY(!alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                peerMessage(QStringLiteral("m-2"), QStringLiteral("hello"))));
    l.clock.advance(1);
    QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                               peerMessage(QStringLiteral("m-3"), QStringLiteral("hello"))));
    // Long after, with every old one gone, the window still holds for new ones.
    l.clock.advance(3 * DesktopAlerts::kFingerprintWindowMs);
    QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                               peerMessage(QStringLiteral("o-0b"), QStringLiteral("o 0"))));
    QVERIFY(!alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                peerMessage(QStringLiteral("o-0c"), QStringLiteral("o 0"))));
  }

  // A flood of alerts followed by none: its fingerprints are not kept once they have expired,
  // and a fingerprint taken meanwhile is kept for its own window.
  void aFloodsFingerprintsGoWithoutALaterAlert() {
    Live l;
    DesktopAlerts &alerts = l.mp().desktopAlerts();
    const int heldBefore = alerts.heldFingerprintCount();  // the fixture's own, older
    for (int i = 0; i < 50; ++i) {
      l.clock.advance(5);
      QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                 peerMessage(QStringLiteral("f-%1").arg(i), QStringLiteral("f %1").arg(i))));
    }
    QCOMPARE(alerts.heldFingerprintCount(), heldBefore + 50);
    l.clock.advance(2 * DesktopAlerts::kFingerprintWindowMs - 1'000);
    QVERIFY(alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                               peerMessage(QStringLiteral("late"), QStringLiteral("late"))));
    l.clock.advance(1'000);
    QTRY_COMPARE(alerts.heldFingerprintCount(), 1);
    QVERIFY(!alerts.notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                peerMessage(QStringLiteral("late-2"), QStringLiteral("late"))));
    l.clock.advance(2 * DesktopAlerts::kFingerprintWindowMs);
    QTRY_COMPARE(alerts.heldFingerprintCount(), 0);
  }

  // The two keys made at once are the two made one by one, whatever the fields hold.
  void bothKeysAtOnceAreTheKeys_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("conversation");
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<int>("type");
    QTest::addColumn<qint64>("timestampMs");
    QTest::newRow("plain") << "7" << "c-1" << "peer" << "hello" << false << int(MessageType::text) << qint64(1'700'000'000'123);
    QTest::newRow("own") << "7" << "c-1" << "me" << "hello" << true << int(MessageType::text) << qint64(1'700'000'000'999);
    QTest::newRow("spaces around every field")
        << " 7 " << "\tc-1 " << "  peer\n" << "  hi  there \n" << false << int(MessageType::text) << qint64(5'000);
    QTest::newRow("no conversation") << "7" << "" << "peer" << "hello" << false << int(MessageType::text) << qint64(0);
    QTest::newRow("a blank conversation") << "7" << "   " << "peer" << "hello" << false << int(MessageType::image) << qint64(0);
    QTest::newRow("no account, sender or text") << "" << "c-1" << "" << "" << false << int(MessageType::image) << qint64(-1'500);
    QTest::newRow("bars and emoji in the text")
        << "7" << "c|1" << "p|q" << QString::fromUtf8("a|b 😀 ") << false << int(MessageType::video) << qint64(999);
    QTest::newRow("Chinese, an ideographic space") << QString::fromUtf8("账号") << "c-1" << "peer"
                                                   << QString::fromUtf8("\u3000你好\u3000") << false
                                                   << int(MessageType::file) << qint64(1'700'000'000'000);
  }
  void bothKeysAtOnceAreTheKeys() {
    QFETCH(QString, account);
    QFETCH(QString, conversation);
    QFETCH(QString, sender);
    QFETCH(QString, content);
    QFETCH(bool, isMe);
    QFETCH(int, type);
    QFETCH(qint64, timestampMs);
    MessageFields f;
    f.id = QStringLiteral("m-1");
    f.senderId = sender;
    f.content = content;
    f.isMe = isMe;
    f.type = MessageType(type);
    f.timestampMs = timestampMs;
    const Message m(std::move(f));
    const auto [dedupe, fingerprint] = DesktopAlerts::buildDedupeIdAndFingerprint(account, conversation, m);
    QCOMPARE(dedupe, DesktopAlerts::buildDedupeId(account, conversation, m));
    QCOMPARE(fingerprint, DesktopAlerts::buildFingerprint(account, conversation, m));
    QCOMPARE(dedupe.isEmpty(), conversation.trimmed().isEmpty());
  }

  // The keys' texts field by field: the prefix, then the trimmed fields between bars, the time
  // in whole seconds (towards zero), every type by its name; the fingerprint is the dedupe id
  // under its own prefix.
  void dmKeysAreTheirFields_data() {
    QTest::addColumn<QString>("conversation");
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("isMe");
    QTest::addColumn<qint64>("timestampMs");
    QTest::addColumn<QString>("tail");
    QTest::newRow("plain") << "c-1" << "hello" << false << qint64(1'700'000'000'999) << "|7|c-1|other|peer|text|1700000000|hello";
    QTest::newRow("own, blanks trimmed") << " c-1\t" << "  hi  there \n" << true << qint64(5'000) << "|7|c-1|me|peer|text|5|hi  there";
    QTest::newRow("before 1970") << "c-1" << "x" << false << qint64(-1'500) << "|7|c-1|other|peer|text|-1|x";
    QTest::newRow("the first second") << "c-1" << "x" << false << qint64(999) << "|7|c-1|other|peer|text|0|x";
    QTest::newRow("the earliest time") << "c-1" << "" << false << std::numeric_limits<qint64>::min()
                                       << "|7|c-1|other|peer|text|-9223372036854775|";
    QTest::newRow("no conversation") << "  " << "x" << false << qint64(0) << QString();
  }
  void dmKeysAreTheirFields() {
    QFETCH(QString, conversation);
    QFETCH(QString, content);
    QFETCH(bool, isMe);
    QFETCH(qint64, timestampMs);
    QFETCH(QString, tail);
    MessageFields f;
    f.id = QStringLiteral("m-1");
    f.senderId = QStringLiteral(" peer ");
    f.content = content;
    f.isMe = isMe;
    f.timestampMs = timestampMs;
    const Message m(std::move(f));
    const QString account = QStringLiteral(" 7");
    const QString dedupe = DesktopAlerts::buildDedupeId(account, conversation, m);
    const QString fingerprint = DesktopAlerts::buildFingerprint(account, conversation, m);
    QCOMPARE(dedupe, tail.isNull() ? QString() : QStringLiteral("cs-chat-notify") + tail);
    QCOMPARE(fingerprint, tail.isNull() ? QString() : QStringLiteral("cs-chat-fingerprint") + tail);
    QCOMPARE(dedupe.isNull(), tail.isNull());
    QCOMPARE(DesktopAlerts::fingerprintOfDedupeId(dedupe), fingerprint);
    QCOMPARE(DesktopAlerts::fingerprintOfDedupeId(dedupe).isNull(), tail.isNull());
    for (int type = 0; type < kMessageTypeCount; ++type) {
      MessageFields g = m.fields();
      g.type = MessageType(type);
      const QString key = DesktopAlerts::buildDedupeId(QStringLiteral("7"), QStringLiteral("c"), Message(std::move(g)));
      QCOMPARE(key.split(QLatin1Char('|')).value(5), messageTypeName(MessageType(type)));
    }
  }

  // A DM's reservation (each id looked up once) holds, refuses and lets go what the general
  // reservation does: over a sequence of alerts, every answer, the remembered ids, their count
  // and the fingerprints held are those of reserveDispatch with the keys made one by one (and
  // releaseDispatch where the toast fails).
  void aDMsReservationIsTheGeneralOne_data() {
    QTest::addColumn<QList<AlertStep>>("steps");
    QTest::addColumn<int>("alerts");
    QTest::newRow("new messages") << QList<AlertStep>{{"m-1", "hello"}, {"m-2", "world"}, {"m-3", "again"}} << 3;
    QTest::newRow("the same id again")
        << QList<AlertStep>{{"m-1", "hello"}, {"m-1", "hello"}, {"m-1", "other"}, {" m-2 ", "x"}, {"m-2", "y"}} << 2;
    QTest::newRow("the same text under other ids")
        << QList<AlertStep>{{"m-1", "hello"}, {"m-2", "hello"}, {"m-3", "hello", DesktopAlerts::kFingerprintWindowMs}}
        << 1;
    QTest::newRow("an id that is its own dedupe id") << QList<AlertStep>{{"=dedupe", "hello"}, {"m-2", "hello"}} << 1;
    QTest::newRow("no conversation")
        << QList<AlertStep>{{"m-1", "hello", 0, "-"}, {"m-2", "hello", 0, "-"}, {"m-1", "hello", 0, "-"}} << 2;
    QTest::newRow("failed toasts")
        << QList<AlertStep>{{"m-1", "hello", 0, {}, true}, {"m-2", "hello"}, {"m-3", "x", 0, {}, true}, {"m-3", "x"}}
        << 4;
    QList<AlertStep> many{{"m-1", "hello"}};
    for (int i = 0; i < DesktopAlerts::kRememberedIds; ++i)
      many.append(AlertStep{QStringLiteral("o-%1").arg(i), QStringLiteral("o %1").arg(i), 10});
    many.append(AlertStep{"m-2", "hello"});                                        // the fingerprint holds
    many.append(AlertStep{"m-3", "hello", DesktopAlerts::kFingerprintWindowMs});  // and lets go
    many.append(AlertStep{"o-0", "o 0"});                                         // pushed out, alerts again
    many.append(AlertStep{"m-4", "o 1", 0, {}, true});
    many.append(AlertStep{"m-5", "o 1"});
    QTest::newRow("beyond the remembered ids") << many << 1 + DesktopAlerts::kRememberedIds + 4;
  }
  void aDMsReservationIsTheGeneralOne() {
    QFETCH(QList<AlertStep>, steps);
    QFETCH(int, alerts);
    // Each step's answer, the count of remembered ids and of fingerprints, and which of the
    // keys so far are remembered.
    auto runAll = [&](bool general) {
      QStringList seen;
      Live l;
      DesktopAlerts &a = l.mp().desktopAlerts();
      QStringList keys;
      for (const AlertStep &step : steps) {
        l.clock.advance(step.advanceMs);
        const QString conversation = step.conversation == QStringLiteral("-") ? QString()
                                     : step.conversation.isEmpty()            ? l.conversation
                                                                              : step.conversation;
        Message m = peerMessage(step.id, step.text);
        const QString dedupe = DesktopAlerts::buildDedupeId(l.account, conversation, m);
        if (step.id == QStringLiteral("=dedupe")) {
          MessageFields f = m.fields();
          f.id = dedupe;
          m = Message(std::move(f));
        }
        keys << m->id.trimmed() << dedupe;
        bool answer = false;
        if (general) {
          const QString fingerprint = DesktopAlerts::buildFingerprint(l.account, conversation, m);
          answer = a.reserveDispatch(m->id, dedupe, fingerprint);
          if (answer && step.fails) a.releaseDispatch(m->id, dedupe, fingerprint);
        } else {
          l.toasts->failShow = step.fails;
          if (step.fails) QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("展示客服私信通知失败")));
          answer = a.notifyCSChatMessageIfNeeded(l.account, conversation, true, m);
        }
        QString line = QStringLiteral("%1 %2 %3 ").arg(int(answer)).arg(a.rememberedCount()).arg(a.heldFingerprintCount());
        for (const QString &key : std::as_const(keys)) line += a.isRemembered(key) ? u'1' : u'0';
        seen << line;
      }
      l.toasts->failShow = false;
      return seen;
    };
    const QStringList general = runAll(true);
    const QStringList dm = runAll(false);
    QCOMPARE(dm, general);
    QCOMPARE(qsizetype(dm.size()), steps.size());
    int raised = 0;
    for (const QString &line : dm) raised += line.startsWith(u'1');
    QCOMPARE(raised, alerts);
  }

  // The fingerprints' storage answers as a plain table of texts and times would, over random
  // puts, removals and sweeps (texts alike but for their ends, empty, longer than a block);
  // and once every text has gone, so have its blocks but one.
  void timedTextsAgreeWithAPlainTable() {
    QRandomGenerator random(20261219);
    TimedTexts texts;
    QHash<QString, qint64> plain;
    const QString longText = QString(TimedTexts::kBlockUnits + 5, QLatin1Char('x'));
    auto textOf = [&](int n) {
      switch (n % 7) {
        case 0:
          return QString();
        case 1:
          return longText + QString::number(n % 3);
        default:
          return QStringLiteral("cs-chat-fingerprint|7|c-1|other|peer|text|1700000000|hello %1").arg(n % 400) +
                 QString(int(random.bounded(600)), QChar(0x4f60));
      }
    };
    qint64 now = 1'000;
    for (int step = 0; step < 6'000; ++step) {
      now += random.bounded(4);
      const QString text = textOf(int(random.bounded(2'000)));
      const int op = int(random.bounded(10));
      switch (op) {
        case 0:
        case 1:
          QVERIFY(removeOrSweepAlike(op, texts, plain, text, op == 1 ? now - random.bounded(200) : 0));
          break;
        default:
          texts.put(text, now);
          plain.insert(text, now);
      }
      QCOMPARE(texts.size(), plain.size());
      const std::optional<qint64> at = texts.timeOf(text);
      QCOMPARE(at.has_value(), plain.contains(text));
      if (at) QCOMPARE(*at, plain.value(text));
      qint64 earliest = now;
      for (const qint64 t : std::as_const(plain)) earliest = std::min(earliest, t);
      QCOMPARE(texts.earliest(now), earliest);
    }
    for (auto it = plain.cbegin(); it != plain.cend(); ++it) QCOMPARE(texts.timeOf(it.key()).value_or(-1), it.value());
    QCOMPARE(texts.removeTakenBy(now), plain.size());
    QVERIFY(texts.isEmpty());
    QCOMPARE(texts.blockCount(), 1);
    texts.clear();
    QCOMPARE(texts.blockCount(), 0);
  }

  // A text offered when absent is taken with its time; when held, its time is answered and
  // nothing changes (its block count neither, even for a text longer than a block): as a
  // plain table over random offers, removals and sweeps.
  void timedTextsTakeAnAbsentTextOnce() {
    QRandomGenerator random(20261220);
    TimedTexts texts;
    QHash<QString, qint64> plain;
    const QString longText = QString(TimedTexts::kBlockUnits + 5, QLatin1Char('y'));
    auto textOf = [&](int n) {
      switch (n % 9) {
        case 0:
          return QString();
        case 1:
          return longText + QString::number(n % 2);
        default:
          return QStringLiteral("cs-chat-fingerprint|7|c-1|other|peer|text|1700000000|hi %1").arg(n % 300) +
                 QString(int(random.bounded(400)), QChar(0x597d));
      }
    };
    qint64 now = 1'000;
    for (int step = 0; step < 4'000; ++step) {
      now += random.bounded(3);
      const QString text = textOf(int(random.bounded(1'000)));
      const int op = int(random.bounded(8));
      switch (op) {
        case 0:
        case 1:
          QVERIFY(removeOrSweepAlike(op, texts, plain, text, op == 1 ? now - random.bounded(100) : 0));
          break;
        default: {
          const qsizetype blocks = texts.blockCount();
          const std::optional<qint64> held = texts.putIfAbsent(text, now);
          QCOMPARE(held.has_value(), plain.contains(text));
          if (held) {
            QCOMPARE(*held, plain.value(text));
            QCOMPARE(texts.blockCount(), blocks);
          } else {
            plain.insert(text, now);
          }
        }
      }
      QCOMPARE(texts.size(), plain.size());
      const std::optional<qint64> at = texts.timeOf(text);
      QCOMPARE(at.has_value(), plain.contains(text));
      if (at) QCOMPARE(*at, plain.value(text));
    }
    for (auto it = plain.cbegin(); it != plain.cend(); ++it) QCOMPARE(texts.timeOf(it.key()).value_or(-1), it.value());
    QCOMPARE(texts.removeTakenBy(now), plain.size());
    QCOMPARE(texts.blockCount(), 1);
  }

  // A flood's worth of fingerprints (texts alike but for their tails, a few of them equal in
  // length and start), taken away one by one in random order and by sweeps: after every
  // removal each text is still found or not as a plain table says, and what a sweep leaves
  // lies in a table no larger than it needs.
  void timedTextsOfAFloodAreFoundAfterEveryRemoval() {
    QRandomGenerator random(20261221);
    TimedTexts texts;
    QHash<QString, qint64> plain;
    QStringList all;
    constexpr int kTexts = 6'000;
    for (int i = 0; i < kTexts; ++i) {
      const QString text = QStringLiteral("cs-chat-fingerprint|10001|conv-%1|other|peer-%1|text|1700000%2|spread %3")
                               .arg(i % 977)
                               .arg(i % 1000, 3, 10, QLatin1Char('0'))
                               .arg(i);
      all.append(text);
      const qint64 at = 1'000 + i / 10;
      QVERIFY(!texts.putIfAbsent(text, at).has_value());
      plain.insert(text, at);
    }
    QCOMPARE(texts.size(), kTexts);
    QVERIFY(texts.slotCount() >= 2 * kTexts);
    auto agrees = [&] {
      for (const QString &text : std::as_const(all))
        if (texts.timeOf(text).value_or(-1) != plain.value(text, -1)) return false;
      return texts.size() == plain.size();
    };
    // One in three taken out singly, checked every hundred removals and at the end.
    QStringList order = all;
    for (qsizetype i = order.size() - 1; i > 0; --i) order.swapItemsAt(i, qsizetype(random.bounded(int(i) + 1)));
    for (qsizetype i = 0; i < kTexts / 3; ++i) {
      QVERIFY(texts.remove(order.at(i)));
      QVERIFY(!texts.remove(order.at(i)));
      plain.remove(order.at(i));
      if (i % 100 == 0) QVERIFY(agrees());
    }
    QVERIFY(agrees());
    // Offered again: the removed are taken, the held answer their time.
    for (qsizetype i = 0; i < kTexts / 3 + 200; ++i) {
      const QString &text = order.at(i);
      const std::optional<qint64> held = texts.putIfAbsent(text, 5'000);
      QCOMPARE(held.value_or(-1), plain.value(text, -1));
      if (!held) plain.insert(text, 5'000);
    }
    QVERIFY(agrees());
    // A sweep of the older half, then of all but the re-offered texts.
    for (const qint64 cutoff : {qint64(1'000 + kTexts / 20), qint64(4'999)}) {
      const qsizetype gone = sweepPlain(plain, cutoff);
      QCOMPARE(texts.removeTakenBy(cutoff), gone);
      QVERIFY(agrees());
      QVERIFY(texts.slotCount() >= 2 * texts.size());
      QVERIFY(texts.slotCount() <= std::max<qsizetype>(64, 4 * texts.size()));
    }
    QCOMPARE(texts.removeTakenBy(5'000), plain.size());
    QVERIFY(texts.isEmpty());
    QCOMPARE(texts.slotCount(), 0);
  }

  // Within one realtime slice the titles and account lines are made once per sender and
  // account, and the translated title once: the toasts of messages alternating between
  // senders and accounts there (names that hold the title's own markers among them, and the
  // language switched between two slices) are the toasts of the same messages outside a
  // slice.
  void toastsWithinASliceAreTheToastsOutside() {
    QStringList shown[2];
    for (const bool inSlice : {false, true}) {
      Live l;
      MessageState &state = l.state();
      const QString other = QString::number(l.w.demo.accounts().at(1).id);
      const QString otherConversation = l.conversationAt(0, other);
      const struct {
        const char *sender;
        bool otherAccount;
      } sends[] = {{"Lin", false},      {"Lin", false},    {"Mei", false},   {"Lin", true},
                   {"未知用户", true},  {"", false},       {"Mei", true},    {"Mei", false},
                   {" Lin ", false},    {"50% %1 off", false}, {"Lin %2", false}, {"张三", true},
                   {"Mei", false},      {"%1", false},     {"Lin", false}};
      std::optional<UiLanguage> english;
      if (inSlice) {
        state.chatEventBatchActive = true;
        ++state.chatEventBatchSerial;
      }
      int n = 0;
      for (const auto &send : sends) {
        MessageFields f = peerMessage(QStringLiteral("s-%1").arg(n), QStringLiteral("text %1").arg(n)).fields();
        f.senderName = QString::fromUtf8(send.sender);
        ++n;
        QVERIFY(l.mp().desktopAlerts().notifyCSChatMessageIfNeeded(
            send.otherAccount ? other : l.account, send.otherAccount ? otherConversation : l.conversation, true,
            Message(std::move(f))));
        // A second apart: this is about what each toast says, not a storm's summary.
        l.clock.advance(NotificationService::kBurstWindowMs);
        if (inSlice && (n == 5 || n == 12)) ++state.chatEventBatchSerial;  // the next slice
        if (n == 12) english.emplace(QStringLiteral("en"));  // between two slices
      }
      state.chatEventBatchActive = false;
      QTRY_COMPARE(l.toasts->shown.size(), n);
      shown[inSlice] = shownTexts(l.toasts->shown);
    }
    QCOMPARE(shown[1], shown[0]);
    QVERIFY(shown[0].at(2).contains(QStringLiteral("Mei 发来新私信")));
    QVERIFY(shown[0].at(4).contains(QStringLiteral("收到新的 TikTok 私信")));
    QVERIFY(shown[0].at(9).contains(QStringLiteral("50% %1 off 发来新私信")));
    QVERIFY(shown[0].at(13).contains(QStringLiteral("%1 sent a new direct message")));
  }

  void theSenderNameUnknownGetsTheGenericTitle() {
    Live l;
    MessageFields f = peerMessage(QStringLiteral("m-1"), QStringLiteral("hello")).fields();
    f.senderName = QStringLiteral("未知用户");
    l.mp().desktopAlerts().notifyCSChatMessageIfNeeded(l.account, l.conversation, true, Message(std::move(f)));
    QTRY_COMPARE(l.toasts->shown.size(), 1);
    QCOMPARE(l.toasts->shown.first().title, QStringLiteral("收到新的 TikTok 私信"));
  }

  // Live alerts remember their conversation's second as seen, written together a while
  // after the first. However many come within that while, what waits for the write is at
  // most what the write keeps, and the stored list is the one the whole spell gives: the
  // newest keys, each at its first place, the older stored ones before them.
  void aSpellOfLiveAlertsKeepsTheNewestSeenKeys_data() {
    QTest::addColumn<int>("alerts");
    QTest::addColumn<int>("repeatEvery");  // every n-th alert is in the conversation and second of the one 5 before
    QTest::newRow("fewer than are kept") << 300 << 0;
    QTest::newRow("more than are kept") << 2'500 << 0;
    QTest::newRow("more than are kept, with repeats") << 2'500 << 3;
    QTest::newRow("just over, every other a repeat") << 2'050 << 2;
  }
  void aSpellOfLiveAlertsKeepsTheNewestSeenKeys() {
    QFETCH(int, alerts);
    QFETCH(int, repeatEvery);
    Live l;
    DesktopAlerts &a = l.mp().desktopAlerts();
    const auto spell = [&](const QString &tag, int n, int every, QStringList &keys) {
      QList<std::pair<QString, qint64>> places;
      int mostWaiting = 0;
      for (int i = 0; i < n; ++i) {
        std::pair<QString, qint64> place{QStringLiteral("c-%1-%2").arg(tag).arg(i), 1'700'000'000'000 + i * 1'000};
        if (every > 0 && i >= 5 && i % every == 0) place = places.at(i - 5);
        places.append(place);
        MessageFields f =
            peerMessage(QStringLiteral("%1-%2").arg(tag).arg(i), QStringLiteral("%1 %2").arg(tag).arg(i)).fields();
        f.timestampMs = place.second;
        if (!a.notifyCSChatMessageIfNeeded(l.account, place.first, true, Message(std::move(f)))) return -1;
        keys.append(DesktopAlerts::seenKey(QStringLiteral("10001"), l.account, place.first, place.second,
                                           QStringLiteral("live")));
        mostWaiting = std::max(mostWaiting, a.seenKeysWaiting());
      }
      return mostWaiting;
    };
    const auto stored = [&] {
      return l.mp().prefs().getStringList(DesktopAlerts::kSeenMessagesKey).value_or(QStringList());
    };
    // A spell's keys as one list on top of the stored ones: the stored ones it does not
    // hold, then each of its keys at its first place, the newest kSeenMessages of them.
    const auto written = [](QStringList list, const QStringList &keys) {
      list.removeIf([&](const QString &k) { return keys.contains(k); });
      list.append(keys);
      list.removeDuplicates();
      while (list.size() > DesktopAlerts::kSeenMessages) list.removeFirst();
      return list;
    };
    // A first spell, written on top of what the fixture's recovery saw waiting.
    QStringList firstKeys;
    QCOMPARE(spell(QStringLiteral("a"), 400, 0, firstKeys), 400);
    l.clock.advance(DesktopAlerts::kSeenWriteDelayMs);
    QTRY_COMPARE(stored().mid(std::max<qsizetype>(0, stored().size() - firstKeys.size())), firstKeys);
    const QStringList first = stored();
    QCOMPARE(a.seenKeysWaiting(), 0);

    QStringList keys;
    QVERIFY(spell(QStringLiteral("b"), alerts, repeatEvery, keys) <= DesktopAlerts::kSeenMessages);
    const QStringList expected = written(first, keys);
    l.clock.advance(DesktopAlerts::kSeenWriteDelayMs - 1);
    QCOMPARE(stored(), first);
    l.clock.advance(1);
    QTRY_COMPARE(stored(), expected);
    QCOMPARE(a.seenKeysWaiting(), 0);
  }

  void theRememberedIdsKeepTheLast300() {
    Live l;
    DesktopAlerts &alerts = l.mp().desktopAlerts();
    for (int i = 0; i < 301; ++i) alerts.rememberId(QStringLiteral("id-%1").arg(i));
    QCOMPARE(alerts.rememberedCount(), 300);
    QVERIFY(!alerts.isRemembered(QStringLiteral("id-0")));
    QVERIFY(alerts.isRemembered(QStringLiteral("id-300")));
  }

  void truncation_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << "abc" << 3 << "abc";
    QTest::newRow("cut") << "abcd" << 3 << "abc...";
    QTest::newRow("surrogate at the edge") << QStringLiteral("ab") + QString::fromUtf8("😀") << 3 << "ab...";
    QTest::newRow("zero") << "abc" << 0 << "...";
  }
  void truncation() {
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, expected);
    QCOMPARE(DesktopAlerts::truncateForDisplay(text, n), expected);
  }
};

QTEST_GUILESS_MAIN(ChatToastsTest)
#include "tst_chat_toasts.moc"
