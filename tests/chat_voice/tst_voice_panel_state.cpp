// The voice panel's state with the scripted recorder on the test clock: the stages and their
// failures, the 800 ms / 1200 byte rule, the 60 s limit (paused time not counted), the level
// meter, sending with its size limits, a failed send keeping the clip, and the recording
// file removed whenever the clip is dropped.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "core/utils/app_exception.h"
#include "core/window/window_runtime.h"
#include "features/chat/composer/voice/voice_composer_panel_state.h"
#include "features/chat/composer/voice/voice_recorder.h"
#include "test_clock.h"
#include "test_language.h"

namespace {

// One completed send. A send that fails leaves no entry, because the sender throws before it
// appends.
struct Sent {
  QByteArray bytes;
  QString fileName;
  int durationMs = 0;
};

// One scenario's world: the panel state on a test clock, a scripted recorder and a temporary
// folder. The member order matters: rt is built with the address of clock, and st, which is given
// a pointer to rt, is declared later so that it is destroyed before rt, dir and clock.
struct Panel {
  TestClock clock;
  WindowRuntime rt{AppWindowScope::primary(), &clock};
  QTemporaryDir dir;
  // Shared with the recorders the factory makes, so a test can change the behaviour before a
  // recorder exists or in the middle of a recording.
  std::shared_ptr<FakeVoiceRecorder::Script> script = std::make_shared<FakeVoiceRecorder::Script>();
  // Does not own the recorder. It turns null when the recorder is destroyed, which is how a test
  // can see the release.
  QPointer<FakeVoiceRecorder> fake;
  std::unique_ptr<VoiceComposerPanelState> st;
  QList<Sent> sent;
  QString failWith;    // the next sends fail with this text
  int sendDelayMs = 0;  // a send takes this long on the clock
  QString changes;     // "+" for each recordingChanged(true), "-" for false
  int closes = 0;

  // The recording service gets its folder and factory before the panel state exists, so what the
  // panel asks of it already comes from the test.
  Panel() {
    auto &recording = rt.service<VoiceRecording>();
    recording.setTempFolder(dir.path());
    // The pointer is noted before ownership leaves with the return, so fake refers to the recorder
    // made last.
    recording.setRecorderFactory([this] {
      auto f = std::make_unique<FakeVoiceRecorder>(script);
      fake = f.get();
      return f;
    });
    st = std::make_unique<VoiceComposerPanelState>();
    st->setRuntime(&rt);
    // The arguments are taken by value because the coroutine may be suspended on the clock;
    // references could dangle by the time the clip is appended.
    st->setSender([this](QByteArray bytes, QString fileName, int durationMs) -> QCoro::Task<void> {
      if (sendDelayMs > 0) co_await clock.sleep(sendDelayMs);
      // Read after the delay, so a send with both set stays in progress first and fails only once
      // the clock has moved.
      if (!failWith.isEmpty()) throw AppException(failWith);
      sent.append({bytes, fileName, durationMs});
    });
    // A string keeps the order as well as the count: recording, finishing and then redoing gives
    // "+--".
    QObject::connect(st.get(), &VoiceComposerPanelState::recordingChanged,
                     [this](bool on) { changes += on ? QLatin1Char('+') : QLatin1Char('-'); });
    QObject::connect(st.get(), &VoiceComposerPanelState::closeRequested, [this] { ++closes; });
  }

