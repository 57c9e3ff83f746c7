// The slide puzzle and its dialog against the in-process stand-in: the geometry as a pure
// function, the answer, track and time sent, the refusal and acceptance timings on the
// window clock, automatic refresh before expiry, refresh and load failures, and a dialog
// that goes away while its answer is in flight.
#include <QSignalSpy>
#include <QTest>

#include "core/utils/slide_captcha_geometry.h"
#include "signin_fixture.h"
#include "features/auth/captcha_dialog_controller.h"
#include "features/auth/slide_captcha_controller.h"

using namespace signin;

namespace {

// A captcha dialog built from its QML file, with its two controllers looked up inside it. The
// struct owns the item alone: puzzle and dialog are plain pointers and must not be used once item
// is reset. The tests declare it after the window, so the item is destroyed before the runtime it
// was created with.
struct Dialog {
  std::unique_ptr<QObject> item;
  SlideCaptchaController *puzzle = nullptr;
  CaptchaDialogController *dialog = nullptr;

  // If the item can't be created, both pointers stay null, which ready() copes with.
  explicit Dialog(SignInWindow &w) {
    item = qmltest::create(*w.runtime, QStringLiteral("features/auth/CaptchaDialog.qml"));
    if (!item) return;
    puzzle = qmltest::find<SlideCaptchaController>(item.get(), QStringLiteral("slideCaptchaController"));
    dialog = qmltest::find<CaptchaDialogController>(item.get(), QStringLiteral("captchaDialogController"));
  }
  // A failed load ends with loading off but no challenge, so both are checked.
  bool ready() const { return puzzle && !puzzle->isLoading() && puzzle->hasChallenge(); }
  // A drag from window x 100 through `moves` (window xs), `durationMs` long on the clock.
  void drag(TestClock &clock, const QList<double> &moves, int durationMs = 0) const {
    // The grab point is the origin of the drag: a move to window x 150 shifts the knob by 150 −
    // 100 = 50.
    puzzle->handleStart(100);
    for (double x : moves) puzzle->handleMove(x);
    // The clock moves between the last move and the release, so the whole duration counts in the
    // time sent.
    clock.advance(durationMs);
    puzzle->handleEnd();
  }
};

// Body of the newest request to `path`, so after a second drag it holds the second answer. With no
// request yet the object is empty, so wait for the controller's reaction before reading it.
json::object lastBody(StandIn &standIn, const QString &path) {
  const auto requests = standIn.server->requestsTo(standIn.server->api(path));
  if (requests.isEmpty()) return {};
  return json::parse(requests.last().body, "test").as_object();
}

// A generate or refresh reply with a fixed picture size and no pictures. expires_at is a constant,
// so a test steers the lifetime through expires_in, in seconds: 30 starts the expiry timer, 0
// starts none.
boost::json::object challengeBody(const char *sessionId, qint64 expiresIn) {
  return boost::json::object{{"session_id", sessionId},
                             {"captcha_type", "slide"},
                             {"challenge_data", boost::json::object{{"width", 350}, {"height", 200}, {"slider_y", 40}}},
                             {"expires_at", "2026-12-14T00:00:00Z"},
                             {"expires_in", expiresIn}};
}

// The right x for a puzzle, in the picture's own pixels. captchaAnswer is looked up by name at run
// time, so a wrong name or argument type still compiles and leaves −1.
int gapOf(StandIn &standIn, const QString &sessionId) {
  int gapX = -1;
  QMetaObject::invokeMethod(standIn.family(), "captchaAnswer", Q_RETURN_ARG(int, gapX), Q_ARG(QString, sessionId));
  return gapX;
}

}  // namespace

