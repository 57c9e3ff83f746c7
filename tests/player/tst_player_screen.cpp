// The player window's screen, headless against the stand-in with a fake video player: what
// the stage, title bar and overlay show, the comment column opened from the overlay with
// its list, the keyboard going to the composer while it has the focus, the Escape chain,
// and (with $RAVOVOD_SHOT_DIR) the pictures for docs/screenshots.
#include <QDir>
#include <QQuickItem>
#include <QQuickWindow>

#include "features/player/player_comments_state.h"
#include "features/player/player_session.h"
#include "features/player/player_stage_state.h"
#include "player_fixture.h"
#include "qml_test_util.h"
#include "test_language.h"

using namespace playertest;

namespace {

struct Screen {
  std::unique_ptr<PlayerWindow> w;
  std::unique_ptr<QObject> window;
  QQuickWindow *quick = nullptr;

  explicit Screen(const QString &theme = QStringLiteral("light"), int width = 380, int height = 700,
                  const QString &video = QStringLiteral("v1")) {
    w = std::make_unique<PlayerWindow>();
    QVariantMap payload = w->payload(video);
    payload.insert(QStringLiteral("theme_mode"), theme);
    w->runtime.setScope(playerScope(payload));
    // The session was made with the window (before this payload): it takes it as from
    // "player.open".
    auto taken = apitest::start(w->runtime.service<PlayerSession>().take(payload));
    (void)QTest::qWaitFor([&] { return taken->done; }, 5000);
    window = qmltest::createFromText(w->runtime,
                                     QStringLiteral("import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
                                                    "Window { width: %1; height: %2; visible: true\n"
                                                    "  FloatingVideoPlayer { anchors.fill: parent } }")
                                         .arg(width)
                                         .arg(height)
                                         .toUtf8());
    quick = qobject_cast<QQuickWindow *>(window.get());
  }
  PlayerStageState *stage() const {
    QObject *root = qmltest::find(window.get(), QStringLiteral("playerStage"));
    return root ? root->property("stage").value<PlayerStageState *>() : nullptr;
  }
  QQuickItem *item(const char *name) const { return qmltest::find<QQuickItem>(window.get(), QString::fromLatin1(name)); }
  QString text(const char *name) const { return qmltest::textOf(window.get(), QString::fromLatin1(name)); }
  void click(const char *name) {
    QQuickItem *target = item(name);
    QVERIFY2(target, name);
    QTest::mouseClick(quick, Qt::LeftButton, {}, qmltest::centreInScene(target));
  }
  bool ready() {
    if (!QTest::qWaitFor([&] { return !w->players.isEmpty(); }, 10000)) return false;
    w->players.last()->initialise(61000);
    return true;
  }
};

}  // namespace

class PlayerScreenTest : public QObject {
  Q_OBJECT

 private slots:
  void showsTheVideo() {
    Screen s;
    QVERIFY(s.quick);
    QVERIFY(s.item("playerLoadingPill")->isVisible());
    QVERIFY(s.ready());
    QTRY_COMPARE(s.text("playerTitle"), QStringLiteral("演示视频"));
    QCOMPARE(s.text("playerSubtitle"), QStringLiteral("@demo.author"));
    QVERIFY(!s.item("playerLoadingPill")->isVisible());
    QCOMPARE(s.text("playerTime"), QStringLiteral("0:00 / 1:01"));
    QCOMPARE(s.text("playerPlayCount"), QStringLiteral("播放 1.0K"));
    QCOMPARE(s.text("playerCommentChipLabel"), QStringLiteral("45"));
    QCOMPARE(s.quick->title(), QStringLiteral("Ravovod · 视频播放"));
    QCOMPARE(s.quick->maximumSize(), QSize(1200, 900));

    // A player error shows the message with its retry.
    s.w->players.last()->s.error = QStringLiteral("boom");
    s.w->players.last()->report();
    QTRY_VERIFY(s.item("playerMessage")->isVisible());
    QCOMPARE(s.text("playerMessageText"), QStringLiteral("视频暂时无法播放"));
    s.click("playerRetryButton");
    QTRY_COMPARE(s.w->players.size(), 2);
  }