  // Lets queued work run without moving the test clock. Several rounds are made because handling
  // one event can post another.
  void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  }
  // Runs one step of a scenario: start, pause (toggles), finish, redo, cancel, send,
  // or +N (N ms pass).
  void step(const QString &s) {
    // The sign is cut off and the rest is milliseconds: "+500" advances the clock by 500. Redo and
    // cancel below share one call; cancel passes true, the form that asks the panel to close.
    if (s.startsWith(QLatin1Char('+'))) clock.advance(s.mid(1).toLongLong());
    else if (s == QLatin1String("start")) st->startRecording();
    else if (s == QLatin1String("pause")) st->togglePause();
    else if (s == QLatin1String("finish")) st->finishRecording();
    else if (s == QLatin1String("redo")) st->discardRecording(false);
    else if (s == QLatin1String("cancel")) st->discardRecording(true);
    else if (s == QLatin1String("send")) st->sendRecording();
    else qFatal("unknown step");
    // Lets the queued parts of a start, finish or send run before the next step or check looks at
    // the state.
    settle();
  }
  // Empty parts are skipped, so a trailing space in a scenario adds no unknown step.
  void steps(const QString &all) {
    for (const QString &s : all.split(QLatin1Char(' '), Qt::SkipEmptyParts)) step(s);
  }
  // Reads the folder anew on each call, so the count shows what is really on disk and not what the
  // panel believes.
  QStringList recordings() const {
    return QDir(dir.path()).entryList({QStringLiteral("voice_*")}, QDir::Files);
  }
  // A recording of `ms` that reaches the ready stage.
  void recordReady(qint64 ms = 2'000) {
    // The length has to be at least 800 ms and stay under the 60 s limit, or finish will not be
    // what leads to the ready stage. A failed check here ends only this helper; the calling test
    // goes on and is still reported as failed.
    steps(QStringLiteral("start +%1 finish").arg(ms));
    QCOMPARE(st->stage(), QStringLiteral("ready"));
  }
};

}  // namespace

class VoicePanelStateTest : public QObject {
  Q_OBJECT

