// The desktop toast of a new chat message: when it shows, what it says, and that one message
// is announced once.
#include <QTest>

#include "core/providers/messages/chat_message_toasts.h"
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
    QCOMPARE(l.toasts->shown.size(), toasts);
  }

  void whatAToastSays() {
    Live l;
    l.live().setConversationUnread(l.conversation, 3);
    const QString longText = QString(79, QLatin1Char('x')) + QString::fromUtf8("😀") + QStringLiteral("tail");
    l.live().toasts().notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                  peerMessage(QStringLiteral("m-1"), longText));
    QCOMPARE(l.toasts->shown.size(), 1);
    const DesktopToast &zh = l.toasts->shown.first();
    QCOMPARE(zh.title, QStringLiteral("Lin 发来新私信"));
    QCOMPARE(zh.body, QString(79, QLatin1Char('x')) + QStringLiteral("..."));  // a pair is never cut in half
    QCOMPARE(zh.badge, 3);
    QCOMPARE(zh.conversationId, l.conversation);

    const UiLanguage english(QStringLiteral("en"));
    l.live().toasts().notifyCSChatMessageIfNeeded(l.account, l.conversation, true,
                                                  peerMessage(QStringLiteral("m-2"), QStringLiteral("  ")));
    QCOMPARE(l.toasts->shown.size(), 2);
    QCOMPARE(l.toasts->shown.last().title, QStringLiteral("New message from Lin"));
    QCOMPARE(l.toasts->shown.last().body, QStringLiteral("[New message]"));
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
    QCOMPARE(ChatMessageToasts::truncateForDisplay(text, n), expected);
  }
};

QTEST_GUILESS_MAIN(ChatToastsTest)
#include "tst_chat_toasts.moc"
