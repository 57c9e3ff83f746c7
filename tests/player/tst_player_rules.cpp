// The player window's pure rules and records: window fitting, counts, clocks, relative
// times, failure texts, the composer's limit and the reading of the backend's objects.
#include <QTest>

#include "core/models/shared_video.h"
#include "core/utils/avatar_utils.h"
#include "features/player/player_rules.h"
#include "test_language.h"

using namespace player_rules;

namespace {
// Noon local time on a fixed day, so the ages below give the same text whenever the tests run.
// Being mid-day also matters for the row that falls back to a date: a clock shift of an hour
// cannot push the result into a neighbouring day. The value has no fraction of a second, which
// commentRecord relies on.
const qint64 kNow = QDateTime(QDate(2026, 3, 20), QTime(12, 0, 0)).toMSecsSinceEpoch();
MediaUrlContext ctx() { return {QStringLiteral("http://127.0.0.1:8787"), QStringLiteral("v1"), {}, {}}; }
}  // namespace

// Qt Test calls a slot such as counts() once for each row its counts_data() adds, and QFETCH reads
// the row by column name, so a renamed column has to change in both places. Texts are expected in
// Chinese until a local UiLanguage switches them to English.
class PlayerRulesTest : public QObject {
  Q_OBJECT

 private slots:
  // The expected heights are the picture's height plus 44. For 1920 × 1080 at 900 wide the picture
  // is 900 × 1080 / 1920 = 506.25 high, so the window is 550.25; for 1080 × 1920 at 360 wide it is
  // 640, so 684. The square gets 520 + 44.
  void fittedWindow_data() {
    QTest::addColumn<qint64>("w");
    QTest::addColumn<qint64>("h");
    QTest::addColumn<QSizeF>("size");
    QTest::newRow("landscape 1080p") << qint64(1920) << qint64(1080) << QSizeF(900, 550.25);
    QTest::newRow("portrait 1080p") << qint64(1080) << qint64(1920) << QSizeF(360, 684);
    QTest::newRow("unknown size") << qint64(0) << qint64(0) << QSizeF(360, 684);
    // One missing side is enough to drop the known one: the result is the same as for no size at
    // all, which equals the 1080p portrait window.
    QTest::newRow("one side unknown") << qint64(1920) << qint64(0) << QSizeF(360, 684);
    QTest::newRow("square") << qint64(500) << qint64(500) << QSizeF(520, 564);
    // At 900 wide a 3:1 picture is 300 high, which would give 344, but the expected height is 380:
    // a lower bound wins over the picture's shape.
    QTest::newRow("very wide") << qint64(3000) << qint64(1000) << QSizeF(900, 380);
    // The 824 leaves 780 for the picture, whose 1:6 shape would then be 130 wide. The expected
    // width is held at 320 instead, so the window no longer has the video's ratio.
    QTest::newRow("very tall") << qint64(500) << qint64(3000) << QSizeF(320, 824);
  }
  void fittedWindow() {
    QFETCH(qint64, w);
    QFETCH(qint64, h);
    QFETCH(QSizeF, size);
    const QSizeF got = videoOnlyWindowSize(w, h);
    // The sides come from divisions, so they are compared with a tolerance of 0.01. The size found
    // goes into the message because QVERIFY2 would otherwise report just the failed condition.
    QVERIFY2(qAbs(got.width() - size.width()) < 0.01 && qAbs(got.height() - size.height()) < 0.01,
             qPrintable(QStringLiteral("%1 x %2").arg(got.width()).arg(got.height())));
  }

