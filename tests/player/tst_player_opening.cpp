// A workspace window opens its floating player the way the program does (the opener the
// bootstrap installs, further windows started by the real bootstrap through the host): from
// the chat's video card and from a notice's video card. The player is a window of its own in
// the player role with the workspace as its source (never a second workspace), shows the
// player page, loads the video with the workspace's token and plays it; the next video goes
// to the same window.
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <boost/json.hpp>

#include "../core_state/core_state_fixture.h"
#include "core/config/app_config.h"
#include "core/models/desktop/window_corners.h"
#include "core/services/app_initializer.h"
#include "core/services/multi_window_service.h"
#include "core/services/token_store.h"
#include "core/window/window_host.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/player/notification_video_card_state.h"
#include "features/player/player_session.h"
#include "features/player/player_stage_state.h"
#include "features/player/video_player.h"
#include "main/player_window_opener.h"
#include "main/window_bootstrap.h"
#include "player_fixture.h"
#include "qml_test_util.h"

namespace {

// The workspace window with its operator token, a chat bubble of its engine, and every
// further window started as the program starts it (in-memory stores, the stand-in's
// origin, a fake video player).
struct OpeningDesk {
  apitest::DemoBackend backend;
  TestClock clock;
  std::unique_ptr<core_state_test::HostedWindow> workspace;
  QList<QPointer<playertest::FakeVideoPlayer>> players;
  std::list<core_state_test::Stores> stores;
  MessageRowActions actions;
  std::unique_ptr<QObject> chat;

  OpeningDesk() {
    WindowHost::instance().setWindowStarter([this](WindowRuntime &opened, bool hiddenAtLaunch) {
      stores.emplace_back().install(opened);
      opened.provide<AppConfig>(AppConfig::forOrigin(backend.server.origin()));
      opened.service<AppInitializer>().setSteps({});
      opened.service<VideoPlayback>().setPlayerFactory([this] {
        auto player = std::make_unique<playertest::FakeVideoPlayer>();
        players << player.get();
        return player;
      });
      if (!opened.service<WindowBootstrap>().start(hiddenAtLaunch)) WindowHost::instance().closeWindowLater(&opened);
    });
    workspace = std::make_unique<core_state_test::HostedWindow>(AppWindowScope::primary(), &clock);
    rt().provide<AppConfig>(AppConfig::forOrigin(backend.server.origin()));
    auto written = core_state_test::start(rt().service<TokenStore>().write(QStringLiteral("op-token")));
    (void)QTest::qWaitFor([&] { return written->has_value(); }, 5000);
    player_window_opener::installOn(rt());
    actions.setAccountId(account());
    actions.setConversationId(QStringLiteral("0:1:conv"));
    chat = qmltest::createFromText(rt(),
                                   "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                   "Window { width: 700; height: 500; visible: true\n"
                                   "  MessageBubble { objectName: 'bubble'; width: 640 } }");
  }
  ~OpeningDesk() {
    chat.reset();
    WindowHost::instance().closeAll();
    WindowHost::instance().setWindowStarter({});
  }

  WindowRuntime &rt() { return *workspace->rt; }
  QString account() { return QString::number(backend.demo.accounts().first().id); }

  // Every window but the workspace.
  QList<WindowRuntime *> others() const {
    QList<WindowRuntime *> out;
    for (WindowRuntime *w : WindowHost::instance().windows())
      if (w != workspace->rt) out << w;
    return out;
  }
  static QQuickWindow *windowOf(WindowRuntime *w) { return w->service<WindowBootstrap>().window(); }
  static PlayerStageState *stageOf(WindowRuntime *w) {
    QObject *root = qmltest::find(windowOf(w), QStringLiteral("playerStage"));
    return root ? root->property("stage").value<PlayerStageState *>() : nullptr;
  }

  void tapVideoCardInChat(const QString &videoId) {
    MessageFields f;
    f.id = QStringLiteral("m-") + videoId;
    f.type = MessageType::shareVideo;
    f.senderId = QStringLiteral("peer");
    const std::string media = QStringLiteral(R"({"type":"share_video","title":"Cats","cover_url":"https://p16.example/c.jpeg","item_id":"%1",)"
                                             R"("duration_ms":9000,)"
                                             R"("actor_name":"Ann","actor_unique_id":"ann",)"
                                             R"("web_url":"https://www.tiktok.com/@ann/video/%1"})")
                                  .arg(videoId)
                                  .toStdString();
    f.media = MessageMedia::fromJson(boost::json::parse(media).as_object());
    QQuickItem *bubble = qmltest::find<QQuickItem>(chat.get(), QStringLiteral("bubble"));
    QVERIFY(bubble);
    bubble->setProperty("actions", QVariant::fromValue(&actions));
    bubble->setProperty("record", QVariant::fromValue(Message(f)));
    QTRY_VERIFY_WITH_TIMEOUT(bubble->opacity() == 1.0 && bubble->scale() == 1.0, 20000);
    QQuickItem *tap = qmltest::find<QQuickItem>(bubble, QStringLiteral("messageVideoTapArea"));
    QTRY_VERIFY(tap && tap->isVisible());
    QTest::mouseClick(qobject_cast<QQuickWindow *>(chat.get()), Qt::LeftButton, {}, qmltest::centreInScene(tap));
  }

  // The window the opening made, once its start has read its identity.
  WindowRuntime *opened() {
    if (!QTest::qWaitFor([&] { return !others().isEmpty(); }, 10000)) return nullptr;
    WindowRuntime *w = others().constFirst();
    (void)QTest::qWaitFor([&] { return w->service<MultiWindowService>().isPrepared(); }, 10000);
    return w;
  }
  // Its player page, once it has started its video.
  bool showsPlayer(WindowRuntime *w) {
    return QTest::qWaitFor([&] { return !players.isEmpty() && stageOf(w); }, 10000);
  }
};

}  // namespace

class PlayerOpeningTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { QVERIFY(_temp.isValid()); qputenv("TMPDIR", _temp.path().toUtf8()); }

