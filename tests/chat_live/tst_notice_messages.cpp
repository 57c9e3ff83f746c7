// TikTok DM notices in the live chat, pushed by the stand-in: a notice that carries the text
// shows at once as a "fallback:notice-dm:" row that never counts as new, and the real message
// within 12 s merges into it and counts as new; a notice without text reloads the open
// history or the account's list (once per 1.5 s); hostile notice text ends at once.
#include "live_events_fixture.h"

#include "core/providers/messages/message_list_model.h"
#include "core/utils/dm_notice_text.h"
#include "devbackend/chat_events.h"
#include "devbackend/chat_incoming.h"

using liveevents::Live;

namespace {

const QString kNoticeHandler = QStringLiteral("_handleTikTokNotificationReceived");

}  // namespace

class NoticeMessagesTest : public QObject {
  Q_OBJECT

  struct Fixture : Live {
    devbackend::ChatEvents events{w.server, w.demo};
    Fixture() {
      clock.advance(MessageListModel::kBatchMs);
    }
    bool notice(const QString &conversationId, const QString &text, qint64 atMs) {
      const int before = calls(kNoticeHandler).size();
      if (!events.dmNotice(conversationId, text, atMs)) return false;
      return w.until([&] { return calls(kNoticeHandler).size() > before; });
    }
    std::optional<Message> rowWithContent(const QString &content) {
      for (const Message &m : rows())
        if (m->content == content) return m;
      return std::nullopt;
    }
    qint64 unread() {
      for (const Conversation &row : state().conversations)
        if (row->id == conversation) return row->unreadCount;
      return -1;
    }
    QString otherConversation() {
      for (const Conversation &row : state().conversations)
        if (row->id != conversation) return row->id;
      return {};
    }
  };

 private slots:
  void aNoticeWithTextShowsAtOnceAndIsNeverNew() {
    Fixture c;
    const qint64 unread = c.unread();
    QVERIFY(c.notice(c.conversation, QStringLiteral("hello from a notice"), c.clock.nowMs()));
    c.clock.advance(MessageListModel::kBatchMs);  // the realtime batch
    const auto row = c.rowWithContent(QStringLiteral("hello from a notice"));
    QVERIFY(row);
    QVERIFY((*row)->id.startsWith(dm_notice_text::kFallbackIdPrefix));
    QVERIFY(!(*row)->isMe);
    QCOMPARE(c.unread(), unread);
    c.clock.advance(MessageListModel::kBatchMs);
    QVERIFY(c.w.messages->messageModel()->indexOfId((*row)->id) >= 0);
  }

  // A notice's fingerprint lives 12 s from when it was stored; storing it again within that
  // time changes nothing, storing it again later starts a new 12 s that the first storing's
  // expiry does not cut short; a consumed fingerprint is gone.
  void noticeFingerprintsLiveTwelveSecondsFromTheirStoring() {
    Fixture c;
    LiveChat &live = c.live();
    const qint64 life = LiveChat::kNoticeFingerprintLifetimeMs;
    QVERIFY(!live.rememberCSChatNotificationFallbackFingerprint(QStringLiteral("a")));
    c.clock.advance(5000);
    QVERIFY(!live.rememberCSChatNotificationFallbackFingerprint(QStringLiteral("b")));
    QVERIFY(live.rememberCSChatNotificationFallbackFingerprint(QStringLiteral("b")));  // held already
    c.clock.advance(life - 5000 + 1);
    QVERIFY(!live.consumeCSChatNotificationFallbackFingerprint(QStringLiteral("a")));  // expired
    QVERIFY(live.consumeCSChatNotificationFallbackFingerprint(QStringLiteral("b")));
    QVERIFY(!live.consumeCSChatNotificationFallbackFingerprint(QStringLiteral("b")));  // consumed

    QVERIFY(!live.rememberCSChatNotificationFallbackFingerprint(QStringLiteral("d")));
    c.clock.advance(life + 1);
    QVERIFY(!live.rememberCSChatNotificationFallbackFingerprint(QStringLiteral("d")));  // stored anew
    c.clock.advance(life - 1);
    QVERIFY(!live.rememberCSChatNotificationFallbackFingerprint(QStringLiteral("e")));
    QVERIFY(live.consumeCSChatNotificationFallbackFingerprint(QStringLiteral("d")));
    QCOMPARE(c.state().live.noticeOnlyMessageFingerprints.size(), 1);  // only "e" is left
  }

