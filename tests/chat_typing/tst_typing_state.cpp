// Typing indication both ways against the stand-in: the operator's "typing" frames on their
// 3 s schedule and the "clear" 5 s after the last report, switching conversations, a channel
// that is down; the peers' cs_chat_typing events with their expiry, extension, "clear" and
// the active-account rule. Time runs on the TestClock; frames are real.
#include <QSignalSpy>
#include <QTest>

#include "../chat_store/chat_store_fixture.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/typing_state.h"

using chatstore::Window;

namespace {

// One typing frame as the server received it, cut down to what the tests compare. The schedule is
// judged by the frame's own timestamp, so a slow arrival over the real channel does not change a
// result.
struct SentFrame {
  qint64 atMs;  // the frame's timestamp, relative to the start
  QString status;
  QString conversation;
  // -1 when the frame carries no number here, which keeps a missing value apart from the 0 that a
  // "clear" frame carries.
  qint64 stayTime;
};

// Reads whatever has arrived so far, in the order of receipt, and keeps nothing between calls.
// Frames travel over a real connection, so callers first wait with w.until for the count they
// expect and then compare the whole list.
QList<SentFrame> typingFrames(Window &w, qint64 startMs) {
  QList<SentFrame> out;
  for (const auto &f : w.server.receivedFramesOfType(QStringLiteral("cs_chat_typing"))) {
    const json::value frame = f.json();
    const json::value *payload = json::find(frame, "payload");
    // A frame without a timestamp counts as 0 and so lands far below zero once startMs is taken
    // off; it cannot pass for a frame sent on schedule.
    out.append({json::toInt(json::find(frame, "timestamp")).value_or(0) - startMs,
                json::text(json::find(*payload, "status")), json::text(json::find(*payload, "conversation_id")),
                json::toInt(json::find(*payload, "stay_time")).value_or(-1)});
  }
  return out;
}

// Makes one text per frame, such as "3000 typing c1", so a failed comparison prints a readable
// schedule. The stay time is left out and has to be checked apart.
QStringList describe(const QList<SentFrame> &frames) {
  QStringList out;
  for (const SentFrame &f : frames) out << QStringLiteral("%1 %2 %3").arg(f.atMs).arg(f.status, f.conversation);
  return out;
}

}  // namespace

// Every test makes its own TestClock and Window, so no session or indication passes from one to
// the next. The outgoing tests call reportLocalTyping and read the frames back from the server;
// the incoming ones send events with push and ask isRemoteTyping.
class TypingStateTest : public QObject {
  Q_OBJECT

  // The window's active account is the first demo account, its list loaded.
  static QString openAccount(Window &w) {
    const QString account = QString::number(w.demo.accounts().first().id);
    auto load = chatstore::run(w.messages->loadConversations(account));
    // QVERIFY expands to a plain return, which a function returning QString cannot contain, hence
    // the lambda called on the spot. A failure is recorded but leaves just the lambda: the account
    // id is still returned.
    [&] { QVERIFY(chatstore::settled(load)); }();
    return account;
  }

  // Sends one peer event and returns when it has been applied. It waits until the live chat's call
  // log shows one more handler entry, then runs the pending batch itself, so a test can check the
  // state on the next line without moving the clock.
  static void push(Window &w, boost::json::object payload) {
    // Counted before the event goes out. Counted afterwards, a quickly handled event could already
    // be included and the wait below would never see the number grow.
    const int before = w.messages->liveChat().calls().filter(QStringLiteral("_handleCSChatTyping")).size();
    w.server.pushEvent(QStringLiteral("cs_chat_typing"), payload);
    [&] {
      QVERIFY(w.until([&] {
        return w.messages->liveChat().calls().filter(QStringLiteral("_handleCSChatTyping")).size() > before;
      }));
    }();
    // Typing waits in the realtime batch with the messages: applied now, at the push's time.
    w.messages->liveChat().runPendingChatEvents();
  }

 private slots:
  // ---- outgoing -------------------------------------------------------------------------------

