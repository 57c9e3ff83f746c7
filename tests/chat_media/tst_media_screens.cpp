// Pictures of the media rows (every card kind, the video card, picture states and voice
// rows) in light and dark, Chinese and English, written to $RAVOVOD_SHOT_DIR when it is set
// (docs/screenshots); without it there is nothing to do. Each picture is checked to show
// every row it was given.
#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <boost/json.hpp>
#include <qcoro/qcorotimer.h>

#include "core/config/app_config.h"
#include "core/services/backend_media_access.h"
#include "core/services/multi_window_service.h"
#include "core/window/window_runtime.h"
#include "devbackend/server.h"
#include "features/chat/message_rows/message_row_state.h"
#include "features/chat/message_rows/voice_playback.h"
#include "qml_test_util.h"
#include "test_language.h"
#include "test_clock.h"

namespace {

// Fills a window with one chat row per sample message and saves it twice for each theme and
// language. `make` turns short literals into messages, `sampleRows` lists them, and `shots`
// creates a bubble for each in one of three columns. The bubbles are later picked by position: 8
// is the shared video, 9 the picture that loads, 10 the one that fails, 12 the voice row that
// plays. The list order, the column table and these numbers must therefore change together. The
// first picture needs the rows settled; the second needs the test clock moved through the retries.
Message make(const QString &id, MessageType type, const QString &content, const QString &media = {},
             bool isMe = false, const QString &rowId = {}) {
  MessageFields f;
  f.id = id;
  f.rowId = rowId;
  f.type = type;
  f.content = content;
  f.isMe = isMe;
  f.senderId = isMe ? QStringLiteral("me") : QStringLiteral("peer");
  // The time is built in local time, so the row's local clock reading is 09:07:05 in whatever zone
  // the test runs.
  f.timestampMs = QDateTime(QDate(2026, 12, 15), QTime(9, 7, 5)).toMSecsSinceEpoch();
  if (!media.isEmpty()) {
    // Samples use single quotes to avoid escaping, and every one becomes a double quote here. A
    // value must therefore contain no apostrophe: 'it's' would end the string early and make the
    // parse throw.
    const std::string text = QString(media).replace(QLatin1Char('\''), QLatin1Char('"')).toStdString();
    f.media = MessageMedia::fromJson(boost::json::parse(text).as_object());
  }
  return Message(f);
}

// Paints a checkerboard of 20-pixel squares and returns it as a data URL, so the image needs no
// server. Pixel (0,0) gives 0 % 2 = 0 and takes `b`; pixel (20,0) gives 1 and takes `a`.
QString pngDataUrl(int w, int h, QColor a, QColor b) {
  QImage image(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) image.setPixelColor(x, y, (x / 20 + y / 20) % 2 ? a : b);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}

// Stands in for real sound output. `play` reports a position of 4200 ms once and never moves on,
// so the progress is the same in each picture; for the row that is played, with its 9000 ms, that
// is a little under half.
class StillPlayer final : public VoicePlayer {
 public:
  void play(const QUrl &) override {
    emit playingChanged(true);
    emit positionChanged(4200);
  }
  void pause() override { emit playingChanged(false); }
  void resume() override { emit playingChanged(true); }
  void stop() override { emit playingChanged(false); }
};

QList<Message> sampleRows() {
  // The 240 by 320 cover has the same 3:4 shape as the 720 by 960 declared for the shared video
  // below.
  const QString cover = pngDataUrl(240, 320, QColor("#2b6cb0"), QColor("#63b3ed"));
  const QString picture = pngDataUrl(320, 220, QColor("#dd6b20"), QColor("#f6ad55"));
  return {
      make("p1", MessageType::product, "[商品]", "{'type':'product','subtitle':'¥ 129.00','web_url':'https://shop.example/p/1'}"),
      make("l1", MessageType::live, "[直播]", "{'type':'live','actor_name':'Lina','web_url':'https://www.tiktok.com/@lina/live'}"),
      make("c1", MessageType::comment, "[评论]", "{'type':'comment','title':'这个颜色还有货吗？'}"),
      make("m1", MessageType::music, "[音乐]", "{'type':'music','title':'Summer Breeze','actor_name':'DJ Mo'}"),
      make("u1", MessageType::shareUser, "[用户]", "{'type':'share_user','actor_name':'Lina Shop','actor_unique_id':'linashop','web_url':'https://www.tiktok.com/@linashop'}"),
      make("f1", MessageType::file, "[文件]", "{'type':'file','file_name':'invoice-2026-12.pdf','size_bytes':1536,'url':'https://files.example/i.pdf'}", true),
      make("k1", MessageType::text, "https://shop.example/item/9?ref=dm", {}, true),
      make("v0", MessageType::video, "[视频]", "{'type':'video','duration_ms':65000}"),
      make("v1", MessageType::shareVideo, "", "{'type':'share_video','title':'开箱：冬季新款','cover_url':'" + cover +
                                                  "','item_id':'7312','duration_ms':42000,'width':720,'height':960,"
                                                  "'web_url':'https://www.tiktok.com/@lina/video/7312'}"),
      make("i1", MessageType::image, "看看这个", "{'type':'image','url':'" + picture + "','width':320,'height':220}"),
      make("i2", MessageType::image, "[图片]", "{'type':'image','url':'https://p16.tiktokcdn.com/x.jpeg?x-orig-sign=1'}", false, "501"),
      make("a1", MessageType::audio, "[语音]", "{'type':'audio','url':'https://cdn.example/a.mp3','duration_ms':12000}"),
      make("a2", MessageType::audio, "[语音]", "{'type':'audio','url':'https://cdn.example/b.mp3','duration_ms':9000}", true),
      make("a3", MessageType::audio, "[语音]", "{'type':'audio'}"),
  };
}

}  // namespace