  void englishTexts() {
    const UiLanguage english(true);
    Screen s;
    QVERIFY(s.ready());
    QTRY_COMPARE(s.text("playerPlayCount"), QStringLiteral("plays 1.0K"));
  }

  void commentColumnAndKeys() {
    Screen s(QStringLiteral("dark"), 740, 700);
    QVERIFY(s.ready());
    PlayerStageState *stage = s.stage();
    QVERIFY(stage);
    QTRY_VERIFY(s.item("playerCommentChip"));
    s.click("playerCommentChip");
    QTRY_VERIFY(stage->commentsOpen());
    QTRY_VERIFY(s.item("commentList") && s.item("commentList")->isVisible());
    QTRY_COMPARE(s.text("commentCount"), QStringLiteral("45"));
    // The list's footer is made (its end line waits there until the last page).
    QVERIFY(s.item("commentListEnd"));
    QTRY_VERIFY(s.item("commentInput") && s.item("commentInput")->hasActiveFocus());
    QVERIFY(stage->composerFocused());

    // Typing goes to the composer, not to the player.
    QTest::keyClick(s.quick, Qt::Key_Space);
    QTest::keyClick(s.quick, Qt::Key_M);
    QVERIFY(stage->playing());
    QVERIFY(!stage->muted());
    QCOMPARE(s.item("commentInput")->property("text").toString(), QStringLiteral(" m"));

    // Back on the stage: the emoji picker takes the first Escape, the next one closes.
    s.click("playerStageView");
    QTRY_VERIFY(!stage->composerFocused());
    s.click("commentEmojiButton");
    QTRY_VERIFY(s.item("commentEmojiPicker")->isVisible());
    s.item("playerStage")->forceActiveFocus();
    QTest::keyClick(s.quick, Qt::Key_Escape);
    QTRY_VERIFY(!s.item("commentEmojiPicker")->isVisible());
    QVERIFY(!s.w->window->closed);
    QTest::keyClick(s.quick, Qt::Key_Escape);
    QVERIFY(s.w->window->closed);
  }

  // The next video replaces the stage while its comment column is open (its list and the
  // loading rows made behind it): the old stage and its column go without a warning, and the
  // new stage loads the new video.
  void theNextVideoReplacesAnOpenCommentColumnQuietly() {
    Screen s(QStringLiteral("light"), 740, 700);
    QVERIFY(s.ready());
    QTRY_VERIFY(s.item("playerCommentChip"));
    s.click("playerCommentChip");
    QTRY_VERIFY(s.stage()->commentsOpen());
    QTRY_VERIFY(s.item("commentList") && s.item("commentList")->isVisible());
    QVERIFY(s.item("commentSkeleton"));
    QPointer<PlayerStageState> first = s.stage();

    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    auto taken = apitest::start(s.w->runtime.service<PlayerSession>().take(s.w->payload(QStringLiteral("v2"))));
    QTRY_VERIFY(taken->done);
    QTRY_VERIFY(!first);
    QTRY_VERIFY(s.stage());
    QCOMPARE(s.stage()->property("videoId").toString(), QStringLiteral("v2"));
    QTRY_COMPARE(s.w->requestsTo(QStringLiteral("/cs-workstation/chat/videos/v2")).size(), 1);
    // What the old stage left to the event loop has run.
    QTest::qWait(50);
  }