  void theRealMessageMergesIntoTheNoticeRow_data() {
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("countsAsNew");
    QTest::newRow("within 12 s: new") << 5000 << true;
    QTest::newRow("after 12 s: the notice row stood for it") << 13'000 << false;
  }
  void theRealMessageMergesIntoTheNoticeRow() {
    QFETCH(int, delayMs);
    QFETCH(bool, countsAsNew);
    Fixture c;
    const QString text = QStringLiteral("are you there?");
    const qint64 sentAt = c.clock.nowMs();
    QVERIFY(c.notice(c.conversation, text, sentAt));
    c.clock.advance(MessageListModel::kBatchMs);
    QVERIFY(c.rowWithContent(text));
    const qint64 unread = c.unread();

    c.clock.advance(delayMs);
    const int before = c.calls(QStringLiteral("_handleCSChatMessageCreated")).size();
    devbackend::IncomingMessage real;  // the same message, the same second
    real.conversationId = c.conversation;
    real.content = text;
    real.createTimeMs = sentAt;
    QVERIFY(!devbackend::pushIncomingMessage(c.w.server, c.w.demo, real).serverMessageId.isEmpty());
    QVERIFY(c.w.until([&] { return c.calls(QStringLiteral("_handleCSChatMessageCreated")).size() > before; }));
    c.clock.advance(MessageListModel::kBatchMs);
    int copies = 0;
    for (const Message &m : c.rows()) copies += m->content == text;
    QCOMPARE(copies, 1);
    QCOMPARE(c.unread(), countsAsNew ? unread + 1 : unread);
  }

  void aNoticeWithoutTextReloadsWhatItConcerns() {
    Fixture c;
    auto historyOf = [&c](const QString &conversationId) {
      int n = 0;
      for (const auto &f : c.w.server.receivedFramesOfType(liveevents::kHistoryFrame))
        n += json::text(json::find(f.payload(), "conversation_id")) == conversationId;
      return n;
    };
    // The open conversation: its history, once per 1.5 s.
    const int histories = historyOf(c.conversation);
    QVERIFY(c.notice(c.conversation, QString(), c.clock.nowMs()));
    QVERIFY(c.w.until([&] { return historyOf(c.conversation) == histories + 1; }));
    QVERIFY(c.w.until([&] { return c.state().noticeConversationRefreshPending.isEmpty(); }));
    c.clock.advance(1000);
    QVERIFY(c.notice(c.conversation, QString(), c.clock.nowMs()));
    c.clock.advance(LiveChat::kNoticeRefreshGateMs - 1000);
    QVERIFY(c.notice(c.conversation, QString(), c.clock.nowMs()));
    QVERIFY(c.w.until([&] { return historyOf(c.conversation) == histories + 2; }));

    // Another conversation of the account: the account's list.
    const QString other = c.otherConversation();
    QVERIFY(!other.isEmpty());
    const int lists = c.listFrames();
    QVERIFY(c.notice(other, QString(), c.clock.nowMs()));
    QVERIFY(c.w.until([&] { return c.listFrames() == lists + 1; }));
  }

  void aNoticeOfAnotherAccountReloadsNothing() {
    Fixture c;
    const QString otherAccountConversation = c.w.demo.conversations(c.w.demo.accounts().at(1).id).first().id;
    const int lists = c.listFrames();
    const int histories = c.historyFrames();
    QVERIFY(c.notice(otherAccountConversation, QString(), c.clock.nowMs()));
    QVERIFY(c.state().noticeConversationRefreshPending.isEmpty());
    QVERIFY(c.state().noticeConversationRefreshedAtMs.isEmpty());
    c.clock.advance(1000);
    QCOMPARE(c.listFrames(), lists);
    QCOMPARE(c.historyFrames(), histories);
  }

  void hostileNoticeTextEndsAtOnce_data() {
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("shown");  // whether a text was found in it at all
    QTest::newRow("100,000 backslashes") << QStringLiteral("\"aweType\":0,\"text\":\"") +
                                                 QString(100'000, QLatin1Char('\\'))
                                          << false;
    QString quotes = QStringLiteral("{\\\"aweType\\\":0,\\\"text\\\":\\\"");
    for (int i = 0; i < 40'000; ++i) quotes += QStringLiteral("\\\\\\\"");
    QTest::newRow("nested escaped quotes") << quotes << true;
  }
  void hostileNoticeTextEndsAtOnce() {
    QFETCH(QString, content);
    QFETCH(bool, shown);
    Fixture c;
    c.w.server.setOutgoingFrameSize(4 * 1024 * 1024);
    const json::object raw{{"notification_conversation_id", json::str(c.conversation)},
                           {"content_sender_id", "peer"},
                           {"content", json::str(content)}};
    const int before = c.calls(kNoticeHandler).size();
    c.w.server.pushEvent(QStringLiteral("tiktok_dm_notification_received"),
                         boost::json::object{{"account_id", c.account.toStdString()}, {"raw", raw}});
    QVERIFY(c.w.until([&] { return c.calls(kNoticeHandler).size() > before; }));
    c.clock.advance(MessageListModel::kBatchMs);
    bool fallbackRow = false;
    for (const Message &m : c.rows()) fallbackRow = fallbackRow || m->id.startsWith(dm_notice_text::kFallbackIdPrefix);
    QCOMPARE(fallbackRow, shown);
  }
};

QTEST_MAIN(NoticeMessagesTest)
#include "tst_notice_messages.moc"