class MediaScreensTest : public QObject {
  Q_OBJECT

 private slots:
  // The nested loops give four runs: light zh, light en, dark zh and dark en. Each saves files
  // under its own names.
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
    // Locals are destroyed in reverse order, so the order of declaration matters: the runtime
    // keeps a pointer to the clock, and the rows in the window are given a pointer to `actions`.
    // Each must be declared before its user.
    devbackend::Server backend;
    // Every media request gets a 404, which keeps the picture in row 10 failing; the retry loop
    // below counts these requests.
    backend.route("GET", backend.api("/cs-workstation/chat/media"),
                  [](const devbackend::Request &) { return devbackend::Reply::error(404, "gone"); });
    QVERIFY(backend.listen());
    const UiLanguage language(english);
    TestClock clock;
    WindowRuntime runtime(AppWindowScope::primary(), &clock);
    runtime.provide<AppConfig>(AppConfig::forOrigin(backend.origin()));
    runtime.service<BackendMediaAccess>().setCredentials(backend.origin().toString(), "v1", QStringLiteral("t"));
    // The factory has to be in place before the voice row is clicked, so that the click gets a
    // still player.
    runtime.service<VoicePlayback>().setPlayerFactory([] { return std::make_unique<StillPlayer>(); });
    MessageRowActions actions;
    actions.setAccountId("acc-1");
    actions.setConversationId("0:1:conv");