 private slots:
  void stages_data() {
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("script");  // key=value changes to the recorder's script
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("error");
    QTest::addColumn<int>("duration");  // -1: not checked
    QTest::addColumn<int>("files");     // recordings left in the folder
    QTest::addColumn<QString>("changes");

    const QString tooShort = "录音太短，请至少录制 1 秒";
    QTest::newRow("recording") << "start +500" << "" << "recording" << "" << -1 << 1 << "+";
    QTest::newRow("paused") << "start +500 pause +5000" << "" << "paused" << "" << -1 << 1 << "+";
    QTest::newRow("finished: ready") << "start +2000 finish" << "" << "ready" << "" << 2000 << 1 << "+-";
    // 2000 ms before the pause plus 1000 ms after it make 3000; the 5000 ms between them are left
    // out.
    QTest::newRow("paused time is not counted") << "start +2000 pause +5000 pause +1000 finish" << "" << "ready" << ""
                                                << 3000 << 1 << "+-";
    QTest::newRow("finished while paused") << "start +1500 pause +9000 finish" << "" << "ready" << "" << 1500 << 1
                                           << "+-";
    QTest::newRow("700 ms is too short") << "start +700 finish" << "" << "idle" << tooShort << 0 << 0 << "+-";
    // One byte under the limit. 3000 ms is long enough, so this shows that length alone does not
    // save a clip.
    QTest::newRow("a small file is too short") << "start +3000 finish" << "bytes=1199" << "idle" << tooShort << 0 << 0
                                               << "+-";
    QTest::newRow("no file is too short") << "start +3000 finish" << "bytes=-1" << "idle" << tooShort << 0 << 0
                                          << "+-";
    // The clip is still ready without a path from the recorder, and stages() then compares
    // filePath() with the one file in the folder.
    QTest::newRow("stop answers no path: the panel's own") << "start +3000 finish" << "answersPath=0" << "ready" << ""
                                                           << 3000 << 1 << "+-";
    // The recording never begins, so recordingChanged is not emitted, not even with false.
    QTest::newRow("permission refused") << "start" << "permission=0" << "idle"
                                        << "未获得麦克风权限，请在系统设置中允许录音" << -1 << 0 << "";
    QTest::newRow("no microphone") << "start" << "device=0" << "idle" << "未检测到可用麦克风，请连接设备后重试" << -1
                                   << 0 << "";
    // The error text decides the line shown: "Audio device busy" here and "device lost" at the
    // stop give the microphone line, while "encoder missing" gives the general one.
    QTest::newRow("start fails on the device") << "start" << "startError=Audio device busy" << "idle"
                                               << "未检测到可用麦克风，请检查设备连接" << -1 << 0 << "";
    QTest::newRow("start fails otherwise") << "start" << "startError=encoder missing" << "idle" << "录音启动失败，请重试"
                                           << -1 << 0 << "";
    // The panel counts as paused even though the recorder refused, and no error line appears.
    QTest::newRow("a failing pause is ignored") << "start +1000 pause" << "pauseError=boom" << "paused" << "" << -1
                                                << 1 << "+";
    // Unlike a failing pause, this one is reported. There is no "-", since the recording has not
    // ended and the clip is kept.
    QTest::newRow("a failing resume stays paused") << "start +1000 pause pause" << "resumeError=boom" << "paused"
                                                   << "录音启动失败，请重试" << -1 << 1 << "+";
    QTest::newRow("a failing stop drops the clip") << "start +3000 finish" << "stopError=device lost" << "idle"
                                                   << "未检测到可用麦克风，请检查设备连接" << 0 << 0 << "+-";
    // Finishing gives the first "-" and redo a second one, although nothing is being recorded any
    // more. Redo straight from recording gives just one.
    QTest::newRow("redo") << "start +3000 finish redo" << "" << "idle" << "" << 0 << 0 << "+--";
    QTest::newRow("redo while recording") << "start +3000 redo" << "" << "idle" << "" << 0 << 0 << "+-";
    QTest::newRow("a second start while recording does nothing") << "start +300 start +300" << "" << "recording" << ""
                                                                 << -1 << 1 << "+";
    // Only the successful start adds to the changes. The failed one before it is made in stages(),
    // and the second start in the steps is ignored because a recording is running.
    QTest::newRow("a start after a refusal clears the error") << "start +1 start" << "startError=" << "recording"
                                                              << "" << -1 << 1 << "+";
  }
  void stages() {
    QFETCH(QString, steps);
    QFETCH(QString, script);
    QFETCH(QString, stage);
    QFETCH(QString, error);
    QFETCH(int, duration);
    QFETCH(int, files);
    QFETCH(QString, changes);
    Panel p;
    if (!script.isEmpty()) {
      // Splits at the first "=": "startError=Audio device busy" gives the key startError and the
      // value "Audio device busy".
      const QString key = script.section('=', 0, 0), value = script.section('=', 1);
      if (key == "permission") p.script->permission = value == "1";
      else if (key == "device") p.script->hasDevice = value == "1";
      else if (key == "startError") p.script->startError = value;
      else if (key == "pauseError") p.script->pauseError = value;
      else if (key == "resumeError") p.script->resumeError = value;
      else if (key == "stopError") p.script->stopError = value;
      else if (key == "bytes") p.script->bytes = value.toLongLong();
      else if (key == "answersPath") p.script->answersPath = value == "1";
    }
    // Compares the text of the tag; currentDataTag() returns a char pointer, and two of those
    // compared directly would compare addresses.
    if (QTest::currentDataTag() == QLatin1String("a start after a refusal clears the error")) {
      // The first start fails; the second, with a working recorder, clears the line.
      p.script->startError = QStringLiteral("encoder missing");
      p.step(QStringLiteral("start"));
      QCOMPARE(p.st->error(), QStringLiteral("录音启动失败，请重试"));
      p.script->startError.clear();
    }
    p.steps(steps);
    QCOMPARE(p.st->stage(), stage);
    QCOMPARE(p.st->error(), error);
    if (duration >= 0) QCOMPARE(p.st->durationMs(), duration);
    QCOMPARE(p.recordings().size(), files);
    QCOMPARE(p.changes, changes);
    // Holds for the failing rows too: a refused start or a failed stop must not leave the panel
    // marked as busy.
    QVERIFY(!p.st->starting());
    QVERIFY(!p.st->finishing());
    // The tick runs only while recording.
    QCOMPARE(p.st->tickRunning(), stage == QLatin1String("recording"));
    QCOMPARE(p.st->timeText(), stage == "idle" ? QStringLiteral("0:00") : voice::formatDuration(p.st->elapsedMs()));
    if (stage == QLatin1String("ready")) {
      // value(0) gives an empty string for an empty list, so a lost file shows up as a failed
      // comparison and not as a crash.
      QCOMPARE(p.st->filePath(), QDir(p.dir.path()).filePath(p.recordings().value(0)));
      QCOMPARE(p.st->footerText(), QStringLiteral("38 KB"));
    } else {
      QCOMPARE(p.st->footerText(), QStringLiteral("自动转码 · 最长60秒"));
    }
  }