class SlideCaptchaTest : public QObject {
  Q_OBJECT
 private slots:
  // The expected values follow from a view 180 high: the scale is the smaller of box / w and 180 /
  // h, and the space left over is halved into the offsets. For a 310 box and a 350x200 picture
  // that is min(0.8857, 0.9); the picture becomes 177.14 high and offsetY is (180 − 177.14) / 2 =
  // 1.43.
  void geometry_data() {
    QTest::addColumn<double>("box");
    QTest::addColumn<double>("w");
    QTest::addColumn<double>("h");
    QTest::addColumn<double>("scale");
    QTest::addColumn<double>("offsetX");
    QTest::addColumn<double>("offsetY");
    QTest::addColumn<double>("knob");
    QTest::addColumn<int>("answer");
    QTest::newRow("310 box, 350x200 picture")
        << 310.0 << 350.0 << 200.0 << 310.0 / 350 << 0.0 << 1.4285714 << 120.0 << 135;
    QTest::newRow("farthest knob") << 310.0 << 350.0 << 200.0 << 310.0 / 350 << 0.0 << 1.4285714 << 256.0 << 289;
    // Without a positive picture size the scale is 1 with no offsets, so the knob's 57 is the
    // answer unchanged.
    QTest::newRow("unknown picture size") << 310.0 << 0.0 << -5.0 << 1.0 << 0.0 << 0.0 << 57.0 << 57;
    // With no box width the height alone sets the scale, 180 / 200 = 0.9. The picture is then 315
    // wide, centred in 350, which leaves 17.5 on the side.
    QTest::newRow("unbounded box") << 0.0 << 350.0 << 200.0 << 0.9 << 17.5 << 0.0 << 90.0 << 100;
    // 0.75 / 0.5 is 1.5 and rounds to 2. The next row mirrors it, −1.5 to −2, where adding a half
    // and taking the floor would give −1.
    QTest::newRow("wide picture, letterboxed") << 300.0 << 600.0 << 100.0 << 0.5 << 0.0 << 65.0 << 0.75 << 2;
    QTest::newRow("half away from zero, negative") << 300.0 << 600.0 << 100.0 << 0.5 << 0.0 << 65.0 << -0.75 << -2;
    QTest::newRow("small picture grows") << 310.0 << 100.0 << 50.0 << 3.1 << 0.0 << 12.5 << 31.0 << 10;
    // The height is the limit here, 180 / 360 = 0.5, and (310 − 45) / 2 = 132.5 is left on the
    // side. The answer is still 10 / 0.5 = 20: a drag is a distance, so the offset plays no part
    // in it.
    QTest::newRow("tall picture, pillarboxed") << 310.0 << 90.0 << 360.0 << 0.5 << 132.5 << 0.0 << 10.0 << 20;
  }
  void geometry() {
    QFETCH(double, box);
    QFETCH(double, w);
    QFETCH(double, h);
    QFETCH(double, scale);
    QFETCH(double, offsetX);
    QFETCH(double, offsetY);
    QFETCH(double, knob);
    QFETCH(int, answer);
    const SlideCaptchaGeometry g = SlideCaptchaGeometry::resolve(box, w, h);
    // The tolerance lets the rows hold rounded figures, such as 1.4285714 for 10 / 7.
    QVERIFY(qAbs(g.scale - scale) < 1e-6);
    QVERIFY(qAbs(g.offsetX - offsetX) < 1e-6);
    QVERIFY(qAbs(g.offsetY - offsetY) < 1e-6);
    QCOMPARE(g.toOriginalDragX(knob), answer);
  }

  void geometryBeforeAPuzzle() {
    const SlideCaptchaGeometry g;
    QCOMPARE(g.scale, 1.0);
    QCOMPARE(g.offsetX, 0.0);
    QCOMPARE(g.offsetY, 0.0);
  }