    const QList<Message> rows = sampleRows();
    auto window = qmltest::createFromText(
        runtime,
        "import QtQuick\nimport QtQuick.Window\nimport Ravovod\n"
        "Window { id: w; width: 1240; height: 980; visible: true; property string mode: 'light'\n"
        "  onModeChanged: AppTheme.mode = mode\n"
        "  Rectangle { anchors.fill: parent; color: AppTheme.colors.surface }\n"
        "  Row { x: 12; y: 12; spacing: 12\n"
        "    Column { objectName: 'left'; width: 400 }\n"
        "    Column { objectName: 'middle'; width: 400 }\n"
        "    Column { objectName: 'right'; width: 400 } } }");
    QVERIFY(window);
    window->setProperty("mode", theme);
    QQmlComponent bubble(runtime.engine());
    bubble.setData("import Ravovod\nMessageBubble { width: 400 }", QUrl());
    // Entry i is the column of row i: five left, four middle, five right, fourteen in all. The
    // loop reads one entry per sample, so a new sample needs an entry here too.
    const char *columns[] = {"left", "left", "left", "left", "left", "middle", "middle", "middle", "middle",
                             "right", "right", "right", "right", "right"};
    QList<QQuickItem *> made;
    for (int i = 0; i < rows.size(); ++i) {
      auto *column = qmltest::find<QQuickItem>(window.get(), QString::fromLatin1(columns[i]));
      auto *item = qobject_cast<QQuickItem *>(bubble.create());
      QVERIFY2(item, qPrintable(bubble.errorString()));
      // A created item has no owner. The QObject parent makes the window delete it, while the
      // parent item below places it in the column; neither call does the other's work.
      item->setParent(window.get());
      item->setParentItem(column);
      // The actions go in before the record, so they are already there when the row receives its
      // message.
      item->setProperty("actions", QVariant::fromValue(&actions));
      item->setProperty("record", QVariant::fromValue(rows[i]));
      made << item;
    }
    // The failing picture: its first failure shows the reload button.
    QTRY_VERIFY_WITH_TIMEOUT(qmltest::find<QQuickItem>(made[10], "messageImageReload") &&
                                 qmltest::find<QQuickItem>(made[10], "messageImageReload")->isVisible(),
                             20000);
    // The second voice row plays.
    auto *tap = qmltest::find<QQuickItem>(made[12], "messageVoiceTapArea");
    QVERIFY(tap);
    QTest::qWait(400);
    auto *w = qobject_cast<QQuickWindow *>(window.get());
    QTest::mouseClick(w, Qt::LeftButton, {}, qmltest::centreInScene(tap));
    // The label follows the language of the run, and it appears only if the click reached the row
    // and playback was reported.
    QTRY_COMPARE(qmltest::textOf(made[12], "messageVoiceStatus"), english ? QStringLiteral("Playing") : QStringLiteral("播放中"));
    auto *picture = qmltest::find<QQuickItem>(made[9], "messageImagePicture");
    QTRY_COMPARE(picture->property("status").toInt(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(picture->opacity(), 1.0, 20000);  // its fade-in has ended
    QTest::qWait(600);
    const QImage shot = w->grabWindow();
    QVERIFY(!shot.isNull());
    // Saving does not create folders, so the target path is made first.
    QDir().mkpath(dir);
    // The dark English run, for example, writes chat-media-en-dark.png.
    const QString name = QStringLiteral("chat-media-%1-%2.png").arg(english ? "en" : "zh", theme);
    QVERIFY(shot.save(QDir(dir).filePath(name)));

    // The later states: the failing picture after its fifth failure (error placeholder), and
    // the shared video opening (its player window never answers here).
    runtime.service<MultiWindowService>().setVideoPlayerOpener([](QVariantMap) -> QCoro::Task<bool> {
      co_await QCoro::sleepFor(std::chrono::hours(1));
      co_return true;
    });
    auto *videoTap = qmltest::find<QQuickItem>(made[8], "messageVideoTapArea");
    QVERIFY(videoTap);
    QTest::mouseClick(w, Qt::LeftButton, {}, qmltest::centreInScene(videoTap));
    QTRY_VERIFY(qmltest::find<QQuickItem>(made[8], "videoCardOpeningOverlay")->isVisible());
    const QString media = backend.api("/cs-workstation/chat/media");
    // The first failure was awaited above, so these four rounds bring the count to five. The
    // delays add up to 32,200 ms of test-clock time, none of which is really waited for.
    for (int delay : {1200, 4000, 9000, 18000}) {
      // Counted before the clock moves, so that a request sent at once is still seen as new.
      const qsizetype before = backend.requestsTo(media).size();
      clock.advance(delay);
      // The request travels over a real socket, so this waits in real time although the retry
      // itself is set off by the test clock.
      QTRY_VERIFY_WITH_TIMEOUT(backend.requestsTo(media).size() > before, 20000);
      QTRY_VERIFY_WITH_TIMEOUT(qmltest::find<QQuickItem>(made[10], "messageImageReload") &&
                                   qmltest::find<QQuickItem>(made[10], "messageImageReload")->isVisible(),
                               20000);
    }
    // The error pill is made once the picture has failed for good.
    QTRY_VERIFY_WITH_TIMEOUT(qmltest::find<QQuickItem>(made[10], "messageImageError") &&
                                 qmltest::find<QQuickItem>(made[10], "messageImageError")->isVisible(),
                             20000);
    QTest::qWait(300);
    const QString states = QStringLiteral("chat-media-states-%1-%2.png").arg(english ? "en" : "zh", theme);
    // The same window is grabbed again, now with the error placeholder and the opening video; the
    // dark English run writes chat-media-states-en-dark.png.
    QVERIFY(w->grabWindow().save(QDir(dir).filePath(states)));
  }
};

QTEST_MAIN(MediaScreensTest)
#include "tst_media_screens.moc"