  void reportsEverySecondFollowTheThreeSecondSchedule() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const qint64 start = clock.nowMs();
    // Thirteen reports, at 0 to 12 s, which leave the clock at 13 s. The ten between the multiples
    // of 3 s and the first one add no frame of their own: they just move the end of the session
    // on.
    for (int s = 0; s <= 12; ++s) {
      // The spaces around the account id are deliberate input: the frame and the session key
      // checked below both hold the trimmed "7".
      w.messages->reportLocalTyping(QStringLiteral(" 7 "), QStringLiteral("c1"), true);
      clock.advance(1000);
    }
    // Takes the clock to 23 s. The last report at 12 s puts the "clear" at 17 s, so the repeat at
    // 15 s still goes out and one at 18 s must not.
    clock.advance(10'000);
    QVERIFY(w.until([&] { return typingFrames(w, start).size() >= 7; }));
    QCOMPARE(describe(typingFrames(w, start)),
             (QStringList{"0 typing c1", "3000 typing c1", "6000 typing c1", "9000 typing c1", "12000 typing c1",
                          "15000 typing c1", "17000 clear c1"}));
    const auto frames = typingFrames(w, start);
    // A "typing" frame announces 6 s, two repeat intervals, while "clear" announces none.
    QCOMPARE(frames.first().stayTime, 6000);
    QCOMPARE(frames.last().stayTime, 0);
    const json::value first = w.server.receivedFramesOfType(QStringLiteral("cs_chat_typing")).first().json();
    QCOMPARE(json::text(json::find(*json::find(first, "payload"), "account_id")), QStringLiteral("7"));
    QVERIFY(!json::find(first, "id"));
    // The session key is the trimmed account id and the conversation id joined by a bar. The
    // session must be gone once its "clear" is sent.
    QVERIFY(!w.messages->typing().hasLocalSession(QStringLiteral("7|c1")));
  }

