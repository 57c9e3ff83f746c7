// The notice's video card: what it shows and sends, one opening at a time with the 420 ms
// hold after the answer, and its warning and error when the player window cannot open.
#include <QTest>

#include "core/services/multi_window_service.h"
#include "core/utils/app_exception.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/player/notification_video_card_state.h"
#include "test_clock.h"

class NotificationVideoCardTest : public QObject {
  Q_OBJECT

  static void fill(NotificationVideoCardState &card, const QStringList &v) {
    // The order is that of the value lists in the tests: index 4 is the cover, for example. A list
    // may hold nine values at most.
    const char *keys[] = {"accountId",     "videoId",        "videoTitle",         "noticeTitle",  "videoCover",
                          "videoOwnerName", "actorNickname", "videoOwnerUniqueId", "actorUniqueId"};
    // A shorter list sets only the leading properties and leaves the others as they were, so {"0"}
    // changes the account alone.
    for (int i = 0; i < v.size(); ++i) card.setProperty(keys[i], v[i]);
  }

 private slots:
  void displayAndPayload_data() {
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<bool>("hasVideo");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("ownerLine");
    // With everything filled in, the video's title wins over the notice's and the owner over the
    // actor. Two spaces part the name from the handle.
    QTest::newRow("video's own") << QStringList{"12", "v9", "T", "N", "c", "Own", "Actor", "own", "actor"} << true << "T"
                                 << "Own  @own";
    // An empty video title gives way to the notice's title, and an empty owner to the actor, by
    // name and by handle.
    QTest::newRow("notice's fallbacks") << QStringList{"12", "v9", "", "N", "", "", "Actor", "", "actor"} << true << "N"
                                        << "Actor  @actor";
    QTest::newRow("name alone") << QStringList{"12", "v9", "", "", "", "Own", "", "", ""} << true << "" << "Own";
    QTest::newRow("handle alone") << QStringList{"12", "v9", "", "", "", "", "", "h", ""} << true << "" << "@h";
    // From here on the card has no video to open: the account must be a number above zero and the
    // video id must not be empty.
    QTest::newRow("account 0") << QStringList{"0", "v9"} << false << "" << "";
    QTest::newRow("negative account") << QStringList{"-3", "v9"} << false << "" << "";
    QTest::newRow("not a number") << QStringList{"abc", "v9"} << false << "" << "";
    QTest::newRow("no video") << QStringList{"12", ""} << false << "" << "";
  }
  void displayAndPayload() {
    QFETCH(QStringList, fields);
    QFETCH(bool, hasVideo);
    QFETCH(QString, title);
    QFETCH(QString, ownerLine);
    NotificationVideoCardState card;
    fill(card, fields);
    QCOMPARE(card.hasVideo(), hasVideo);
    QCOMPARE(card.title(), title);
    QCOMPARE(card.ownerLine(), ownerLine);
    // The payload is checked for the rows without a video too: it carries the account text
    // unchanged, so "abc" stays "abc".
    const QVariantMap p = card.payload();
    QCOMPARE(p.value("account_id").toString(), fields.value(0));
    QCOMPARE(p.value("title").toString(), title);  // no default title of its own
    // Short rows have no index 4; value() then yields an empty string, which matches a cover that
    // was never set.
    QCOMPARE(p.value("cover_url").toString(), fields.value(4));
    // No runtime is attached to this card, so these are the theme and locale it falls back to.
    QCOMPARE(p.value("theme_mode").toString(), QStringLiteral("system"));
    QCOMPARE(p.value("locale").toString(), QStringLiteral("zh"));
  }

  void oneOpeningAtATime() {
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    QList<QVariantMap> asked;
    bool answer = false;
    bool fail = false;
    // The flags are captured by reference and read when the opener runs, so the test can switch
    // from a false answer to a throw without installing another opener.
    runtime.service<MultiWindowService>().setVideoPlayerOpener([&](QVariantMap p) -> QCoro::Task<bool> {
      asked << p;
      if (fail) throw AppException(QStringLiteral("no window"));
      co_return answer;
    });
    NotificationVideoCardState card;
    card.attach(&runtime);
    fill(card, {"12", "v9", "T", "", "https://c/x.jpg", "Own", "", "own", ""});
    // Two calls in a row must reach the opener once; the second is dropped because the first is
    // still under way.
    card.openPlayer();
    card.openPlayer();
    QVERIFY(card.opening());
    QTRY_COMPARE(asked.size(), 1);
    QCOMPARE(asked.first().value("video_id").toString(), QStringLiteral("v9"));
    // An answer of false ends in a warning, while an exception from the opener, further down, ends
    // in an error.
    QTRY_COMPARE(ToastHelper::of(runtime).message(), QStringLiteral("视频播放窗口打开失败"));
    QCOMPARE(ToastHelper::of(runtime).kind(), QStringLiteral("warning"));
    // The answer is in, but the clock has not moved, so the hold still drops this call. Running
    // the event loop gives a wrongly started opening the chance to show up in the count.
    card.openPlayer();
    QCoreApplication::processEvents();
    QCOMPARE(asked.size(), 1);
    // One millisecond short of the hold: 419 keeps the card busy, and 419 + 1 = 420 frees it.
    clock.advance(419);
    QVERIFY(card.opening());
    clock.advance(1);
    QTRY_VERIFY(!card.opening());

    fail = true;
    card.openPlayer();
    QTRY_COMPARE(asked.size(), 2);
    QTRY_COMPARE(ToastHelper::of(runtime).kind(), QStringLiteral("error"));
    // A failed opening is held just as long as an answered one.
    clock.advance(420);
    QTRY_VERIFY(!card.opening());

    // Account 0 means no video, so the call ends before opening() ever turns true.
    fill(card, {"0"});
    card.openPlayer();
    QVERIFY(!card.opening());
  }
};

// A core application is enough, as the card's state is tested without a window or QML item.
QTEST_GUILESS_MAIN(NotificationVideoCardTest)
#include "tst_notification_video_card.moc"
