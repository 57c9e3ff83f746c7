// The player stage against the stand-in: loading with its failures and generations, the
// borrowed token, the player's reports and their throttle, seeking and sound, window
// fitting, the comment column, full screen, pin, the keyboard and the cover's token rule.
#include <QLoggingCategory>
#include <QSignalSpy>

#include "core/services/backend_media_access.h"
#include "core/services/multi_window_service.h"
#include "core/services/token_store.h"
#include "core/window/window_host.h"
#include "features/player/opener_token.h"
#include "features/player/player_session.h"
#include "features/player/player_stage_state.h"
#include "../core_state/core_state_fixture.h"
#include "player_fixture.h"

using namespace playertest;

namespace {

// The order matters: start() needs the runtime, the ids from the payload and the token source,
// which it asks when the payload brings no token. Without a source of its own a test gets one that
// answers with an empty token. The stage works with the address of the window's runtime, so
// callers declare the PlayerWindow first and it is destroyed last.
std::unique_ptr<PlayerStageState> makeStage(PlayerWindow &w, const QVariantMap &payload,
                                            std::function<QCoro::Task<QString>()> tokens = {}) {
  auto stage = std::make_unique<PlayerStageState>();
  stage->attach(&w.runtime);
  stage->setPayload(payload);
  if (!tokens) tokens = []() -> QCoro::Task<QString> { co_return QString(); };
  stage->setTokenSource(std::move(tokens));
  stage->start();
  return stage;
}

// A stage whose video has loaded and whose player reported itself ready.
std::unique_ptr<PlayerStageState> readyStage(PlayerWindow &w, qint64 durationMs = 60000) {
  auto stage = makeStage(w, w.payload());
  // The fake player appears once the detail reply has been handled, which takes turns of the event
  // loop. On a timeout the result is null, so callers check the stage before using it.
  if (!QTest::qWaitFor([&] { return !w.players.isEmpty(); }, 10000)) return nullptr;
  w.players.last()->initialise(durationMs);
  return stage;
}

}  // namespace

// These tests drive the stage without any QML. Network replies and coroutines need the event loop
// and are awaited with QTRY checks, while throttles and hide delays follow the test clock and move
// when a test advances it, so no test sleeps through them.
class PlayerStageTest : public QObject {
  Q_OBJECT

 private slots:
  void missingIds_data() {
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("video");
    QTest::newRow("no account") << " " << "v1";
    QTest::newRow("no video") << "7" << "";
  }
  // The error is checked straight after start(), without waiting: missing ids are found before
  // anything asynchronous begins. The account of one space shows that ids are trimmed before they
  // are judged.
  void missingIds() {
    QFETCH(QString, account);
    QFETCH(QString, video);
    PlayerWindow w;
    auto stage = makeStage(w, {{QStringLiteral("account_id"), account}, {QStringLiteral("video_id"), video}});
    QCOMPARE(stage->error(), QStringLiteral("视频信息不完整"));
    QVERIFY(!stage->loading());
    QCOMPARE(w.server().requestCount(), 0);
  }

  // The empty second argument leaves the payload without a token, so the stage has to ask its
  // token source. If that is empty too, the login message appears and no request goes out.
  void tokenBorrowedFromTheOpener() {
    PlayerWindow w;
    auto none = makeStage(w, w.payload(QStringLiteral("v1"), QString()));
    QTRY_COMPARE(none->error(), QStringLiteral("登录状态已失效，请重新登录"));
    QCOMPARE(w.server().requestCount(), 0);

    auto borrowed = makeStage(w, w.payload(QStringLiteral("v1"), QString()),
                              []() -> QCoro::Task<QString> { co_return QStringLiteral(" opener-token "); });
    // The first stage never got a player, so one in the list belongs to the second stage. The
    // borrowed token arrives padded with spaces and must be trimmed both in the request header and
    // in authToken().
    QTRY_VERIFY(!w.players.isEmpty());
    QCOMPARE(w.requestsTo(QStringLiteral("/cs-workstation/chat/videos/v1")).last().bearerToken(),
             QStringLiteral("opener-token"));
    QCOMPARE(borrowed->authToken(), QStringLiteral("opener-token"));
  }