  void typingElsewhereOrStoppingSendsClear() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const qint64 start = clock.nowMs();
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("a"), true);
    clock.advance(500);
    // Typing in b ends the open session in a first. Both frames bear the time 500, so it is their
    // place in the list that proves "clear a" goes out before "typing b".
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("b"), true);
    clock.advance(500);
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("b"), false);
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("b"), false);  // nothing left to end
    // Far longer than the 3 s repeat and the 5 s end, so a timer left running for a or b would add
    // frames to the list below.
    clock.advance(20'000);
    QVERIFY(w.until([&] { return typingFrames(w, start).size() >= 4; }));
    QCOMPARE(describe(typingFrames(w, start)),
             (QStringList{"0 typing a", "500 clear a", "500 typing b", "1000 clear b"}));
  }

  void channelDownMakesNoSessionAndFailedRepeatEndsItQuietly() {
    TestClock clock;
    Window w(clock);
    // The channel is not connected yet, so this report must leave neither a session nor a frame to
    // be sent later; the count of exactly 1 further down relies on that.
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("c1"), true);
    QVERIFY(!w.messages->typing().hasLocalSession(QStringLiteral("7|c1")));

    QVERIFY(w.connectChannel());
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("c1"), true);
    QVERIFY(w.messages->typing().hasLocalSession(QStringLiteral("7|c1")));
    // The first frame has to arrive before the channel is cut, or the final count could not tell a
    // lost first frame from a repeat that was rightly not sent.
    QVERIFY(w.until([&] { return w.frames(QStringLiteral("cs_chat_typing")) == 1; }));
    w.ws().disconnect();
    clock.advance(3000);  // the repeat cannot be sent: the session ends without "clear"
    QVERIFY(!w.messages->typing().hasLocalSession(QStringLiteral("7|c1")));
    QCOMPARE(w.frames(QStringLiteral("cs_chat_typing")), 1);
  }

  void listLoadAndDisposeEndLocalTyping() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("c1"), true);
    openAccount(w);
    QVERIFY(!w.messages->typing().hasLocalSession(QStringLiteral("7|c1")));
    // Two frames: the "typing" for c1 and the "clear" that the list load caused. The clock was not
    // moved by the test, so neither a repeat nor the 5 s end explains the second.
    QVERIFY(w.until([&] { return w.frames(QStringLiteral("cs_chat_typing")) == 2; }));
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("c2"), true);
    w.messages->dispose();
    QVERIFY(w.until([&] { return w.frames(QStringLiteral("cs_chat_typing")) == 4; }));
    // Times are taken from the present moment here, so "0" says that the "clear" was stamped when
    // dispose ran, not on a later timer.
    QCOMPARE(describe(typingFrames(w, clock.nowMs())).last(), QStringLiteral("0 clear c2"));
    w.messages->reportLocalTyping(QStringLiteral("7"), QStringLiteral("c3"), true);  // disposed: nothing
    QVERIFY(!w.messages->typing().hasLocalSession(QStringLiteral("7|c3")));
  }

  // ---- incoming ------------------------------------------------------------------------------

  void statusWords_data() {
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QString>("status");
    // Status words are trimmed and compared without regard to case.
    QTest::newRow("typing") << QByteArray(R"({"status":" Typing "})") << "typing";
    QTest::newRow("3") << QByteArray(R"({"status":3})") << "typing";
    // A known status word outranks the flag: "STOP" gives "clear" although is_typing is true. The
    // flag is consulted when the status is missing or unknown, as in the "paused" row.
    QTest::newRow("stop") << QByteArray(R"({"status":"STOP","is_typing":true})") << "clear";
    QTest::newRow("4") << QByteArray(R"({"status":"4"})") << "clear";
    QTest::newRow("flag true") << QByteArray(R"({"is_typing":true})") << "typing";
    QTest::newRow("flag false, odd status") << QByteArray(R"({"status":"paused","is_typing":false})") << "clear";
    // An empty result means that the event says nothing usable. The status "2" is unknown and no
    // flag stands in for it.
    QTest::newRow("2 without a flag") << QByteArray(R"({"status":"2"})") << "";
    QTest::newRow("flag as text is no flag") << QByteArray(R"({"is_typing":"true"})") << "";
  }
  void statusWords() {
    QFETCH(QByteArray, payload);
    QFETCH(QString, status);
    QCOMPARE(TypingState::normalizedStatus(json::parse(payload).as_object()), status);
  }

  void remoteExpiryIsClamped_data() {
    // Must equal the time passed in the test function below, since the rows are computed from it.
    constexpr qint64 now = 1'765'000'000'000LL;
    QTest::addColumn<qint64>("expiresAt");
    QTest::addColumn<qint64>("duration");  // -1: ignored
    QTest::newRow("none: 6 s") << 0LL << 6000LL;
    // 1,765,000,030 is recognised as seconds and scaled to milliseconds; the 30 s that remain are
    // then cut to the 15 s maximum.
    QTest::newRow("30 s ahead in seconds: 15 s") << (now + 30'000) / 1000 << 15'000LL;
    // Times shorter than 1.5 s are raised to that minimum, but this holds just for an expiry still
    // ahead: the "passed" and "now" rows give no duration at all.
    QTest::newRow("1 s ahead: 1.5 s") << now + 1000 << 1500LL;
    QTest::newRow("9 s ahead in ms") << now + 9000 << 9000LL;
    QTest::newRow("passed") << now - 1 << -1LL;
    QTest::newRow("now") << now << -1LL;
    // Zero and negative values count as no expiry given and get the default 6 s, unlike a positive
    // time in the past, which makes the event ignored.
    QTest::newRow("negative is none") << -5LL << 6000LL;
  }
  void remoteExpiryIsClamped() {
    QFETCH(qint64, expiresAt);
    QFETCH(qint64, duration);
    QCOMPARE(TypingState::remoteDurationMs(expiresAt, 1'765'000'000'000LL).value_or(-1), duration);
  }

  void peerTypingShowsUntilItsExpiryAndIsExtendedQuietly() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const QString account = openAccount(w);
    const QString conversation = w.messages->state().conversations.first()->id;
    // The history prefill that follows the list load notifies too: let it finish first, then
    // compare the count around each step alone.
    QSignalSpy prefilled(w.messages.get(), &MessageProvider::changed);
    clock.advance(HistoryLoader::kPrefillDelayMs);
    QVERIFY(w.until([&] { return prefilled.count() > 0; }));
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    // The division drops up to 999 ms, which does not matter here: at least 29 s remain, still
    // above the 15 s limit.
    const qint64 expires = (clock.nowMs() + 30'000) / 1000;  // seconds, 30 s ahead: shown 15 s
    push(w, {{"conversation_id", conversation.toStdString()}, {"status", "typing"}, {"sender_uid", " peer-1 "},
             {"expires_at", expires}});
    // The event named no account and neither does this query; both end up at the account whose
    // list is loaded.
    QVERIFY(w.messages->isRemoteTyping(QString(), conversation));
    // The sender's uid is enough for a match even under another conversation id, and it is
    // compared without the spaces the event had around it.
    QVERIFY(w.messages->isRemoteTyping(account, QStringLiteral("other-id"), QStringLiteral("peer-1")));
    QVERIFY(!w.messages->isRemoteTyping(account, QStringLiteral("other-id"), QStringLiteral("peer-2")));
    QCOMPARE(changed.count(), 1);
    clock.advance(10'000);
    // A second event extends the indication (now 6 s from here) without telling listeners.
    const qsizetype beforeExtension = changed.count();
    // This event uses the other accepted spellings: conversationId in camel case and the flag in
    // place of a status word.
    push(w, {{"conversationId", conversation.toStdString()}, {"is_typing", true}, {"account_id", account.toStdString()}});
    QCOMPARE(changed.count(), beforeExtension);
    clock.advance(5900);  // the first expiry (15 s) has passed: the later one holds
    QVERIFY(w.messages->isRemoteTyping(account, conversation));
    const qsizetype beforeExpiry = changed.count();
    // Reaches 16 s after the first event, which is 10 s plus the default 6 s of the extension.
    clock.advance(100);
    QVERIFY(!w.messages->isRemoteTyping(account, conversation));
    QVERIFY(changed.count() > beforeExpiry);
    QCOMPARE(w.messages->typing().remoteStateCount(), 0);
  }

  // Peers' indications that end at one moment tell the listeners once; one extended meanwhile
  // goes on until its own end, and the last one's end is told too.
  void indicationsEndingTogetherAreToldOnce() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const QString account = openAccount(w);
    QSignalSpy prefilled(w.messages.get(), &MessageProvider::changed);
    clock.advance(HistoryLoader::kPrefillDelayMs);
    QVERIFY(w.until([&] { return prefilled.count() > 0; }));
    const auto typing = [&](int i) {
      // No expires_at, so each indication lasts the default 6 s. The clock stands still during the
      // thirty pushes, which gives them one common end.
      push(w, {{"conversation_id", QStringLiteral("0:1:typing:%1").arg(i).toStdString()},
               {"account_id", account.toStdString()},
               {"status", "typing"}});
    };
    for (int i = 0; i < 30; ++i) typing(i);
    QCOMPARE(w.messages->typing().remoteStateCount(), 30);
    clock.advance(3000);
    typing(7);  // extended: 6 s from here
    // Created after the pushes, so it starts at zero and counts just the endings.
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    // Now at 6 s: 29 indications end with one signal, and number 7, extended at 3 s, goes on to 9
    // s.
    clock.advance(3000);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(w.messages->typing().remoteStateCount(), 1);
    QVERIFY(w.messages->isRemoteTyping(account, QStringLiteral("0:1:typing:7")));
    QVERIFY(!w.messages->isRemoteTyping(account, QStringLiteral("0:1:typing:8")));
    // Stops 1 ms short of 9 s to show that the extended one is neither dropped nor announced
    // early.
    clock.advance(2999);
    QCOMPARE(changed.count(), 1);
    clock.advance(1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(w.messages->typing().remoteStateCount(), 0);
  }

  void clearEventsOtherAccountsAndUnknownWords() {
    TestClock clock;
    Window w(clock);
    QVERIFY(w.connectChannel());
    const QString account = openAccount(w);
    const QString other = QString::number(w.demo.accounts().at(1).id);
    const QString conversation = w.messages->state().conversations.first()->id;
    // Three events that must leave nothing behind: one for an account that is not active, one
    // whose status decides nothing, and one whose expiry has already passed.
    push(w, {{"conversation_id", "x-1"}, {"account_id", other.toStdString()}, {"status", "typing"}});
    push(w, {{"conversation_id", conversation.toStdString()}, {"status", "2"}});
    push(w, {{"conversation_id", conversation.toStdString()}, {"status", "typing"},
             {"expires_at", (clock.nowMs() - 1000) / 1000}});
    QCOMPARE(w.messages->typing().remoteStateCount(), 0);
    // The account comes from the conversation when the event names none.
    push(w, {{"conversation_id", conversation.toStdString()}, {"status", "start"}});
    QVERIFY(w.messages->isRemoteTyping(account, conversation));
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    // "idle" is one more word for "clear". It removes the indication at once and tells the
    // listeners one time.
    push(w, {{"conversation_id", conversation.toStdString()}, {"status", "idle"}});
    QVERIFY(!w.messages->isRemoteTyping(account, conversation));
    QCOMPARE(changed.count(), 1);
    // A later list load forgets what peers were typing.
    push(w, {{"conversation_id", conversation.toStdString()}, {"status", "typing"}});
    // Loading another account's list makes that account the active one, so indications kept for
    // the first would no longer belong to what is shown.
    auto reload = chatstore::run(w.messages->loadConversations(other));
    QVERIFY(chatstore::settled(reload));
    QCOMPARE(w.messages->typing().remoteStateCount(), 0);
  }
};

// Runs with a core application: the event loop that sockets and signals need, but no display.
QTEST_GUILESS_MAIN(TypingStateTest)
#include "tst_typing_state.moc"