  // The column adds or takes 360 within the bounds 320 and 1200. Opening from 900 would give 1260
  // and is cut to 1200; closing from there must return to the fitted 900, not to 1200 - 360 = 840.
  // Without a fit, 400 becomes 760 and back, and 500 - 360 = 140 is raised to 320.
  void commentColumnWidth_data() {
    QTest::addColumn<bool>("opening");
    QTest::addColumn<double>("fitted");  // 0: unknown
    QTest::addColumn<double>("window");
    QTest::addColumn<double>("target");
    QTest::newRow("open from a 900 fit, clamped") << true << 900.0 << 900.0 << 1200.0;
    QTest::newRow("close returns to the fit, not the width before") << false << 900.0 << 1200.0 << 900.0;
    QTest::newRow("open without a fit") << true << 0.0 << 400.0 << 760.0;
    QTest::newRow("close without a fit") << false << 0.0 << 760.0 << 400.0;
    QTest::newRow("close below the minimum") << false << 0.0 << 500.0 << 320.0;
  }
  void commentColumnWidth() {
    QFETCH(bool, opening);
    QFETCH(double, fitted);
    QFETCH(double, window);
    QFETCH(double, target);
    // A test column cannot be left empty, so 0 stands for "no fit" and becomes nullopt here. The
    // height of 600 is filler, as the function under test returns a width.
    const std::optional<QSizeF> fit = fitted > 0 ? std::optional<QSizeF>(QSizeF(fitted, 600)) : std::nullopt;
    QCOMPARE(commentColumnTargetWidth(opening, fit, window), target);
  }

  // A target outside the video is held at its ends: 58000 + 5000 gives 60000 and 2000 - 5000 gives
  // 0. With a duration of 0 there is no end to hold it to, so no target comes back. For window
  // sizes, differences of 0.6 and 0.8 count as equal and a full 1 on one side does not.
  void seeking() {
    QCOMPARE(seekTarget(58000, 5000, 60000), std::optional<qint64>(60000));
    QCOMPARE(seekTarget(2000, -5000, 60000), std::optional<qint64>(0));
    QCOMPARE(seekTarget(10000, 5000, 60000), std::optional<qint64>(15000));
    QVERIFY(!seekTarget(10000, 5000, 0));
    QVERIFY(!sizeDiffers(QSizeF(380, 700), QSizeF(380.6, 699.2)));
    QVERIFY(sizeDiffers(QSizeF(380, 700), QSizeF(381, 700)));
  }

  void counts_data() {
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("overlay");
    QTest::addColumn<QString>("header");
    QTest::newRow("negative") << qint64(-5) << "-5" << "-5";
    QTest::newRow("999") << qint64(999) << "999" << "999";
    QTest::newRow("1000") << qint64(1000) << "1.0K" << "1.0K";
    QTest::newRow("1234") << qint64(1234) << "1.2K" << "1.2K";
    // 1.25 lies exactly between 1.2 and 1.3 and is expected to round up, so a formatter that
    // rounds ties to the even digit would fail here.
    QTest::newRow("1250") << qint64(1250) << "1.3K" << "1.3K";
    QTest::newRow("12345") << qint64(12345) << "12.3K" << "12.3K";
    QTest::newRow("15400") << qint64(15400) << "15.4K" << "15.4K";
    // The unit is chosen from the count before rounding: 999999 is below a million, so it stays in
    // K and rounds to 1000.0K instead of becoming 1.0M.
    QTest::newRow("999999") << qint64(999999) << "1000.0K" << "1000.0K";
    QTest::newRow("1000000") << qint64(1000000) << "1.0M" << "1.0M";
    QTest::newRow("1500000") << qint64(1500000) << "1.5M" << "1.5M";
    QTest::newRow("2500000") << qint64(2500000) << "2.5M" << "2.5M";
  }
  void counts() {
    QFETCH(qint64, count);
    QFETCH(QString, overlay);
    QFETCH(QString, header);
    QCOMPARE(compactCount(count), overlay);
    QCOMPARE(headerCount(count), header);
  }