  // A paste past the composer's 150 code points is cut in one step, wherever the caret is,
  // never inside a pair of surrogates (a long paste once recursed a level per surplus
  // character until the stack ran out).
  void aLongPasteIsCutToTheLimit_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");
    const QString thousand = QString(1000, QLatin1Char('x'));
    QTest::addRow("into an empty field") << QString() << 0 << thousand << QString(150, QLatin1Char('x'));
    QTest::addRow("between words") << QStringLiteral("ab") << 1 << thousand
                                   << QStringLiteral("a") + QString(148, QLatin1Char('x')) + QStringLiteral("b");
    const QString smile = QString::fromUcs4(U"\U0001F600");
    QTest::addRow("pictographs") << QString() << 0 << smile.repeated(1000) << smile.repeated(150);
    QTest::addRow("caret at the start of a full field")
        << QString(150, QLatin1Char('y')) << 0 << QString(1, QLatin1Char('z')) << QString(150, QLatin1Char('y'));
  }
  void aLongPasteIsCutToTheLimit() {
    QFETCH(QString, before);
    QFETCH(int, caret);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);
    Screen s(QStringLiteral("light"), 740, 700);
    QVERIFY(s.ready());
    QTRY_VERIFY(s.item("playerCommentChip"));
    s.click("playerCommentChip");
    QTRY_VERIFY(s.item("commentInput") && s.item("commentInput")->hasActiveFocus());
    QQuickItem *input = s.item("commentInput");
    input->setProperty("text", before);
    input->setProperty("cursorPosition", caret);
    QVERIFY(QMetaObject::invokeMethod(input, "insert", Q_ARG(int, caret), Q_ARG(QString, pasted)));
    QCOMPARE(input->property("text").toString(), expected);
  }

  void shots_data() {
    QTest::addColumn<QString>("theme");
    QTest::addColumn<bool>("english");
    for (const char *theme : {"light", "dark"})
      for (bool en : {false, true}) QTest::addRow("%s %s", theme, en ? "en" : "zh") << QString(theme) << en;
  }
  void shots() {
    const QString dir = qEnvironmentVariable("RAVOVOD_SHOT_DIR");
    if (dir.isEmpty()) QSKIP("RAVOVOD_SHOT_DIR not set");
    QFETCH(QString, theme);
    QFETCH(bool, english);
    const UiLanguage language(english);
    const QString lang = english ? QStringLiteral("en-") : QString();
    QDir().mkpath(dir);
    auto save = [&](QQuickWindow *window, const QString &state) {
      const QImage picture = qmltest::settledPicture(window, 8000);
      QVERIFY(!picture.isNull());
      QVERIFY(picture.save(QDir(dir).filePath(QStringLiteral("player-%1%2-%3.png").arg(lang, state, theme))));
    };
    {
      // Buffering over the cover, then playing with the comment column open.
      Screen s(theme, 740, 700);
      QTRY_VERIFY(!s.w->players.isEmpty());
      s.w->players.last()->s.buffering = true;
      s.w->players.last()->initialise(61000);
      s.w->players.last()->s.positionMs = 23000;
      s.w->players.last()->report();
      s.stage()->setVideoOutput(nullptr);
      save(s.quick, QStringLiteral("buffering"));
      s.w->players.last()->s.buffering = false;
      s.w->players.last()->report();
      s.stage()->toggleComments();
      QTRY_VERIFY(s.item("commentList") && s.item("commentList")->isVisible());
      save(s.quick, QStringLiteral("comments"));
    }
    {
      Screen s(theme);
      QTRY_VERIFY(!s.w->players.isEmpty());
      s.w->players.last()->initialise(61000);
      s.w->players.last()->pause();
      save(s.quick, QStringLiteral("paused"));
    }
    {
      // The first load may already be out when the reply is scripted: both answer 500.
      Screen s(theme);
      s.w->script("GET", QStringLiteral("/cs-workstation/chat/videos/v1"),
                  jsonReply(500, R"({"error":"视频已被作者删除或设为私密"})"), 2);
      s.stage()->retry();
      QTRY_VERIFY(s.item("playerMessage")->isVisible());
      save(s.quick, QStringLiteral("failed"));
    }
  }
};

QTEST_MAIN(PlayerScreenTest)
#include "tst_player_screen.moc"
