// The voice panel's pure rules: time and size texts, the meter's arithmetic, the clip
// limits, the recording file's name and path, and the failure texts in both languages.
#include <QTest>

#include "features/chat/composer/voice/voice_rules.h"
#include "test_language.h"

// Pins the text and number results of the voice rules by calling them directly, with no recorder,
// window or file involved. Most checks are table-driven: QTest runs a slot once per row of the
// slot with the same name plus _data, and QFETCH reads the row's columns by name. The rows sit on
// both sides of a boundary where a rule has one, so a changed limit or rounding fails under a
// named row. The failure and label texts are compared first in Chinese, then in English through
// inUiLanguage.
class VoiceRulesTest : public QObject {
  Q_OBJECT

 private slots:
  void durations_data() {
    // A column's type must match what the rows stream in and what QFETCH asks for, hence the
    // qint64 casts on plain numbers below.
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0:00";
    QTest::newRow("just under a second") << qint64(999) << "0:00";
    QTest::newRow("seven seconds") << qint64(7'000) << "0:07";
    // Part seconds are cut off, not rounded: 65,400 ms is 65 whole seconds, so 1:05.
    QTest::newRow("65.4 s") << qint64(65'400) << "1:05";
    QTest::newRow("the limit") << qint64(60'000) << "1:00";
    QTest::newRow("ten minutes, minutes not padded") << qint64(600'000) << "10:00";
    // A negative time is shown as zero, with no minus sign.
    QTest::newRow("negative") << qint64(-5) << "0:00";
  }
  void durations() {
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(voice::formatDuration(ms), text);
  }

  void sizes_data() {
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // A KB is 1024 bytes, rounded to the nearest whole: 38,400 / 1024 = 37.5, which gives 38.
    QTest::newRow("38400") << qint64(38'400) << "38 KB";
    QTest::newRow("empty") << qint64(0) << "0 KB";
    QTest::newRow("under half a KB") << qint64(511) << "0 KB";
    QTest::newRow("half a KB rounds up") << qint64(512) << "1 KB";
    QTest::newRow("1.4 KB") << qint64(1'433) << "1 KB";
    // Large sizes stay in KB: 10,485,760 / 1024 = 10,240.
    QTest::newRow("the send limit") << qint64(10'485'760) << "10240 KB";
  }
  void sizes() {
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(voice::sizeText(bytes), text);
  }

  // The level maps -60..0 dB linearly onto 0..1 and is clamped outside it: (-30 + 60) / 60 = 0.5.
  void meter_data() {
    QTest::addColumn<double>("dbfs");
    QTest::addColumn<double>("level");
    QTest::addColumn<double>("bar");  // the bar of the value entering the meter
    QTest::newRow("silence far below") << -120.0 << 0.0 << 6.4;
    QTest::newRow("-60 dB") << -60.0 << 0.0 << 6.4;
    QTest::newRow("-30 dB") << -30.0 << 0.5 << 19.0;
    // The level 0.05 is kept as it is, yet its bar is as high as that of silence: the floor comes
    // in after levelFromDbfs. The expected bars fit 4 + 30 x value, so 6.4 belongs to a value of
    // 0.08.
    QTest::newRow("-57 dB, under the floor") << -57.0 << 0.05 << 6.4;
    QTest::newRow("full scale") << 0.0 << 1.0 << 34.0;
    QTest::newRow("above full scale") << 6.0 << 1.0 << 34.0;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0.0 << 6.4;
    // NaN compares false with everything, so a plain clamp could let it through to the bar height;
    // it has to come out as silence.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 0.0 << 6.4;
  }
  void meter() {
    QFETCH(double, dbfs);
    QFETCH(double, level);
    QFETCH(double, bar);
    QCOMPARE(voice::levelFromDbfs(dbfs), level);
    QCOMPARE(voice::barHeight(voice::meterValue(voice::levelFromDbfs(dbfs))), bar);
  }

  // Both lower limits are inclusive, 800 ms and 1200 bytes. Each refused row breaks one condition
  // only, so a failure points to the condition at fault.
  void clipLimits_data() {
    QTest::addColumn<bool>("hasPath");
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<bool>("kept");
    QTest::newRow("799 ms") << true << qint64(799) << qint64(38'400) << false;
    QTest::newRow("800 ms") << true << qint64(800) << qint64(38'400) << true;
    QTest::newRow("1199 bytes") << true << qint64(5'000) << qint64(1'199) << false;
    QTest::newRow("1200 bytes") << true << qint64(5'000) << qint64(1'200) << true;
    QTest::newRow("no file") << false << qint64(5'000) << qint64(38'400) << false;
  }
  void clipLimits() {
    QFETCH(bool, hasPath);
    QFETCH(qint64, ms);
    QFETCH(qint64, bytes);
    QFETCH(bool, kept);
    QCOMPARE(voice::keepsClip(hasPath, ms, bytes), kept);
  }

  void recordingFileIsNamedByTheStartTimeInTheFolder() {
    // The 13-digit time does not fit in 32 bits, so a narrowed parameter would change the name.
    QCOMPARE(voice::recordingFileName(1'765'000'000'123), QStringLiteral("voice_1765000000123.aac"));
    const QString path = voice::recordingPath(QStringLiteral("/tmp/work"), 1'765'000'000'123);
    QCOMPARE(path, QStringLiteral("/tmp/work/voice_1765000000123.aac"));
    QVERIFY(!path.contains(QLatin1Char('\\')));
    // A folder given with its separator gets no second one.
    QCOMPARE(voice::recordingPath(QStringLiteral("/tmp/work/"), 5), QStringLiteral("/tmp/work/voice_5.aac"));
  }

  // The raw error is sorted by the words it contains, and one that matches none gets the general
  // retry text.
  void recordingFailures_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    const QString perm = "未获得麦克风权限，请在系统设置中允许录音";
    const QString permEn = "Microphone permission denied. Allow it in system settings.";
    const QString dev = "未检测到可用麦克风，请检查设备连接";
    const QString devEn = "No microphone detected. Check the device connection.";
    const QString other = "录音启动失败，请重试";
    const QString otherEn = "Failed to start recording. Please retry.";
    QTest::newRow("permission") << "Exception: permission missing" << perm << permEn;
    QTest::newRow("denied") << "Access denied by the system" << perm << permEn;
    // Holds words of both groups: the permission words must be tested before the device words.
    QTest::newRow("denied before device") << "device access denied" << perm << permEn;
    QTest::newRow("device") << "No audio input device" << dev << devEn;
    QTest::newRow("microphone") << "microphone busy" << dev << devEn;
    // Matching is case-sensitive, so the capitalised words fall through to the general text.
    QTest::newRow("case counts") << "Permission Device" << other << otherEn;
    QTest::newRow("anything else") << "encoder crashed" << other << otherEn;
    QTest::newRow("empty") << "" << other << otherEn;
  }
  void recordingFailures() {
    QFETCH(QString, error);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    // Expects Chinese without setting a language, so the English call below must not leave its
    // language behind for the next row.
    QCOMPARE(voice::recordingFailureText(error), zh);
    QCOMPARE(inUiLanguage(true, [&] { return voice::recordingFailureText(error); }), en);
  }

  // What remains of the error after the marker is removed and the ends trimmed is shown
  // untranslated; only the fallback differs between the languages.
  void sendFailures_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("zh");
    QTest::addColumn<QString>("en");
    QTest::newRow("the first Exception: goes") << "Exception: 对方暂时无法接收消息 " << "对方暂时无法接收消息"
                                              << "对方暂时无法接收消息";
    QTest::newRow("only the first") << "Exception: Exception: x" << "Exception: x" << "Exception: x";
    // The marker is removed inside the text too, along with its following space, or two spaces
    // would stay before the last word.
    QTest::newRow("in the middle") << "发送媒体消息失败: Exception: 超时" << "发送媒体消息失败: 超时"
                                   << "发送媒体消息失败: 超时";
    QTest::newRow("nothing left") << "Exception:   " << "语音发送失败，请重试" << "Failed to send voice. Please retry.";
    QTest::newRow("empty") << "" << "语音发送失败，请重试" << "Failed to send voice. Please retry.";
  }
  void sendFailures() {
    QFETCH(QString, error);
    QFETCH(QString, zh);
    QFETCH(QString, en);
    QCOMPARE(voice::sendFailureText(error), zh);
    QCOMPARE(inUiLanguage(true, [&] { return voice::sendFailureText(error); }), en);
  }

  // A loop rather than a data table: a failing QCOMPARE returns from the slot, so the stages after
  // it go unchecked in that run.
  void stageLabels() {
    using voice::Stage;
    const QList<std::tuple<Stage, QString, QString, QString>> rows{
        {Stage::idle, "idle", "准备录音", "Ready to record"},
        {Stage::recording, "recording", "录音中", "Recording"},
        {Stage::paused, "paused", "已暂停", "Paused"},
        {Stage::ready, "ready", "录音完成", "Recording ready"},
        {Stage::sending, "sending", "发送中", "Sending"}};
    for (const auto &[stage, name, zh, en] : rows) {
      QCOMPARE(voice::stageName(stage), name);
      QCOMPARE(voice::stageLabel(stage), zh);
      const Stage shown = stage;  // Clang 14 cannot capture a structured binding
      QCOMPARE(inUiLanguage(true, [shown] { return voice::stageLabel(shown); }), en);
    }
  }
};

// Runs on a QCoreApplication, so the rules tested here must not need a GUI application or a
// display.
QTEST_GUILESS_MAIN(VoiceRulesTest)
#include "tst_voice_rules.moc"