  // Milliseconds are cut, not rounded, so 65999 is 65 s and reads 1:05. Minutes get a leading zero
  // once an hour stands before them: 3723000 ms is 3600 + 120 + 3 s, hence 1:02:03. A negative
  // position reads as the start.
  void clocks_data() {
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0:00";
    QTest::newRow("negative") << qint64(-3000) << "0:00";
    QTest::newRow("fraction cut") << qint64(65999) << "1:05";
    QTest::newRow("4:07") << qint64(247000) << "4:07";
    QTest::newRow("59:59") << qint64(3599000) << "59:59";
    QTest::newRow("an hour") << qint64(3723000) << "1:02:03";
  }
  void clocks() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(clockText(ms), text);
  }

  // Ages are cut to the whole unit below: 59 min 59 s is still 59 minutes. The last relative text
  // is at 29 days, and from 30 days on the calendar date is shown; 30 days before 20 March 2026 is
  // 18 February.
  void relativeTimes_data() {
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("future") << qint64(-120000) << "刚刚" << "now";
    QTest::newRow("59 s") << qint64(59999) << "刚刚" << "now";
    QTest::newRow("59 min") << qint64(59 * 60000 + 59000) << "59 分钟前" << "59m";
    QTest::newRow("23 h") << qint64(23 * 3600000LL + 1) << "23 小时前" << "23h";
    // The LL suffix is needed here: 29 × 86400000 is 2505600000, more than a 32-bit int can hold.
    QTest::newRow("29 days") << qint64(29 * 86400000LL) << "29 天前" << "29d";
    QTest::newRow("30 days: the date") << qint64(30 * 86400000LL) << "2/18" << "2/18";
  }
  void relativeTimes() {
    QFETCH(qint64, ageMs);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QCOMPARE(relativeTime(kNow - ageMs, kNow), zh);
    // The switch has to come after the Chinese check, since relativeTime picks its language when
    // called. As a local it ends with the function, and the next row starts by expecting Chinese
    // again.
    UiLanguage english(true);
    QCOMPARE(relativeTime(kNow - ageMs, kNow), en);
  }

  // Both functions trim the text and replace a blank one with their own general sentence, and the
  // video version drops the "Exception:" prefix first. Their limits differ: 120 code points with
  // "..." added for the video, 90 with nothing added for comments.
  void failureTexts() {
    QCOMPARE(readableVideoError(QStringLiteral("Exception:  视频详情格式无效 ")), QStringLiteral("视频详情格式无效"));
    QCOMPARE(readableVideoError(QStringLiteral("Exception: ")), QStringLiteral("视频暂时打不开，请稍后再试"));
    // This emoji takes two UTF-16 units, so 120 of them have a QString length of 240. A limit that
    // counted units would cut the 120 row, which must come back whole.
    const QString emoji = QStringLiteral("😀");
    const QString long121 = emoji.repeated(121);
    QCOMPARE(readableVideoError(long121), emoji.repeated(120) + QStringLiteral("..."));
    QCOMPARE(readableVideoError(emoji.repeated(120)), emoji.repeated(120));
    QCOMPARE(friendlyCommentError(emoji.repeated(91)), emoji.repeated(90));
    QCOMPARE(friendlyCommentError(QStringLiteral("  ")), QStringLiteral("评论暂时加载不了"));
    UiLanguage english(true);
    QCOMPARE(readableVideoError({}), QStringLiteral("The video cannot be opened right now"));
    QCOMPARE(friendlyCommentError({}), QStringLiteral("Comments are unavailable"));
  }

  // The theme is trimmed but compared with its case, so "Light" is unknown and falls back to
  // "system", as does an unset value. firstText skips blank entries and returns the first other
  // one trimmed.
  void themeAndFirstText() {
    QCOMPARE(readThemeMode(QVariant()), QStringLiteral("system"));
    QCOMPARE(readThemeMode(QStringLiteral(" dark ")), QStringLiteral("dark"));
    QCOMPARE(readThemeMode(QStringLiteral("Light")), QStringLiteral("system"));
    QCOMPARE(firstText({QStringLiteral(" "), QString(), QStringLiteral(" b "), QStringLiteral("c")}),
             QStringLiteral("b"));
    QCOMPARE(firstText({}), QString());
  }

  void emojiInsertion() {
    const QString s = QStringLiteral("ab");
    auto at = insertEmoji(s, 1, 1, QStringLiteral("😀"));
    QVERIFY(at.accepted);
    QCOMPARE(at.text, QStringLiteral("a😀b"));
    // The caret counts UTF-16 units: position 1 plus the two units of the emoji gives 3. Counting
    // characters would give 2 and leave the caret inside the pair.
    QCOMPARE(at.caret, 3);
    auto replaced = insertEmoji(s, 0, 2, QStringLiteral("👍"));
    QCOMPARE(replaced.text, QStringLiteral("👍"));
    // -1 for both ends means the field has no selection, and the emoji is added at the end.
    auto noSelection = insertEmoji(s, -1, -1, QStringLiteral("👍"));
    QCOMPARE(noSelection.text, QStringLiteral("ab👍"));
    // A start of 9 lies past the two characters and is pulled back to the end; the end of 1 before
    // it must not remove the "b".
    auto clamped = insertEmoji(s, 9, 1, QStringLiteral("!"));
    QCOMPARE(clamped.text, QStringLiteral("ab!"));
    // 149 code points take one emoji (two UTF-16 units), 150 take none.
    QVERIFY(insertEmoji(QString(149, QLatin1Char('x')), -1, -1, QStringLiteral("😀")).accepted);
    QVERIFY(!insertEmoji(QString(150, QLatin1Char('x')), -1, -1, QStringLiteral("😀")).accepted);
    QCOMPARE(codePoints(QStringLiteral("😀").repeated(150)), 150);

    QStringList recent;
    // Thirty different entries go in, newest first, and the list keeps 24, so 29 down to 6 remain.
    // The 20 added next is already among them and must move to the front instead of appearing
    // twice.
    for (int i = 0; i < 30; ++i) recent = withRecentEmoji(recent, QString::number(i));
    QCOMPARE(recent.size(), 24);
    QCOMPARE(recent.first(), QStringLiteral("29"));
    recent = withRecentEmoji(recent, QStringLiteral("20"));
    QCOMPARE(recent.first(), QStringLiteral("20"));
    QCOMPARE(recent.count(QStringLiteral("20")), 1);
  }

  void videoDetail() {
    // The record mixes the forms a field may take: numbers as text, a null address, padded strings
    // and a fraction. A JSON number is cut (1280.9 gives 1280), while a text must be a whole
    // integer, so "3.7" gives 0 and not 3.
    const QByteArray detailJson =
        "{\"video_url\":\" https://v.example/a.mp4 \",\"cover_url\":null,\"desc\":\"  hi \",\"video_width\":\"720\","
        "\"video_height\":1280.9,\"author\":{\"nickname\":\" N \",\"unique_id\":\"u\",\"avatar\":\"a\"},"
        "\"statistics\":{\"play_count\":\"12\",\"comment_count\":\"3.7\",\"digg_count\":5}}";
    const auto d = SharedVideoDetail::fromJson(json::parse(detailJson).as_object());
    QCOMPARE(d.videoUrl, QStringLiteral("https://v.example/a.mp4"));
    QCOMPARE(d.description, QStringLiteral("hi"));
    QCOMPARE(d.authorNickname, QStringLiteral("N"));
    QCOMPARE(d.playCount, 12);
    QCOMPARE(d.commentCount, 0);  // "3.7" is no decimal integer
    QCOMPARE(d.videoWidth, 720);
    QCOMPARE(d.videoHeight, 1280);
    QVERIFY(d.hasPlayableUrl());
    // A text where the author object belongs and an array where the statistics belong are read as
    // if absent; the rest of the record must still be built.
    const auto bare = SharedVideoDetail::fromJson(json::parse(R"({"author":"x","statistics":[1]})").as_object());
    QCOMPARE(bare.authorNickname, QString());
    QCOMPARE(bare.playCount, 0);
    for (const char *bad : {"", "ftp://h/x.mp4", "not a url", "http://"}) {
      SharedVideoDetail v;
      v.videoUrl = QString::fromLatin1(bad);
      QVERIFY2(!v.hasPlayableUrl(), bad);
    }
  }

  // A like flag counts as 1 or "1" but not as true, while ownership counts as 1 or true but not as
  // "true". create_time is in seconds, so 100 gives 100000 ms; missing or 0, it becomes the time
  // of reading.
  void commentRecord_data() {
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("id");
    QTest::addColumn<qint64>("likes");
    QTest::addColumn<bool>("liked");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<qint64>("createdMs");
    QTest::newRow("numbers") << QByteArray(R"({"cid":12,"digg_count":3.7,"user_digged":1,"is_mine":1,"create_time":100})")
                             << "12" << qint64(3) << true << true << qint64(100000);
    QTest::newRow("texts") << QByteArray(R"({"cid":" a ","digg_count":"12","user_digged":"1","is_mine":true})")
                           << "a" << qint64(12) << true << true << kNow;
    QTest::newRow("boolean true is not liked")
        << QByteArray(R"({"cid":"b","digg_count":"x","user_digged":true,"is_mine":"true","create_time":0})") << "b"
        << qint64(0) << false << false << kNow;
    QTest::newRow("empty object") << QByteArray("{}") << "" << qint64(0) << false << false << kNow;
  }
  void commentRecord() {
    QFETCH(QByteArray, json);
    QFETCH(QString, id);
    QFETCH(qint64, likes);
    QFETCH(bool, liked);
    QFETCH(bool, mine);
    QFETCH(qint64, createdMs);
    // The clock passed in is 345 ms past kNow, yet rows without a time expect kNow itself: the
    // fallback is cut to whole seconds, like the times the backend sends.
    const VideoComment c = VideoComment::fromJson(json::parse(json).as_object(), kNow + 345, ctx());
    QCOMPARE(c.id, id);
    QCOMPARE(c.likeCount, likes);
    QCOMPARE(c.liked, liked);
    QCOMPARE(c.isMine, mine);
    QCOMPARE(c.createdAtMs, createdMs);
    QCOMPARE(c.displayName(QStringLiteral("用户")), QStringLiteral("用户"));
  }

  void commentCopies() {
    const VideoComment c = VideoComment::fromJson(
        json::parse(R"({"cid":"","text":"  ","user":{"unique_id":" u1 "},"reply_comment_total":"4"})").as_object(),
        kNow, ctx());
    QCOMPARE(c.displayName(QStringLiteral("X")), QStringLiteral("u1"));
    QCOMPARE(c.replyCount, 4);
    VideoComment withReplies = c;
    withReplies.replies = {c};
    withReplies.repliesOpen = withReplies.likePending = true;
    // The copy fills the blank text and builds an id from the number given, as the record has
    // neither. Replies, the open state and the pending like belong to the old entry and must not
    // travel with it.
    const VideoComment kept = withReplies.withFallbackText(QStringLiteral("posted"), 77);
    QCOMPARE(kept.text, QStringLiteral("posted"));
    QCOMPARE(kept.id, QStringLiteral("local-77"));
    QVERIFY(kept.isLocal());
    QVERIFY(kept.replies.isEmpty() && !kept.repliesOpen && !kept.likePending);
    const VideoComment local = VideoComment::local(QStringLiteral("t"), QStringLiteral("我"), kNow, 99);
    QCOMPARE(local.id, QStringLiteral("local-99"));
    QVERIFY(local.isMine);
    QCOMPARE(local.displayName({}), QStringLiteral("我"));
  }
};

QTEST_GUILESS_MAIN(PlayerRulesTest)
#include "tst_player_rules.moc"