  void theRecordingFileIsInTheTemporaryFolderNamedByItsStart() {
    Panel p;
    // Read before the start; the step itself does not move the clock, so this is the time the name
    // must carry.
    const qint64 startedAt = p.clock.nowMs();
    p.step(QStringLiteral("start"));
    QVERIFY(p.fake);
    const QString expected = QDir(p.dir.path()).filePath(QStringLiteral("voice_%1.aac").arg(startedAt));
    QCOMPARE(p.fake->calls.value(0), QStringLiteral("start ") + expected);
    QCOMPARE(p.st->filePath(), expected);
    // The path given to the recorder uses forward slashes on Windows as well. The check covers the
    // panel's path too, since it was just found equal to this one.
    QVERIFY(!expected.contains(QLatin1Char('\\')));
  }

  void theLimitBetween799And800Ms_data() {
    QTest::addColumn<int>("ms");
    QTest::addColumn<QString>("stage");
    QTest::newRow("799") << 799 << "idle";
    QTest::newRow("800") << 800 << "ready";
  }
  void theLimitBetween799And800Ms() {
    QFETCH(int, ms);
    QFETCH(QString, stage);
    Panel p;
    // Split by a pause so the two parts add up.
    p.steps(QStringLiteral("start +%1 pause +3000 pause +%2 finish").arg(ms - 100).arg(100));
    QCOMPARE(p.st->stage(), stage);
    QCOMPARE(p.st->error().isEmpty(), stage == QLatin1String("ready"));
    QCOMPARE(p.recordings().size(), stage == QLatin1String("ready") ? 1 : 0);
    if (stage == QLatin1String("ready")) QCOMPARE(p.st->durationMs(), ms);
  }

