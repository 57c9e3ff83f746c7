// The desktop toast of a new chat message: when it shows, what it says, and that one message
// is announced once.
#include <QTest>

#include "core/providers/messages/chat_message_toasts.h"
#include "core/providers/messages/desktop_alerts.h"
#include "core/services/api_service.h"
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

}  // namespace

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

  void theSenderNameUnknownGetsTheGenericTitle() {
    Live l;
    MessageFields f = *peerMessage(QStringLiteral("m-1"), QStringLiteral("hello"));
    f.senderName = QStringLiteral("未知用户");
    l.mp().desktopAlerts().notifyCSChatMessageIfNeeded(l.account, l.conversation, true, Message(std::move(f)));
    QTRY_COMPARE(l.toasts->shown.size(), 1);
    QCOMPARE(l.toasts->shown.first().title, QStringLiteral("收到新的 TikTok 私信"));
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