  // WindowHost is one instance for the whole process, so the test closes its windows at the end.
  // Otherwise they would reach later tests while still pointing at this function's clock and
  // stores.
  void openerTokenOverTheWindowCall() {
    TestClock clock;
    WindowHost &host = WindowHost::instance();
    WindowRuntime *primary = host.createWindow(AppWindowScope::primary(), &clock);
    // The workspace answers "auth.token" from its token store.
    core_state_test::Stores stores;
    // The stores go in before the primary window's TokenStore is first asked for, so the token
    // written next lands in them. It is written with spaces and expected back as "t1".
    stores.install(*primary);
    auto written = apitest::start(primary->service<TokenStore>().write(QStringLiteral(" t1 ")));
    QTRY_VERIFY(written->done);
    primary->service<MultiWindowService>();  // takes the window's calls from here on
    WindowRuntime *player = host.createWindow(playerScope({}), &clock);
    auto answered = apitest::start(opener_token::fetch(*player));
    QTRY_VERIFY(answered->done);
    QCOMPARE(*answered->value, QStringLiteral("t1"));

    // A window that never answers is given up after 3 s of the window clock.
    host.setCallHandler(primary, [](const QString &, const QVariantMap &, std::function<void(QVariant)>) {});
    auto silent = apitest::start(opener_token::fetch(*player));
    // One turn of the event loop lets the call go out and its timeout begin before the clock
    // moves. At 2999 ms it must still be waiting, and the 3000th ends it with an empty token, not
    // an error.
    QCoreApplication::processEvents();
    QVERIFY(!silent->done);
    clock.advance(2999);
    QVERIFY(!silent->done);
    clock.advance(1);
    QTRY_VERIFY(silent->done);
    QCOMPARE(*silent->value, QString());
    host.closeAll();
  }

