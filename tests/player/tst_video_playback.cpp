// The player window's real video player (Qt Multimedia, from the voice module) plays the
// stand-in's demo video over HTTP into a video sink, on a machine without a sound server: it
// reads the file (its index by byte ranges), reports its length, plays and moves without
// reporting any error on the way, and its frames are the video's picture (not black).
#include <QImage>
#include <QTest>
#include <QVideoFrame>
#include <QVideoSink>

#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "features/player/video_player.h"
#include "test_clock.h"

class VideoPlaybackTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    // No sound server answers, wherever the test runs.
    qputenv("PULSE_SERVER", "unix:/nonexistent/ravovod-test-pulse");
  }

  void theDemoVideoPlaysWithoutASoundServer() {
    devbackend::DemoOptions options;
    options.agentPassword = QStringLiteral("pw");
    devbackend::DemoData demo(options);
    devbackend::Server server;
    server.installDemoRoutes(demo);
    QVERIFY(server.listen());
    TestClock clock;
    WindowRuntime rt{AppWindowScope::primary(), &clock};
    std::unique_ptr<VideoPlayer> player = rt.service<VideoPlayback>().createPlayer();
    QVERIFY(player);
    QVideoSink sink;
    QImage frame;
    connect(&sink, &QVideoSink::videoFrameChanged, this, [&frame](const QVideoFrame &f) {
      if (f.isValid()) frame = f.toImage();
    });
    player->setVideoOutput(&sink);
    // Every error the player reports on the way (the stage shows the first one).
    QStringList errors;
    connect(player.get(), &VideoPlayer::changed, this, [&] {
      const QString error = player->state().error;
      if (!error.isEmpty() && !errors.contains(error)) errors << error;
    });
    player->open(QUrl(server.origin().toString() + QStringLiteral("/demo-assets/videos/v1.avi")));
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(!player->state().error.isEmpty() ||
                                 (player->state().initialised && player->state().positionMs > 0),
                             20'000);
    QCOMPARE(errors, QStringList());
    QVERIFY(player->state().playing);
    QVERIFY(player->state().durationMs > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!frame.isNull(), 20'000);
    // The demo's gradient: far from black in the frame's middle.
    const QColor middle = frame.pixelColor(frame.width() / 2, frame.height() / 2);
    QVERIFY2(middle.red() + middle.green() + middle.blue() > 120, qPrintable(middle.name()));
  }
};

QTEST_MAIN(VideoPlaybackTest)
#include "tst_video_playback.moc"