  // A data URL and bare base64 decode to the same bytes; a web address, invalid base64 and empty
  // text give none.
  void decodePicture_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("data url") << "data:image/png;base64,aGVsbG8=" << QByteArray("hello");
    QTest::newRow("bare base64") << "aGVsbG8=" << QByteArray("hello");
    QTest::newRow("https address") << "https://cdn.example/p.png" << QByteArray();
    QTest::newRow("http address") << "http://cdn.example/p.png" << QByteArray();
    QTest::newRow("not base64") << "@@not base64@@" << QByteArray();
    QTest::newRow("empty") << "" << QByteArray();
  }
  void decodePicture() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const auto decoded = SlideCaptchaController::decodePicture(text);
    // value_or makes a missing result and an empty one look the same, so the rows with no bytes
    // accept either.
    QCOMPARE(decoded.value_or(QByteArray()), bytes);
  }

  // Follows one refused drag from the request to the knob's return, then a second one to the left.
  // The test relies on the far end, x 289, being a wrong answer for the puzzle it is given.
  void answerTrackAndRefusalTimings() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    Dialog d(w);
    QVERIFY(d.puzzle);
    QTRY_VERIFY(d.ready());
    d.item->setProperty("width", 1280);
    d.item->setProperty("height", 800);
    // Taken before the refusal, to show later that the message appears without resizing the card.
    const qreal cardHeight = qmltest::find(d.item.get(), "captchaCard")->property("height").toReal();
    QCOMPARE(d.puzzle->renderWidth(), 310.0);
    QVERIFY(!d.puzzle->backgroundSource().isEmpty());
    QVERIFY(!d.puzzle->pieceSource().isEmpty());
    const qint64 sliderY = d.puzzle->challenge()->challengeData.sliderY.value_or(0);
    QSignalSpy failed(d.puzzle, &SlideCaptchaController::failed);

    // Past the bar's end the knob stops at W − 54 = 256; every move is one track point.
    d.drag(clock, {150, 220, 500}, 800);
    QCOMPARE(d.puzzle->sliderOffset(), 256.0);
    // The reply needs the event loop, which runs in real time while the test clock stands still.
    // The 600 ms return therefore can't start to run out before the checks below.
    QTRY_VERIFY(d.puzzle->isFailed());
    const json::object body = lastBody(standIn, "/captcha/verify-new");
    QCOMPARE(json::text(json::find(body, "session_id")), d.puzzle->challenge()->sessionId);
    const json::object &answer = json::find(body, "answer")->as_object();
    // The knob's 256 is turned back into picture pixels: 256 / (310 / 350) = 289.03, sent as 289.
    QCOMPARE(answer.at("x").as_int64(), 289);
    // The height is not dragged: the puzzle's own slider_y goes back as y.
    QCOMPARE(answer.at("y").as_int64(), sliderY);
    const json::array &track = json::find(body, "behavior_data")->as_object().at("track").as_array();
    QCOMPARE(track.size(), size_t(3));
    QCOMPARE(track[0].as_object().at("x").to_number<double>(), 150.0);
    // The track keeps the raw window x, 500, although the knob itself stopped at 256.
    QCOMPARE(track[2].as_object().at("x").to_number<double>(), 500.0);
    QCOMPARE(track[1].as_object().at("y").to_number<double>(), 0.0);
    // 800 ms on the clock, sent in seconds.
    QCOMPARE(json::find(body, "verify_time")->to_number<double>(), 0.8);
    QVERIFY(!json::text(json::find(body, "device_fingerprint")).isEmpty());

    // The refusal: message under the slider, knob home 600 ms later, owner told then.
    QCOMPARE(d.puzzle->message(), QStringLiteral("拼图位置不正确，请重试"));
    QCOMPARE(qmltest::textOf(d.item.get(), "captchaSliderLabel"), QStringLiteral("✗ 验证失败"));
    // Its line was kept free: the dialog does not move.
    QVERIFY(qmltest::find(d.item.get(), "captchaMessage")->property("visible").toBool());
    QCOMPARE(qmltest::find(d.item.get(), "captchaCard")->property("height").toReal(), cardHeight);
    clock.advance(599);
    QCOMPARE(d.puzzle->sliderOffset(), 256.0);
    QCOMPARE(failed.count(), 0);
    clock.advance(1);
    QCOMPARE(d.puzzle->sliderOffset(), 0.0);
    QCOMPARE(d.puzzle->pieceOffset(), 0.0);
    QVERIFY(!d.puzzle->isFailed());
    QCOMPARE(failed.count(), 1);
    QCOMPARE(d.puzzle->message(), QStringLiteral("拼图位置不正确，请重试"));  // stays until the next drag
    // Left of the start the knob stays at 0, and letting go there answers x 0.
    d.drag(clock, {40});
    QVERIFY(d.puzzle->message().isEmpty() || d.puzzle->isVerifying());
    QTRY_VERIFY(d.puzzle->isFailed());
    // 40 lies 60 to the left of the start, and the offset is held at 0 instead of going negative.
    QCOMPARE(json::find(lastBody(standIn, "/captcha/verify-new"), "answer")->as_object().at("x").as_int64(), 0);
  }

  // Two waits follow each other after a right answer: 300 ms until the puzzle reports the token,
  // then 800 ms until the dialog closes with it. Each is checked one millisecond early and again
  // on time.
  void acceptanceTimings() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    Dialog d(w);
    QTRY_VERIFY(d.ready());
    QSignalSpy verified(d.puzzle, &SlideCaptchaController::verified);
    QSignalSpy closed(d.dialog, &CaptchaDialogController::closed);
    const int gap = gapOf(standIn, d.puzzle->challenge()->sessionId);
    // Catches a failed lookup, which would leave −1 and make the drag below meaningless.
    QVERIFY(gap > 0);
    // The gap is in picture pixels and the drag in window pixels, hence the scale. At 310 / 350 a
    // gap of 140 takes a drag of 124, to x 224, and 124 / 0.8857 gives 140 again.
    d.drag(clock, {100 + gap * d.puzzle->scale()}, 1200);
    QTRY_VERIFY(d.puzzle->isVerified());
    // On acceptance the knob runs on to the end of the bar, wherever it was let go.
    QCOMPARE(d.puzzle->sliderOffset(), 256.0);
    QCOMPARE(qmltest::textOf(d.item.get(), "captchaSliderLabel"), QStringLiteral("✓ Verified"));
    // −1 means no expiry timer is running; an accepted puzzle must not be replaced by an automatic
    // refresh.
    QCOMPARE(d.puzzle->expiryRemainingMs(), -1);
    clock.advance(299);
    QCOMPARE(verified.count(), 0);
    clock.advance(1);
    QCOMPARE(verified.count(), 1);
    QVERIFY(verified.first().first().toString().startsWith("ct_"));
    QVERIFY(d.dialog->isVerified());
    QCOMPARE(qmltest::find(d.item.get(), "captchaCancelButton")->property("visible").toBool(), false);
    clock.advance(799);
    QCOMPARE(closed.count(), 0);
    clock.advance(1);
    QCOMPARE(closed.count(), 1);
    // The dialog passes on the very token the puzzle reported.
    QCOMPARE(closed.first().at(0).toString(), verified.first().first().toString());
    QCOMPARE(closed.first().at(1).toBool(), true);
    // Once verified, neither the knob nor the refresh button does anything.
    const int verifies = standIn.server->requestsTo(standIn.server->api("/captcha/verify-new")).size();
    d.drag(clock, {200});
    d.puzzle->refresh();
    QTest::qWait(30);
    QCOMPARE(standIn.server->requestsTo(standIn.server->api("/captcha/verify-new")).size(), verifies);
    QCOMPARE(standIn.server->requestsTo(standIn.server->api("/captcha/refresh")).size(), 0);
  }

  // Success with a token of blanks is handled like a wrong position: the owner is told after 600
  // ms. The reply is scripted, so where the knob is dropped doesn't matter.
  void blankTokenIsARefusal() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    standIn.server->script("POST", standIn.server->api("/captcha/verify-new"),
                           devbackend::Reply::json(200, boost::json::object{{"success", true}, {"token", "   "}}), 1);
    Dialog d(w);
    QTRY_VERIFY(d.ready());
    QSignalSpy failed(d.puzzle, &SlideCaptchaController::failed);
    d.drag(clock, {180});
    QTRY_VERIFY(d.puzzle->isFailed());
    QCOMPARE(d.puzzle->message(), QStringLiteral("Captcha credentials are invalid. Refresh and try again."));
    clock.advance(600);
    QCOMPARE(failed.count(), 1);
    QVERIFY(!d.puzzle->isVerified());
  }

  // A service failure is not a wrong answer. The knob returns after the same 600 ms, but `failed`
  // is not emitted, unlike after a refusal.
  void failedVerificationReturnsHomeWithoutTellingTheOwner() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    standIn.server->script("POST", standIn.server->api("/captcha/verify-new"),
                           devbackend::Reply::raw(503, QByteArray(), QByteArray()), 1);
    Dialog d(w);
    QTRY_VERIFY(d.ready());
    QSignalSpy failed(d.puzzle, &SlideCaptchaController::failed);
    d.drag(clock, {180});
    QTRY_VERIFY(d.puzzle->isFailed());
    QCOMPARE(d.puzzle->message(),
             QStringLiteral("验证失败: 验证码服务暂时不可用（HTTP 503），请稍后重试（诊断码：CAPTCHA_GATEWAY_503）"));
    clock.advance(600);
    QCOMPARE(d.puzzle->sliderOffset(), 0.0);
    QVERIFY(!d.puzzle->isFailed());
    QCOMPARE(failed.count(), 0);
  }

  void refreshesOneSecondBeforeExpiry() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    // Scripted before the dialog exists, because the dialog asks for its first puzzle as it is
    // created. The final 1 limits the script to one reply.
    standIn.server->script("POST", standIn.server->api("/captcha/generate"),
                           devbackend::Reply::json(200, challengeBody("cap_first", 30)), 1);
    standIn.server->script("POST", standIn.server->api("/captcha/refresh"),
                           devbackend::Reply::json(200, challengeBody("cap_second", 0)), 1);
    Dialog d(w);
    QTRY_VERIFY(d.ready());
    QCOMPARE(d.puzzle->challenge()->sessionId, QStringLiteral("cap_first"));
    // 30 s of lifetime less the one second of margin.
    QCOMPARE(d.puzzle->expiryRemainingMs(), 29'000);
    clock.advance(28'999);
    QCOMPARE(standIn.server->requestsTo(standIn.server->api("/captcha/refresh")).size(), 0);
    clock.advance(1);
    QTRY_COMPARE(d.puzzle->challenge()->sessionId, QStringLiteral("cap_second"));
    // The refresh names the session it replaces, not the new one.
    QCOMPARE(json::text(json::find(lastBody(standIn, "/captcha/refresh"), "session_id")), QStringLiteral("cap_first"));
    QTRY_COMPARE(w.toast().message(), QStringLiteral("The captcha expired and was refreshed automatically"));
    QCOMPARE(w.toast().durationMs(), 2000);
    // A lifetime of 0 starts no timer.
    QCOMPARE(d.puzzle->expiryRemainingMs(), -1);
  }

  void failedRefreshKeepsThePuzzle() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    Dialog d(w);
    QTRY_VERIFY(d.ready());
    const QString first = d.puzzle->challenge()->sessionId;
    // Shows that a timer was running, so the −1 at the end means the failed refresh stopped it.
    QVERIFY(d.puzzle->expiryRemainingMs() > 0);
    standIn.server->script("POST", standIn.server->api("/captcha/refresh"),
                           devbackend::Reply::raw(404, QByteArray(), QByteArray()), 1);
    // Emits the button's signal by name, which runs its handler as a click would.
    QMetaObject::invokeMethod(qmltest::find(d.item.get(), "captchaRefreshButton"), "clicked");
    // Loading is set within the click itself, so the wait below can't pass before the refresh has
    // begun.
    QVERIFY(d.puzzle->isLoading());
    QTRY_VERIFY(!d.puzzle->isLoading());
    QCOMPARE(d.puzzle->challenge()->sessionId, first);
    QCOMPARE(w.toast().kind(), QStringLiteral("error"));
    QCOMPARE(w.toast().durationMs(), 4000);
    QCOMPARE(
        w.toast().message(),
        QStringLiteral("刷新验证码失败: 刷新验证码被服务器拒绝（HTTP 404），请稍后重试（诊断码：CAPTCHA_HTTP_404）"));
    QCOMPARE(d.puzzle->expiryRemainingMs(), -1);  // no automatic refresh any more
  }

  // A failed first load leaves the dialog without a puzzle but with a retry button, and a good
  // retry clears the error.
  void loadFailureAndRetry() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn, "en");
    standIn.server->script("POST", standIn.server->api("/captcha/generate"),
                           devbackend::Reply::raw(503, QByteArray(), QByteArray()), 1);
    Dialog d(w);
    QTRY_VERIFY(!d.puzzle->isLoading());
    QVERIFY(!d.puzzle->hasChallenge());
    // Only the toast's prefix follows the window's language; the cause stays in Chinese in an
    // English window.
    const QString error = QStringLiteral("验证码服务暂时不可用（HTTP 503），请稍后重试（诊断码：CAPTCHA_GATEWAY_503）");
    QCOMPARE(qmltest::textOf(d.item.get(), "captchaLoadErrorText"), error);
    QCOMPARE(w.toast().message(), QStringLiteral("Failed to load the captcha: ") + error);
    QCOMPARE(w.toast().durationMs(), 4000);
    QMetaObject::invokeMethod(qmltest::find(d.item.get(), "captchaRetryButton"), "clicked");
    QTRY_VERIFY(d.ready());
    QVERIFY(d.puzzle->loadError().isEmpty());
  }

  // A picture given as a web address leaves the source empty, and the puzzle still counts as
  // loaded.
  void remotePicturesAreNotFetched() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    boost::json::object body = challengeBody("cap_remote", 60);
    body["challenge_data"].as_object()["background_image"] = "https://cdn.example/bg.png";
    standIn.server->script("POST", standIn.server->api("/captcha/generate"), devbackend::Reply::json(200, body), 1);
    Dialog d(w);
    QTRY_VERIFY(d.ready());
    QVERIFY(d.puzzle->backgroundSource().isEmpty());
  }

  void dialogClosedWhileVerifying() {
    TestClock clock;
    StandIn standIn;
    SignInWindow w(clock, standIn);
    Dialog d(w);
    QTRY_VERIFY(d.ready());
    const int gap = gapOf(standIn, d.puzzle->challenge()->sessionId);
    // The reply would be accepted, so the dialog would close with ct_late if it were still there
    // when the answer came.
    standIn.server->script(
        "POST", standIn.server->api("/captcha/verify-new"),
        devbackend::Reply::json(200, boost::json::object{{"success", true}, {"token", "ct_late"}}).withDelay(150), 1);
    QSignalSpy closed(d.dialog, &CaptchaDialogController::closed);
    d.drag(clock, {100 + gap * d.puzzle->scale()});
    QVERIFY(d.puzzle->isVerifying());
    // From here d.puzzle and d.dialog must not be touched; the spy is a separate object and can
    // still be read.
    d.item.reset();  // the operator closed the window's page
    // Longer than the reply's delay, so the late answer arrives with the dialog gone.
    QTest::qWait(300);
    // More than the 300 + 800 ms an accepted answer takes to close the dialog, so a timer left
    // behind would show.
    clock.advance(2000);
    QCOMPARE(closed.count(), 0);
  }
};

QTEST_MAIN(SlideCaptchaTest)
#include "tst_slide_captcha.moc"
