/*
 * Maps stages, durations, sizes, input levels and failure texts to what the voice panel shows, and
 * limits numbers to their range instead of rejecting them. Stage names are fixed identifiers,
 * while labels and messages go through Qt's translation lookup. Nothing here keeps state, so the
 * functions can be called in any order.
 */
#include "voice_rules.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cmath>

namespace voice {

namespace {
// Gives the free functions below a static tr() with the context "Voice"; translations are found
// under that name, so it has to match the translation files.
struct Text {
  Q_DECLARE_TR_FUNCTIONS(Voice)
};
}  // namespace

QString stageName(Stage stage) {
  switch (stage) {
    case Stage::idle: return QStringLiteral("idle");
    case Stage::recording: return QStringLiteral("recording");
    case Stage::paused: return QStringLiteral("paused");
    case Stage::ready: return QStringLiteral("ready");
    case Stage::sending: return QStringLiteral("sending");
  }
  return QStringLiteral("idle");
}

QString stageLabel(Stage stage) {
  switch (stage) {
    case Stage::idle: return Text::tr("准备录音");
    case Stage::recording: return Text::tr("录音中");
    case Stage::paused: return Text::tr("已暂停");
    case Stage::ready: return Text::tr("录音完成");
    case Stage::sending: return Text::tr("发送中");
  }
  return {};
}

QString formatDuration(qint64 ms) {
  // Fractions are cut, not rounded: 65,900 ms gives 65 s and reads 1:05.
  const qint64 seconds = std::max<qint64>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString sizeText(qint64 bytes) {
  return QString::number(std::llround(double(std::max<qint64>(0, bytes)) / 1024.0)) + QStringLiteral(" KB");
}

double levelFromDbfs(double dbfs) {
  // NaN has to be caught first, because clamping does not remove it. A reading of -24 dBFS gives
  // 36 / 60 = 0.6.
  if (std::isnan(dbfs)) return 0;
  return std::clamp((std::clamp(dbfs, -60.0, 0.0) + 60.0) / 60.0, 0.0, 1.0);
}

double meterValue(double level) { return std::isnan(level) ? kLevelFloor : std::max(level, kLevelFloor); }

double barHeight(double value) {
  // The floor of 0.08 keeps a silent bar at 6.4 px; 0.6 gives 22 px and the maximum is 34 px.
  const double v = std::isnan(value) ? kLevelFloor : std::clamp(value, kLevelFloor, 1.0);
  return 4 + 30 * v;
}

QString recordingFileName(qint64 epochMs) {
  return QStringLiteral("voice_") + QString::number(epochMs) + QStringLiteral(".aac");
}

QString recordingPath(const QString &folder, qint64 epochMs) {
  return QDir(folder).filePath(recordingFileName(epochMs));
}

bool keepsClip(bool hasPath, qint64 elapsedMs, qint64 bytes) {
  return hasPath && elapsedMs >= kMinRecordingMs && bytes >= kMinRecordingBytes;
}

QString recordingFailureText(const QString &error) {
  // Permission is tested first, so a text naming both "permission" and "microphone" gets the
  // permission message. The matches are case-sensitive.
  if (error.contains(QLatin1String("permission")) || error.contains(QLatin1String("denied")))
    return permissionDeniedText();
  if (error.contains(QLatin1String("device")) || error.contains(QLatin1String("microphone")))
    return Text::tr("未检测到可用麦克风，请检查设备连接");
  return Text::tr("录音启动失败，请重试");
}

QString sendFailureText(const QString &error) {
  QString text = error;
  const qsizetype at = text.indexOf(QLatin1String("Exception: "));
  // 11 is the length of "Exception: ".
  if (at >= 0) text.remove(at, 11);
  text = text.trimmed();
  return text.isEmpty() ? Text::tr("语音发送失败，请重试") : text;
}

QString permissionDeniedText() {
  return Text::tr("未获得麦克风权限，请在系统设置中允许录音");
}
QString noMicrophoneText() {
  return Text::tr("未检测到可用麦克风，请连接设备后重试");
}
QString tooShortText() {
  return Text::tr("录音太短，请至少录制 1 秒");
}
QString expiredText() {
  return Text::tr("录音文件已失效，请重新录制");
}
QString emptyRecordingText() {
  return Text::tr("录音文件为空，请重新录制");
}
QString tooLargeText() {
  return Text::tr("录音文件过大，请缩短后重试");
}
QString sendingUnavailableText() {
  return Text::tr("当前会话不支持录音发送");
}

}  // namespace voice