  void sixtySecondsFinishByThemselves() {
    Panel p;
    // 20000 + 39000 = 59000 ms are recorded, and the 30000 ms pause would already have passed the
    // limit if it counted. The text reads 0:58 because it shows the time as of the last tick, a
    // little earlier.
    p.steps(QStringLiteral("start +20000 pause +30000 pause +39000"));
    QCOMPARE(p.st->stage(), QStringLiteral("recording"));
    QCOMPARE(p.st->timeText(), QStringLiteral("0:58"));
    // Would bring the recording to 61000 ms, so the duration check below also proves that it
    // stopped at the limit and not at the end of this advance.
    p.clock.advance(2'000);
    p.settle();
    QCOMPARE(p.st->stage(), QStringLiteral("ready"));
    // The first tick at or after 60000 ms of recording.
    QVERIFY2(p.st->durationMs() >= 60'000 && p.st->durationMs() < 60'000 + voice::kTickMs,
             qPrintable(QString::number(p.st->durationMs())));
    QCOMPARE(p.changes, QStringLiteral("+-"));
    QCOMPARE(p.fake->calls.filter(QStringLiteral("stop")).size(), 1);
    // The finish button after that does nothing more.
    p.step(QStringLiteral("finish"));
    QCOMPARE(p.fake->calls.filter(QStringLiteral("stop")).size(), 1);
  }

  void theMeterTakesASampleEachTick() {
    Panel p;
    QCOMPARE(p.st->levels(), QList<qreal>(20, 0.08));
    // The two readings used here fit (dBFS + 60) / 60: -30 gives 0.5 and 0 gives 1.0.
    p.script->levelDbfs = -30;
    p.step(QStringLiteral("start"));
    p.clock.advance(voice::kTickMs);
    QList<qreal> levels = p.st->levels();
    QCOMPARE(levels.size(), 20);
    QCOMPARE(levels.last(), 0.5);
    QCOMPARE(levels.first(), 0.08);
    // The next sample enters on the right, the oldest leaves on the left.
    p.script->levelDbfs = 0;
    p.clock.advance(voice::kTickMs);
    levels = p.st->levels();
    QCOMPARE(levels.size(), 20);
    QCOMPARE(levels.at(18), 0.5);
    QCOMPARE(levels.at(19), 1.0);
    // A failing reading changes nothing; paused takes no samples.
    p.script->levelError = QStringLiteral("no reading");
    p.clock.advance(voice::kTickMs);
    QCOMPARE(p.st->levels(), levels);
    // Cleared before the pause; otherwise the failing readings alone would keep the bars still and
    // the paused check would prove nothing.
    p.script->levelError.clear();
    p.step(QStringLiteral("pause"));
    p.clock.advance(10 * voice::kTickMs);
    QCOMPARE(p.st->levels(), levels);
    // Redo: 20 bars at the floor again.
    p.step(QStringLiteral("redo"));
    QCOMPARE(p.st->levels(), QList<qreal>(20, 0.08));
  }

  void sendingHandsOverTheClipAndClosesThePanel() {
    Panel p;
    p.recordReady(2'345);
    // Kept now because the panel's own path is empty after a successful send.
    const QString path = p.st->filePath();
    p.sendDelayMs = 500;
    // Moves the clock away from the recording's start, so the name made for sending differs from
    // the name of the file on disk.
    p.clock.advance(1'000);
    // Taken before the 500 ms delay: the sent name carries the time the send began, not the time
    // it completed.
    const qint64 sentAt = p.clock.nowMs();
    p.step(QStringLiteral("send"));
    QCOMPARE(p.st->stage(), QStringLiteral("sending"));
    QCOMPARE(p.st->stageLabel(), QStringLiteral("发送中"));
    p.clock.advance(500);
    p.settle();
    QCOMPARE(p.sent.size(), 1);
    QCOMPARE(p.sent.at(0).bytes.size(), 38'400);
    QCOMPARE(p.sent.at(0).durationMs, 2'345);
    QCOMPARE(p.sent.at(0).fileName, QStringLiteral("voice_%1.aac").arg(sentAt));
    QCOMPARE(p.closes, 1);
    QVERIFY(!QFile::exists(path));
    QVERIFY(p.st->filePath().isEmpty());
  }

  void aFailedSendKeepsTheClipForAnotherTry() {
    Panel p;
    p.recordReady();
    const QString path = p.st->filePath();
    p.failWith = QStringLiteral("对方暂时无法接收消息");
    p.step(QStringLiteral("send"));
    QCOMPARE(p.st->stage(), QStringLiteral("ready"));
    QCOMPARE(p.st->error(), QStringLiteral("对方暂时无法接收消息"));  // without "Exception: "
    QVERIFY(QFile::exists(path));
    QCOMPARE(p.closes, 0);
    // Send again: the same bytes under a new name.
    p.failWith.clear();
    // Gives the second try a time of its own. No send delay is set, so nowMs() read after the step
    // is still the time of the send.
    p.clock.advance(7);
    p.step(QStringLiteral("send"));
    QCOMPARE(p.sent.size(), 1);
    QCOMPARE(p.sent.at(0).bytes.size(), 38'400);
    QCOMPARE(p.sent.at(0).fileName, QStringLiteral("voice_%1.aac").arg(p.clock.nowMs()));
    QCOMPARE(p.closes, 1);
    QVERIFY(!QFile::exists(path));
  }

  // A redo normally ends with an empty error line, but the text of a failed send outlives the clip
  // it was about.
  void redoAfterAFailedSendKeepsTheErrorLine() {
    Panel p;
    p.recordReady();
    p.failWith = QStringLiteral("网络超时");  // its text form is "Exception: 网络超时"
    p.step(QStringLiteral("send"));
    QCOMPARE(p.st->error(), QStringLiteral("网络超时"));
    p.step(QStringLiteral("redo"));
    QCOMPARE(p.st->stage(), QStringLiteral("idle"));
    QCOMPARE(p.st->error(), QStringLiteral("网络超时"));
    QVERIFY(p.recordings().isEmpty());
    // The next start clears it.
    p.step(QStringLiteral("start"));
    QCOMPARE(p.st->error(), QString());
  }

  void withoutAWorkspaceSendingIsUnavailable() {
    Panel p;
    // An empty function stands for a chat that cannot send. The clip is kept, so the refusal can
    // be repeated below in English.
    p.st->setSender({});
    p.recordReady();
    p.step(QStringLiteral("send"));
    QCOMPARE(p.st->stage(), QStringLiteral("ready"));
    QCOMPARE(p.st->error(), QStringLiteral("当前会话不支持录音发送"));
    const UiLanguage english(true);
    p.step(QStringLiteral("send"));
    QCOMPARE(p.st->error(), QStringLiteral("Voice sending is unavailable"));
  }

  void theFileIsCheckedBeforeSending_data() {
    QTest::addColumn<qint64>("size");  // -1: the file is gone
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("sent");
    // 10 * 1024 * 1024 = 10485760, and the limit is inclusive. A clip that is too large is kept,
    // while an empty or missing file takes the panel back to idle.
    QTest::newRow("exactly 10 MiB is sent") << qint64(10'485'760) << "sending" << "" << true;
    QTest::newRow("one byte more stays ready") << qint64(10'485'761) << "ready" << "录音文件过大，请缩短后重试" << false;
    QTest::newRow("empty") << qint64(0) << "idle" << "录音文件为空，请重新录制" << false;
    QTest::newRow("gone") << qint64(-1) << "idle" << "录音文件已失效，请重新录制" << false;
  }
  void theFileIsCheckedBeforeSending() {
    QFETCH(qint64, size);
    QFETCH(QString, stage);
    QFETCH(QString, error);
    QFETCH(bool, sent);
    Panel p;
    p.recordReady();
    const QString path = p.st->filePath();
    // The file is changed after the panel has become ready, so the panel has to look at it again
    // when sending and cannot rely on what it saw at the finish.
    if (size < 0) {
      QVERIFY(QFile::remove(path));
    } else {
      // The block closes the file before the send, so the new size is on disk when the panel reads
      // it.
      QFile f(path);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      QVERIFY(f.resize(size));
    }
    p.sendDelayMs = 1'000;  // to see the stage while it sends
    p.step(QStringLiteral("send"));
    QCOMPARE(p.st->stage(), stage);
    QCOMPARE(p.st->error(), error);
    p.clock.advance(1'000);
    p.settle();
    QCOMPARE(p.sent.size(), sent ? 1 : 0);
    if (sent) QCOMPARE(p.sent.at(0).bytes.size(), size);
    // Only a clip that stays ready keeps its file.
    QCOMPARE(QFile::exists(path), stage == QLatin1String("ready"));
  }

  void endingThePanelDropsTheClip_data() {
    QTest::addColumn<QString>("steps");
    QTest::newRow("recording") << "start +2000";
    QTest::newRow("paused") << "start +2000 pause";
    QTest::newRow("ready") << "start +2000 finish";
  }
  void endingThePanelDropsTheClip() {
    QFETCH(QString, steps);
    Panel p;
    p.steps(steps);
    QCOMPARE(p.recordings().size(), 1);
    QPointer<FakeVoiceRecorder> fake = p.fake;
    p.st.reset();
    // Checked before any events are processed: the file has to be gone by the time the destructor
    // returns.
    QVERIFY(p.recordings().isEmpty());
    // A deferred delete waits for an event loop, and none is running here, so it is delivered by
    // hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!fake);  // released
  }

  void cancelDropsTheClipAndAsksToClose() {
    Panel p;
    p.steps(QStringLiteral("start +2000"));
    p.step(QStringLiteral("cancel"));
    QVERIFY(p.recordings().isEmpty());
    QCOMPARE(p.closes, 1);
    QCOMPARE(p.changes, QStringLiteral("+-"));
    // The recorder is told to cancel, as the clip is not wanted.
    QVERIFY(p.fake->calls.contains(QStringLiteral("cancel")));
    QVERIFY(!p.st->tickRunning());
  }

  void englishTexts() {
    Panel p;
    // Set after the panel was built, so the texts must be chosen when they are read and not at
    // construction.
    const UiLanguage english(true);
    QCOMPARE(p.st->stageLabel(), QStringLiteral("Ready to record"));
    QCOMPARE(p.st->footerText(), QStringLiteral("Auto-convert · up to 60s"));
    p.steps(QStringLiteral("start +700 finish"));
    QCOMPARE(p.st->error(), QStringLiteral("Too short. Record at least 1 second."));
    p.script->permission = false;
    p.step(QStringLiteral("start"));
    QCOMPARE(p.st->error(), QStringLiteral("Microphone permission denied. Allow it in system settings."));
    p.script->permission = true;
    // Runs 5400 ms past the limit with no finish step.
    p.steps(QStringLiteral("start +65400 "));
    // The 60 s limit finished it; the ready stage shows the time and the size.
    QCOMPARE(p.st->stageLabel(), QStringLiteral("Recording ready"));
    QCOMPARE(p.st->timeText(), QStringLiteral("1:00"));
    QCOMPARE(p.st->footerText(), QStringLiteral("38 KB"));
  }
};

// Needs no GUI, but an application object must exist for the event processing in settle().
QTEST_GUILESS_MAIN(VoicePanelStateTest)
#include "tst_voice_panel_state.moc"