  void theChatsVideoCardOpensThePlayerThenReusesIt() {
    OpeningDesk desk;
    desk.tapVideoCardInChat(QStringLiteral("7312"));
    if (QTest::currentTestFailed()) return;
    WindowRuntime *player = desk.opened();
    QVERIFY(player);
    QCOMPARE(desk.others().size(), 1);

    // A player of this workspace, not a second workspace.
    QCOMPARE(player->scope().role, WindowRuntimeRole::player);
    QVERIFY(desk.showsPlayer(player));
    QCOMPARE(player->scope().sourceWindowId, QStringLiteral("primary"));
    QCOMPARE(player->scope().player.value(QStringLiteral("video_id")).toString(), QStringLiteral("7312"));
    QVERIFY(!WindowHost::instance().isRejected(player));
    QCOMPARE(player->service<WindowBootstrap>().stage(), WindowBootstrap::Stage::player);
    QVERIFY(!player->service<WindowBootstrap>().root());
    QVERIFY(!qmltest::find(desk.windowOf(player), QStringLiteral("appShell")));
    QCOMPARE(WindowHost::instance().primary(), desk.workspace->rt);

    // Shown at its own size, loading the video with the workspace's token, then playing.
    QQuickWindow *window = desk.windowOf(player);
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(window->title(), QStringLiteral("Ravovod · 视频播放"));
    // Cut to the player's rounder corners, as the workspace windows are to theirs.
    QCOMPARE(window->mask(), window_corners::roundedMask(window->size(), window_corners::kPlayerRadius));
    QVERIFY(!window->mask().contains(QPoint(1, 1)));
    QVERIFY(window->mask().contains(QPoint(16, 0)));
    const QString detail = QStringLiteral("/cs-workstation/chat/videos/7312");
    QTRY_COMPARE(desk.backend.server.requestsTo(desk.backend.server.api(detail)).size(), 1);
    QCOMPARE(desk.backend.server.requestsTo(desk.backend.server.api(detail)).constFirst().bearerToken(),
             QStringLiteral("op-token"));
    QTRY_VERIFY(desk.players.last()->source.toString().endsWith(QStringLiteral("/videos/7312.avi")));
    desk.players.last()->initialise(3000);
    PlayerStageState *stage = desk.stageOf(player);
    QTRY_VERIFY(stage->playing());
    QCOMPARE(stage->title(), QStringLiteral("演示视频"));

    // The next video (once the card's opening overlay is over): the same window takes it.
    desk.clock.advance(520);
    desk.tapVideoCardInChat(QStringLiteral("8800"));
    QTRY_COMPARE(player->service<PlayerSession>().payload().value(QStringLiteral("video_id")).toString(),
                 QStringLiteral("8800"));
    QTRY_VERIFY(desk.players.size() >= 2 &&
                desk.players.last()->source.toString().endsWith(QStringLiteral("/videos/8800.avi")));
    QCOMPARE(desk.others().size(), 1);
    QCOMPARE(player->service<PlayerSession>().payloadRevision(), 1);
  }

  // "点击打开视频播放窗口" in a notice's details: the same player window, also after the
  // operator closed it.
  void theNoticesVideoCardOpensThePlayer() {
    OpeningDesk desk;
    NotificationVideoCardState card;
    card.attach(&desk.rt());
    card.setProperty("accountId", desk.account());
    card.setProperty("videoId", QStringLiteral("v-notice"));
    card.setProperty("videoTitle", QStringLiteral("Launch"));
    card.openPlayer();
    WindowRuntime *player = desk.opened();
    QVERIFY(player);
    QCOMPARE(player->scope().role, WindowRuntimeRole::player);
    QVERIFY(desk.showsPlayer(player));
    QCOMPARE(player->scope().player.value(QStringLiteral("title")).toString(), QStringLiteral("Launch"));
    QTRY_VERIFY(desk.players.last()->source.toString().endsWith(QStringLiteral("/videos/v-notice.avi")));

    QQuickWindow *window = desk.windowOf(player);
    QTRY_VERIFY(window->isVisible());
    window->close();
    QTRY_VERIFY(!window->isVisible());
    desk.clock.advance(420);
    QTRY_VERIFY(!card.opening());
    card.setProperty("videoId", QStringLiteral("v-again"));
    card.openPlayer();
    QTRY_COMPARE(player->service<PlayerSession>().payload().value(QStringLiteral("video_id")).toString(),
                 QStringLiteral("v-again"));
    QTRY_VERIFY(window->isVisible());
    QCOMPARE(desk.others().size(), 1);
  }

 private:
  QTemporaryDir _temp;
};

QTEST_MAIN(PlayerOpeningTest)
#include "tst_player_opening.moc"