  // The rows fix which text wins: the backend's "error", then its trimmed "message", then a
  // general sentence when the body is no JSON. A 200 reply can fail too, with one text for a
  // missing data object and another for an address that cannot be played.
  void backendFailures_data() {
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("shown");
    const QString long130 = QString(130, QLatin1Char('x'));
    // 130 characters are cut to 120 and "..." is added, so the text shown is 123 long.
    QTest::newRow("backend error cut to 120")
        << 500 << (QByteArray("{\"error\":\"") + long130.toUtf8() + "\"}") << QString(120, QLatin1Char('x')) + "...";
    QTest::newRow("message when no error") << 404 << QByteArray(R"({"message":" 视频不存在 "})") << "视频不存在";
    QTest::newRow("no text") << 502 << QByteArray("oops") << "视频暂时打不开，请稍后再试";
    QTest::newRow("no data object") << 200 << QByteArray(R"({"code":"success"})") << "视频详情格式无效";
    QTest::newRow("ftp address") << 200 << QByteArray("{\"data\":{\"video_url\":\"ftp://h/v.mp4\"}}")
                                 << "这条视频暂时无法播放";
    QTest::newRow("no address") << 200 << QByteArray(R"({"data":{"desc":"d"}})") << "这条视频暂时无法播放";
  }
  void backendFailures() {
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, shown);
    PlayerWindow w;
    // The scripted reply must be in place before makeStage, which sends the request from start().
    w.script("GET", QStringLiteral("/cs-workstation/chat/videos/v1"), jsonReply(status, body));
    auto stage = makeStage(w, w.payload());
    QTRY_VERIFY(!stage->loading());
    QCOMPARE(stage->error(), shown);
    QVERIFY(!stage->coverPulsing());
    QVERIFY(w.players.isEmpty());
    // The detail is not kept: the title comes from the payload.
    QCOMPARE(stage->title(), QStringLiteral("opener title"));
  }

  void idsArePercentEncodedInThePath() {
    PlayerWindow w;
    auto stage = makeStage(w, w.payload(QStringLiteral("a/b?c#d")));
    QTRY_VERIFY(!w.players.isEmpty() || !stage->error().isEmpty());
    const devbackend::Request r = w.server().requests().last();
    // The raw path is compared because decoding would turn %2F back into a slash and hide a
    // missing escape. The query after the first real "?" is dropped.
    QCOMPARE(QString::fromLatin1(r.rawPath).section(QLatin1Char('?'), 0, 0),
             w.server().api(QStringLiteral("/cs-workstation/chat/videos/a%2Fb%3Fc%23d")));
  }

  void loadsFitsAndPlays() {
    PlayerWindow w;
    auto stage = makeStage(w, w.payload());
    QVERIFY(stage->loading());
    QVERIFY(stage->coverPulsing());
    QTRY_COMPARE(w.players.size(), 1);
    FakeVideoPlayer *player = w.players.first();
    QVERIFY(player->source.toString().endsWith(QStringLiteral("/demo-assets/videos/v1.avi")));
    // The stand-in's video is 720 × 1280: the window becomes 360 × 684 about its centre.
    QCOMPARE(w.window->currentSize, QSizeF(360, 684));
    // 110 + 180 and 108 + 342 put the centre at (290, 450): the window shrinks about that point
    // and not towards its corner.
    QCOMPARE(w.window->at, QPointF(110, 108));
    // Loading goes on after the reply. The player exists but is not handed out until it reports
    // itself ready, so the view never gets one without a picture or duration.
    QVERIFY(stage->loading());
    QVERIFY(!stage->player());
    player->initialise(61000);
    QCOMPARE(stage->player(), player);
    QVERIFY(!stage->loading());
    QVERIFY(stage->playing());
    // The player takes its volume from 0 to 1, while the stage's own volume runs from 0 to 100.
    QCOMPARE(player->volume, 0.8);
    QCOMPARE(stage->durationMs(), 61000.0);
    QCOMPARE(stage->title(), QStringLiteral("演示视频"));
    QCOMPARE(stage->subtitle(), QStringLiteral("@demo.author"));
    QCOMPARE(stage->commentTotal(), 45);
    QCOMPARE(stage->playCount(), 1024);
    QVERIFY(stage->videoShown());

    // A player error is shown once; a second one replaces nothing.
    player->s.error = QStringLiteral("decoder gone");
    player->report();
    QCOMPARE(stage->error(), QStringLiteral("视频暂时无法播放"));
  }

  // start() and two retries make generation 3. All three requests reach the backend, but a reply
  // from an earlier generation must not create a player.
  void retriesDropStaleLoads() {
    PlayerWindow w;
    auto stage = makeStage(w, w.payload());
    stage->retry();
    stage->retry();
    QCOMPARE(stage->loadGeneration(), 3);
    QTRY_VERIFY(!w.players.isEmpty());
    // Waiting for all three requests, then running the loop once more, gives the outdated replies
    // a chance to do harm before the players are counted.
    QVERIFY(QTest::qWaitFor([&] { return w.requestsTo(QStringLiteral("/cs-workstation/chat/videos/v1")).size() == 3; }, 5000));
    QCoreApplication::processEvents();
    QCOMPARE(w.players.size(), 1);
    w.players.first()->initialise();
    QCOMPARE(stage->player(), w.players.first().data());

    // A retry keeps the player until its own player is ready, then releases the old one.
    stage->retry();
    QTRY_COMPARE(w.players.size(), 2);
    // The new player exists but is not ready, so the stage still hands out the old one and the
    // picture stays up during a retry.
    QCOMPARE(stage->player(), w.players.first().data());
    w.players.last()->initialise();
    QCOMPARE(stage->player(), w.players.last().data());
    QTRY_VERIFY(!w.players.first());  // released
  }

  // With the controls visible, a reported position is passed on when 250 ms have gone by or when
  // it lies 900 ms or more from the one shown. With the controls hidden it is held back
  // altogether, which spares the view updates nobody sees.
  void positionRefreshIsThrottled() {
    PlayerWindow w;
    auto stage = readyStage(w);
    QVERIFY(stage);
    FakeVideoPlayer *player = w.players.last();
    QSignalSpy changed(stage.get(), &PlayerStageState::changed);
    player->s.positionMs = 100;
    player->report();
    QCOMPARE(changed.size(), 0);  // < 250 ms since the last refresh and < 900 ms away
    w.clock.advance(250);
    player->s.positionMs = 200;
    player->report();
    QCOMPARE(changed.size(), 1);
    QCOMPARE(stage->positionMs(), 200.0);
    // The clock has not moved since the last refresh, so it is the distance alone that lets this
    // through: 1100 - 200 = 900.
    player->s.positionMs = 1100;  // a jump of 900 ms shows at once
    player->report();
    QCOMPARE(changed.size(), 2);

    // 3 s after playing began the controls hide; the position then stands still.
    w.clock.advance(3000);
    QVERIFY(!stage->controlsVisible());
    // Hiding the controls may itself have sent changed(), so the spy is emptied before the hidden
    // report is counted. The jump to 9000 would otherwise be large enough to show.
    changed.clear();
    player->s.positionMs = 9000;
    player->report();
    QCOMPARE(changed.size(), 0);
    QCOMPARE(stage->positionMs(), 1100.0);
    stage->revealControls();
    player->report();
    QCOMPARE(stage->positionMs(), 9000.0);
    // Paused, the controls stay.
    stage->togglePlayback();
    QVERIFY(!stage->playing());
    w.clock.advance(5000);
    QVERIFY(stage->controlsVisible());
  }

  void seekingAndSound() {
    PlayerWindow w;
    auto stage = readyStage(w, 60000);
    QVERIFY(stage);
    FakeVideoPlayer *player = w.players.last();
    // The position is set in the fake and reported after 300 ms, past the 250 ms throttle, so that
    // the key steps from the new place. A step from 58000 passes the end and is held at 60000; one
    // back from 2000 is held at 0.
    player->s.positionMs = 58000;
    w.clock.advance(300);
    player->report();
    QVERIFY(stage->handleKey(Qt::Key_Right));
    QCOMPARE(player->seeks.last(), 60000);
    player->s.positionMs = 2000;
    w.clock.advance(300);
    player->report();
    QVERIFY(stage->handleKey(Qt::Key_Left));
    QCOMPARE(player->seeks.last(), 0);
    stage->seekTo(70400.6);
    QCOMPARE(player->seeks.last(), 60000);

    // Moving the slider to 0 counts as muting. The M key then clears the mute flag but has no
    // earlier volume to return to.
    stage->changeVolume(0);
    QVERIFY(stage->muted());
    QVERIFY(stage->handleKey(Qt::Key_M));
    QVERIFY(!stage->muted());
    QCOMPARE(player->volume, 0.0);  // the volume stays 0 until the slider moves
    // 140 is held at 100. Muting from there sends 0 to the player and leaves the stage's own
    // volume at 100: the slider's value and what the player gets are kept apart.
    stage->changeVolume(140);
    QCOMPARE(stage->volume(), 100.0);
    QVERIFY(stage->handleKey(Qt::Key_M));
    QCOMPARE(player->volume, 0.0);
    QCOMPARE(stage->volume(), 100.0);
  }

  // A duration of 0 means the length is unknown, and no seek may reach the player. The arrow key
  // is still reported as handled, so it does not pass on to something else in the window.
  void seekingWithoutDuration() {
    PlayerWindow w;
    auto stage = readyStage(w, 0);
    QVERIFY(stage);
    stage->seekTo(500);
    QVERIFY(stage->handleKey(Qt::Key_Right));
    QVERIFY(w.players.last()->seeks.isEmpty());
  }

  // Opening widens the window from 900 to 1200, since 900 + 360 would pass the maximum. To keep
  // the centre, the left edge moves 150 to the left; closing must undo both, or the window would
  // wander with each toggle.
  void commentColumnResizesAboutTheCentre() {
    PlayerWindow w;
    w.script("GET", QStringLiteral("/cs-workstation/chat/videos/v1"),
             jsonReply(200, "{\"data\":{\"video_url\":\"http://127.0.0.1:1/v.avi\",\"video_width\":1920,\"video_height\":1080}}"));
    auto stage = makeStage(w, w.payload());
    QTRY_VERIFY(!w.players.isEmpty());
    QCOMPARE(w.window->currentSize, QSizeF(900, 550.25));
    // Half of 900 × 550.25. The later checks add half the new width to the new corner and must
    // land on this same point.
    const QPointF centre = w.window->at + QPointF(450, 275.125);
    stage->toggleComments();
    QVERIFY(stage->commentsOpen());
    QCOMPARE(w.window->minimum, QSizeF(560, 420));
    QCOMPARE(w.window->currentSize.width(), 1200.0);
    QCOMPARE(w.window->at + QPointF(600, 275.125), centre);
    stage->closeComments();
    QCOMPARE(w.window->currentSize.width(), 900.0);
    QCOMPARE(w.window->minimum, QSizeF(320, 420));
    QCOMPARE(w.window->at + QPointF(450, 275.125), centre);

    // A refused size change leaves the column's state as asked and writes one line.
    w.window->failing << QStringLiteral("minimum");
    // The expected warning has to be announced before the call that writes it. Qt Test also fails
    // the test if the message never comes, so this checks that the refusal is logged.
    QTest::ignoreMessage(QtWarningMsg, "切换评论区尺寸失败: Exception: refused");
    stage->toggleComments();
    QVERIFY(stage->commentsOpen());
  }

  // Full screen closes the comment column but remembers that it was open. The maximum size goes up
  // to 10000 × 10000 for that time, as the usual 1200 × 900 would hold the window below the
  // screen's size, and both limits must be back afterwards.
  void fullScreenAndPin() {
    PlayerWindow w;
    auto stage = readyStage(w);
    QVERIFY(stage);
    stage->toggleComments();
    QVERIFY(stage->handleKey(Qt::Key_F));
    QVERIFY(stage->fullScreen());
    QVERIFY(!stage->commentsOpen());
    QCOMPARE(w.window->maximum, QSizeF(10000, 10000));
    // Escape leaves full screen (the pane has nothing to close) and brings the column back.
    QVERIFY(stage->handleKey(Qt::Key_Escape));
    QVERIFY(!stage->fullScreen());
    QVERIFY(stage->commentsOpen());
    QCOMPARE(w.window->maximum, QSizeF(1200, 900));
    QCOMPARE(w.window->minimum, QSizeF(560, 420));
    QVERIFY(!w.window->closed);

    // Refused by the window: back as before, without a message.
    w.window->refuseFullScreen = true;
    stage->toggleFullScreen();
    QVERIFY(!stage->fullScreen());
    QVERIFY(stage->commentsOpen());
    QCOMPARE(w.window->maximum, QSizeF(1200, 900));

    stage->togglePin();
    QVERIFY(stage->pinned());
    QVERIFY(w.window->onTop);
    // The pin is already on, so this toggle tries to take it off. When the window refuses, the
    // stage must keep saying pinned, as the window still is on top.
    w.window->failing << QStringLiteral("onTop");
    QTest::ignoreMessage(QtWarningMsg, "播放窗置顶失败: Exception: refused");
    stage->togglePin();
    QVERIFY(stage->pinned());
  }

  void keyboardAndEscapeChain() {
    PlayerWindow w;
    auto stage = readyStage(w);
    QVERIFY(stage);
    // While the composer has the focus each of these keys returns false, which leaves the event to
    // the text field. Taking Space or M here would pause or mute in the middle of a word.
    stage->setComposerFocused(true);
    for (int key : {int(Qt::Key_Space), int(Qt::Key_M), int(Qt::Key_F), int(Qt::Key_Left), int(Qt::Key_Escape)})
      QVERIFY(!stage->handleKey(key));
    QVERIFY(stage->playing());
    stage->setComposerFocused(false);
    QVERIFY(!stage->handleKey(Qt::Key_Space, true));  // a repeat
    QVERIFY(!stage->handleKey(Qt::Key_A));
    QVERIFY(stage->handleKey(Qt::Key_Space));
    QVERIFY(!stage->playing());

    // The pane's emoji picker takes the first Escape; the next one closes the window.
    bool pickerOpen = true;
    int owner = 0;
    // The last function is the pane's part in the Escape chain: true means it closed something and
    // the key is used up, false lets the stage go on. The local int just lends its address as the
    // owner of the binding.
    stage->commentController()->bind(&owner, {}, [&] {
      if (!pickerOpen) return false;
      pickerOpen = false;
      return true;
    });
    QVERIFY(stage->handleKey(Qt::Key_Escape));
    QVERIFY(!w.window->closed);
    QVERIFY(stage->handleKey(Qt::Key_Escape));
    QVERIFY(w.window->closed);
  }

  // The token may go along only when both parts match: the backend's origin and the media path.
  // The look-alike has the path on another host, and the .png has the right host with another
  // path; both must get no header.
  void coverTokenOnlyOnTheBackendOrigin() {
    PlayerWindow w;
    const QString origin = w.server().origin().toString();
    const QString media = origin + QStringLiteral("/api/v1/cs-workstation/chat/media?message_id=1&account_id=2");
    const QString lookAlike = QStringLiteral("http://cdn.example/api/v1/cs-workstation/chat/media?message_id=1");
    w.script("GET", QStringLiteral("/cs-workstation/chat/videos/v1"),
             jsonReply(200, QStringLiteral(R"({"data":{"video_url":"%1/demo-assets/videos/v1.avi","cover_url":"%2"}})")
                                .arg(origin, media)
                                .toUtf8()));
    auto stage = makeStage(w, w.payload());
    QTRY_VERIFY(!w.players.isEmpty());
    w.players.last()->initialise();
    QCOMPARE(stage->coverUrl(), media);
    BackendMediaAccess &access = w.runtime.service<BackendMediaAccess>();
    QCOMPARE(access.authorizationFor(QUrl(media)), QByteArray("Bearer tok"));
    QVERIFY(access.authorizationFor(QUrl(lookAlike)).isEmpty());
    QVERIFY(access.authorizationFor(QUrl(origin + QStringLiteral("/demo-assets/videos/v1.png"))).isEmpty());
  }

  // A second video of the same workspace reaches the open player window through the
  // inter-window call "player.open": its session takes the payload.
  void playerOpenOverTheWindowCall() {
    TestClock clock;
    WindowHost &host = WindowHost::instance();
    const QVariantMap first{{QStringLiteral("account_id"), QStringLiteral("1")},
                            {QStringLiteral("video_id"), QStringLiteral("v1")}};
    // The session's first payload comes from the scope the window is created with, so it is there
    // without a call and does not count as a revision.
    WindowRuntime *player = host.createWindow(playerScope(first), &clock);
    PlayerSession &session = player->service<PlayerSession>();
    QCOMPARE(session.payload().value(QStringLiteral("video_id")).toString(), QStringLiteral("v1"));
    QVariant answer;
    bool answered = false;
    host.post(player->scope().windowId, QString::fromLatin1(PlayerSession::kOpenMethod),
              {{QStringLiteral("account_id"), QStringLiteral("1")}, {QStringLiteral("video_id"), QStringLiteral("v2")}},
              [&](QVariant reply) {
                answer = reply;
                answered = true;
              });
    // The reply comes through the event loop, so it is polled for. The session answers true and
    // takes the payload in a step of its own, which is why the revision is awaited separately.
    QTRY_VERIFY(answered);
    QCOMPARE(answer, QVariant(true));
    QTRY_COMPARE(session.payloadRevision(), 1);
    QCOMPARE(session.payload().value(QStringLiteral("video_id")).toString(), QStringLiteral("v2"));
    host.closeAll();
  }

  void tokenAndPayloadNeverLogged() {
    // A Qt message handler is a plain function pointer, so the lambda cannot capture anything; a
    // static local can be reached without a capture. It outlives the call and is emptied for that
    // reason.
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { logged << text; });
    QLoggingCategory::setFilterRules(QStringLiteral("ravovod.*=true"));
    {
      // The block ends the stage and the window while the handler is still installed, so messages
      // written during their destruction are collected as well.
      PlayerWindow w;
      w.window->failing << QStringLiteral("geometry");  // a window step that logs
      QVariantMap payload = w.payload(QStringLiteral("v1"), QStringLiteral("secret-token-42"));
      emit w.runtime.service<MultiWindowService>().playerPayloadReceived(payload);
      auto stage = makeStage(w, payload);
      QTRY_VERIFY(!w.players.isEmpty());
      w.players.last()->initialise();
      w.players.last()->s.error = QStringLiteral("decoder");
      w.players.last()->report();
    }
    QLoggingCategory::setFilterRules(QString());
    qInstallMessageHandler(previous);
    // Without this check the test would also pass if nothing had been logged at all. The refused
    // geometry step and the player error are there to produce lines.
    QVERIFY(!logged.isEmpty());
    for (const QString &line : logged) QVERIFY2(!line.contains(QStringLiteral("secret-token-42")), qPrintable(line));
  }

  // The session starts from a payload with the light theme, and the fake window is put into full
  // screen by hand. The next payload must leave full screen, restore the maximum size and bring
  // its own dark theme.
  void newPayloadLeavesFullScreen() {
    PlayerWindow w(QVariantMap{{QStringLiteral("video_id"), QStringLiteral("v1")},
                               {QStringLiteral("theme_mode"), QStringLiteral("light")}});
    PlayerSession &session = w.runtime.service<PlayerSession>();
    QCOMPARE(session.themeMode(), QStringLiteral("light"));
    const QString firstKey = session.stageKey();
    w.window->full = true;
    emit w.runtime.service<MultiWindowService>().playerPayloadReceived(w.payload());
    QTRY_COMPARE(session.payloadRevision(), 1);
    QVERIFY(!w.window->full);
    QCOMPARE(w.window->maximum, QSizeF(1200, 900));
    QCOMPARE(session.themeMode(), QStringLiteral("dark"));
    // The key changes with each payload taken, even for the same video, so a view that depends on
    // it builds a fresh stage.
    QVERIFY(session.stageKey() != firstKey);
    // The same video again replaces the stage too; an empty map changes nothing.
    emit w.runtime.service<MultiWindowService>().playerPayloadReceived(w.payload());
    QTRY_COMPARE(session.payloadRevision(), 2);
    emit w.runtime.service<MultiWindowService>().playerPayloadReceived({});
    // Taking a payload is asynchronous, so the loop runs once before the revision is compared;
    // checked at once, it could not have changed yet.
    QCoreApplication::processEvents();
    QCOMPARE(session.payloadRevision(), 2);
    // A synced theme goes through the same rule as one in a payload: an unknown name becomes
    // "system" instead of leaving the dark one in place.
    emit w.runtime.service<MultiWindowService>().themeSynced(QStringLiteral("bogus"));
    QCOMPARE(session.themeMode(), QStringLiteral("system"));
  }
};

QTEST_MAIN(PlayerStageTest)
#include "tst_player_stage.moc"
