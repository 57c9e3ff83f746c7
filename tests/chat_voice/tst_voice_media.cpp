// The real voice player and recorder come from a module loaded on first use: nothing of Qt
// Multimedia is mapped until a voice message is played or recorded, the module is found
// beside the application library, and a missing module fails the way a broken player or
// recorder does (the row's failure, the panel's "could not start" text), never a crash.
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/utils/app_exception.h"
#include "core/window/window_runtime.h"
#include "features/chat/voice_media/voice_media_loader.h"
#include "features/chat/composer/voice/voice_composer_panel_state.h"
#include "features/chat/composer/voice/voice_recorder.h"
#include "features/chat/message_rows/voice_playback.h"
#include "test_clock.h"

namespace {

bool multimediaMapped() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return false;
  return maps.readAll().contains("libQt6Multimedia");
}

}  // namespace

class VoiceMediaTest : public QObject {
  Q_OBJECT

 private slots:
  // Runs first: before it nothing in this process has asked for voice.
  void multimediaLoadedOnFirstUse() {
#ifdef Q_OS_LINUX
    QVERIFY2(!multimediaMapped(), "Qt Multimedia is mapped before any voice was used");
#endif
    // Loading only: making a real player or recorder needs a working media backend, which
    // a headless test machine may lack.
    QCOMPARE(voice_media::ensureLoaded(), QString());
    QVERIFY(QFile::exists(voice_media::modulePath()));
#ifdef Q_OS_LINUX
    QVERIFY(multimediaMapped());
#endif
  }

  void missingModule() {
    voice_media::setModulePathForTesting(QStringLiteral("/nonexistent/libravovod_voice_media.so"));
    TestClock clock;
    WindowRuntime rt{AppWindowScope::primary(), &clock};

    // A voice row gets a player whose start fails, as for a source it cannot open.
    std::unique_ptr<VoicePlayer> player = QCoro::waitFor(rt.service<VoicePlayback>().createPlayer());
    QVERIFY(player);
    QSignalSpy failed(player.get(), &VoicePlayer::failed);
    player->play(QUrl::fromLocalFile(QStringLiteral("/tmp/none.m4a")));
    QTRY_COMPARE_WITH_TIMEOUT(failed.size(), 1, 20'000);
    QVERIFY(failed.at(0).at(0).toString().contains(QLatin1String("Voice module not loaded")));

    QVERIFY_THROWS_EXCEPTION(AppException, rt.service<VoiceRecording>().createRecorder());

    // The panel shows its general failure text and stays usable.
    QTemporaryDir dir;
    rt.service<VoiceRecording>().setTempFolder(dir.path());
    VoiceComposerPanelState panel;
    panel.setRuntime(&rt);
    panel.startRecording();
    QTRY_VERIFY_WITH_TIMEOUT(!panel.error().isEmpty(), 20'000);
    QCOMPARE(panel.error(), QStringLiteral("录音启动失败，请重试"));
    QCOMPARE(panel.stage(), QStringLiteral("idle"));

    voice_media::setModulePathForTesting({});
    QCOMPARE(voice_media::ensureLoaded(), QString());
  }

  // The media back end is asked once, in a process of its own, before the first player is
  // made: a check that ends abnormally, fails or hangs (ended at its limit) means no real
  // player is made, and every start fails with the reason.
  void playbackCheck_data() {
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("problem");
    QTest::newRow("makes a player") << "exit 0" << "";
    QTest::newRow("ends abnormally") << "kill -SEGV $$" << "the check ended abnormally";
    QTest::newRow("no player") << "exit 3" << "exit code 3";
    QTest::newRow("hangs") << "exec sleep 30" << "did not answer within 300 ms";
  }
  void playbackCheck() {
    QFETCH(QString, script);
    QFETCH(QString, problem);
    voice_media::setProbeForTesting(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script},
                                    std::chrono::milliseconds(300));
    const QString answer = QCoro::waitFor(voice_media::playbackProblem());
    QVERIFY2(problem.isEmpty() ? answer.isEmpty() : answer.contains(problem), qPrintable(answer));
    // Asked once: later callers get the same outcome without a second run.
    voice_media::setModulePathForTesting(QStringLiteral("/nonexistent/libravovod_voice_media.so"));
    QCOMPARE(QCoro::waitFor(voice_media::playbackProblem()), answer);

    if (!problem.isEmpty()) {
      auto viaCoroutine = []() -> QCoro::Task<QString> { co_return co_await voice_media::playbackProblem(); };
      QCOMPARE(QCoro::waitFor(viaCoroutine()), answer);
      TestClock clock;
      WindowRuntime rt{AppWindowScope::primary(), &clock};
      VoicePlayback &playback = rt.service<VoicePlayback>();
      std::unique_ptr<VoicePlayer> player = QCoro::waitFor(playback.createPlayer());
      QVERIFY(playback.playbackUnavailable());
      QSignalSpy failed(player.get(), &VoicePlayer::failed);
      player->play(QUrl::fromLocalFile(QStringLiteral("/tmp/none.m4a")));
      QTRY_COMPARE(failed.size(), 1);
      QCOMPARE(failed.at(0).at(0).toString(), answer);
    }
    voice_media::setModulePathForTesting({});
    voice_media::setProbeForTesting({}, {}, voice_media::kProbeLimit);
  }

  // Two starts while the check runs share one run.
  void oneCheckForConcurrentCallers() {
    QTemporaryDir dir;
    const QString counter = dir.filePath(QStringLiteral("runs"));
    voice_media::setProbeForTesting(QStringLiteral("/bin/sh"),
                                    {QStringLiteral("-c"), QStringLiteral("echo x >> '%1'; sleep 0.2").arg(counter)},
                                    std::chrono::milliseconds(5000));
    auto first = voice_media::playbackProblem();
    auto second = voice_media::playbackProblem();
    QCOMPARE(QCoro::waitFor(std::move(first)), QString());
    QCOMPARE(QCoro::waitFor(std::move(second)), QString());
    QFile runs(counter);
    QVERIFY(runs.open(QIODevice::ReadOnly));
    QCOMPARE(runs.readAll().count('x'), 1);
    voice_media::setProbeForTesting({}, {}, voice_media::kProbeLimit);
  }
};

QTEST_MAIN(VoiceMediaTest)
#include "tst_voice_media.moc"
