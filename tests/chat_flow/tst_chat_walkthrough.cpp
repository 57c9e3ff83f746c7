// One operator's day against the stand-in, start to end: the operator signs in through the
// captcha and the login, the account's list loads over the channel, a conversation is
// selected and its history loads, an older page follows, a new conversation is started with
// a user through the backend's ensure call, and another operator signs in on the same
// window: nothing the first operator saw or loaded is left in the chat core.
#include <QTest>
#include <memory>

#include "../auth/auth_test_util.h"
#include "core/config/app_config.h"
#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/history_loader.h"
#include "core/services/captcha_service.h"
#include "core/services/websocket_service.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"

namespace {

const QString kAgentPassword = QStringLiteral("walkthrough-agent");
const QString kSupervisorPassword = QStringLiteral("walkthrough-supervisor");

struct Desk : authtest::TestWindow {
  devbackend::DemoData demo;
  devbackend::Server server;
  std::unique_ptr<MessageProvider> messages;

  static devbackend::DemoOptions options() {
    devbackend::DemoOptions o;
    o.accounts = 3;
    o.conversationsPerAccount = 6;
    o.messagesPerConversation = 130;
    o.agentPassword = kAgentPassword;
    o.supervisorPassword = kSupervisorPassword;
    return o;
  }

  explicit Desk(TestClock &clock) : authtest::TestWindow(clock, AppWindowScope::primary()), demo(options()) {
    if (!server.listen()) qFatal("stand-in did not start");
    server.installDemoRoutes(demo);
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    ws().configure(runtime->service<AppConfig>().wsBaseUrl());
    ws().setJitterSource([] { return 0; });
    auto done = initializePrefs();
    if (!QTest::qWaitFor([&] { return done->settled; }, 10'000)) qFatal("preferences did not initialise");
    messages = std::make_unique<MessageProvider>(*runtime);
    // The splash's start of the session store: no stored session yet.
    auto started = authtest::run(auth().init(messages.get()));
    if (!settled(started)) qFatal("session store did not start");
  }
  ~Desk() {
    messages.reset();
    runtime.reset();
    server.close();
  }

  WebSocketService &ws() { return runtime->service<WebSocketService>(); }
  AuthProvider &auth() { return runtime->service<AuthProvider>(); }

  template <class T>
  static bool settled(const std::shared_ptr<authtest::Outcome<T>> &out) {
    return QTest::qWaitFor([&] { return out->settled; }, 10'000);
  }

  // The slide captcha solved with the stand-in's answer, then the login.
  bool signIn(const QString &user, const QString &password) {
    QObject *family = server.findChild<QObject *>(QStringLiteral("devbackend.auth"));
    CaptchaService &captcha = runtime->service<CaptchaService>();
    auto g = authtest::run(captcha.generateCaptcha(QStringLiteral("qt_windows_test")));
    if (!settled(g) || !g->value) return false;
    int gapX = -1;
    QMetaObject::invokeMethod(family, "captchaAnswer", Q_RETURN_ARG(int, gapX), Q_ARG(QString, g->value->sessionId));
    auto v = authtest::run(captcha.verifyCaptcha(g->value->sessionId, gapX, g->value->challengeData.sliderY.value_or(0),
                                                 {{100, 0}, {160, 0}}, 0.8, QStringLiteral("qt_windows_test")));
    if (!settled(v) || !v->value) return false;
    auto login = authtest::run(auth().login(user, password, v->value->token.value_or(QString())));
    if (!settled(login) || !auth().isSignedIn()) return false;
    // The sign-in hands the operator to the chat core and connects the realtime channel.
    const QString id = QString::number(auth().user()->id());
    return QTest::qWaitFor([&] { return messages->authUserIdText() == id; }, 10'000);
  }
  bool channelConnected() {
    return QTest::qWaitFor(
        [&] { return ws().connectionState() == ConnectionState::connected && server.clientCount() == 1; }, 10'000);
  }
  int frames(const QString &type) const { return server.receivedFramesOfType(type).size(); }
  int cached(const QString &id) const {
    return int(messages->state().records.messages(id).size());
  }
};

}  // namespace

class ChatWalkthroughTest : public QObject {
  Q_OBJECT

 private slots:
  void signInListOpenPageStartAndSwitch() {
    TestClock clock;
    Desk d(clock);
    MessageProvider &mp = *d.messages;
    const MessageState &s = mp.state();

    // Sign-in.
    QVERIFY(d.signIn(QStringLiteral("agent01"), kAgentPassword));
    QVERIFY(d.channelConnected());
    const QString agent = mp.authUserIdText();
    QVERIFY(!agent.isEmpty());

    // List: loaded over the channel; the first conversation is selected and its first page
    // of history loaded.
    const qint64 accountNumber = d.demo.accounts().at(0).id;
    const QString account = QString::number(accountNumber);
    auto listed = authtest::run(mp.loadConversations(account, true));
    QVERIFY(Desk::settled(listed));
    QVERIFY2(listed->value, qPrintable(listed->error));
    QCOMPARE(d.frames(QStringLiteral("cs_chat_get_conversations")), 1);
    QCOMPARE(s.conversations.size(), 6);
    clock.advance(16);  // the list models apply their 16 ms batches
    QCOMPARE(mp.conversationModel()->rowCount(), 6);
    QCOMPARE(mp.selectedConversationId(), s.conversations.first()->id);

    // Select another conversation from the list: its history over the channel.
    const Conversation picked = s.conversations.at(2);
    const int historyFrames = d.frames(QStringLiteral("cs_chat_get_messages"));
    mp.openListConversation(picked->id);
    QCOMPARE(mp.selectedConversationId(), picked->id);
    clock.advance(ConversationStore::kOpenDebounceMs);
    QTRY_COMPARE(d.cached(picked->id), 100);
    QCOMPARE(d.frames(QStringLiteral("cs_chat_get_messages")), historyFrames + 1);
    clock.advance(16);
    QCOMPARE(mp.messageModel()->rowCount(), 100);
    QVERIFY(mp.canLoadOlder());

    // The older page: twenty more rows at the top.
    auto older = authtest::run(mp.loadOlderMessages(picked->id));
    QVERIFY(Desk::settled(older));
    QVERIFY(older->value && *older->value);
    QCOMPARE(d.cached(picked->id), 120);
    clock.advance(16);
    QCOMPARE(mp.messageModel()->rowCount(), 120);

    // A new conversation with a user of the demo set this account never talked to.
    const devbackend::DemoConversation stranger = d.demo.conversations(d.demo.accounts().at(1).id).at(0);
    const int requestsBefore = d.server.requests().size();
    const int framesBefore = d.server.receivedFrames().size();
    ConversationTarget target;
    target.accountId = account;
    target.targetUid = stranger.peerUid;
    target.nickname = stranger.peerNickname;
    target.entrySource = QStringLiteral("search");
    auto started = authtest::run(mp.ensureConversationByTargetAndOpen(target));
    QVERIFY(Desk::settled(started));
    QVERIFY2(started->value, qPrintable(started->error));
    QVERIFY(started->value->created);
    const QString fresh = started->value->conversationId;
    QCOMPARE(mp.selectedConversationId(), fresh);
    QCOMPARE(s.conversations.size(), 7);
    QTRY_VERIFY(!mp.isConversationHistoryLoading(fresh));
    clock.advance(16);
    QCOMPARE(mp.messageModel()->rowCount(), 0);
    // What opening an empty new conversation costs the backend.
    const int requests = d.server.requests().size() - requestsBefore;
    const int frames = d.server.receivedFrames().size() - framesBefore;
    qInfo().noquote() << "opening a new, empty conversation:" << requests << "HTTP requests," << frames << "frames";
    QVERIFY(requests + frames <= 12);

    // The relationship panel and a pending hint belong to this operator too.
    auto summary = authtest::run(mp.loadRelationshipSummary(account));
    QVERIFY(Desk::settled(summary));
    QVERIFY(mp.getRelationshipSummary(account));
    QVERIFY(!s.navigationHintConversationId.isEmpty());

    // Another operator signs in on this window.
    QVERIFY(d.signIn(QStringLiteral("supervisor01"), kSupervisorPassword));
    QVERIFY(mp.authUserIdText() != agent);
    QVERIFY(s.conversations.isEmpty());
    QVERIFY(!s.selectedConversation);
    QVERIFY(!s.activeAccountId);
    QVERIFY(s.accountConversations.isEmpty());
    QVERIFY(s.records.isEmpty());
    QVERIFY(s.records.idsWith(&ConversationRecord::historyDiagnostics).isEmpty());
    QVERIFY(s.accountCacheSnapshots.isEmpty());
    QVERIFY(s.accountRecentMessages.isEmpty());
    QVERIFY(s.explicitlyOpenedConversationId.isEmpty());
    QVERIFY(s.navigationHintAccountId.isEmpty() && s.navigationHintConversationId.isEmpty());
    QVERIFY(s.lastSelectedConversationByAccount.isEmpty());
    QVERIFY(!mp.getRelationshipSummary(account));
    QVERIFY(mp.getMessages(picked->id).isEmpty());
    QVERIFY(!mp.store().hasPendingOpenLoad());
    QVERIFY(!mp.historyLoader().hasAutoRetryTimer(picked->id));
    clock.advance(16);
    QCOMPARE(mp.conversationModel()->rowCount(), 0);
    QCOMPARE(mp.messageModel()->rowCount(), 0);

    // The new operator's own list loads as usual (the conversation the agent created is the
    // backend's now, listed for whoever manages the account).
    auto relisted = authtest::run(mp.loadConversations(account));
    QVERIFY(Desk::settled(relisted));
    QVERIFY2(relisted->value, qPrintable(relisted->error));
    QCOMPARE(s.conversations.size(), 7);
    QTRY_VERIFY(!mp.isConversationHistoryLoading(mp.selectedConversationId()));
  }
};

QTEST_MAIN(ChatWalkthroughTest)
#include "tst_chat_walkthrough.moc"
