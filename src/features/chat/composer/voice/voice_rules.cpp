#include "voice_rules.h"

#include <QDir>
#include <algorithm>
#include <cmath>

#include "core/l10n/text_choice.h"

namespace voice {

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

QString stageLabel(Stage stage, bool english) {
  switch (stage) {
    case Stage::idle: return l10n::choose(english, "准备录音", "Ready to record");
    case Stage::recording: return l10n::choose(english, "录音中", "Recording");
    case Stage::paused: return l10n::choose(english, "已暂停", "Paused");
    case Stage::ready: return l10n::choose(english, "录音完成", "Recording ready");
    case Stage::sending: return l10n::choose(english, "发送中", "Sending");
  }
  return {};
}

QString formatDuration(qint64 ms) {
  const qint64 seconds = std::max<qint64>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

QString sizeText(qint64 bytes) {
  return QString::number(std::llround(double(std::max<qint64>(0, bytes)) / 1024.0)) + QStringLiteral(" KB");
}

double levelFromDbfs(double dbfs) {
  if (std::isnan(dbfs)) return 0;
  return std::clamp((std::clamp(dbfs, -60.0, 0.0) + 60.0) / 60.0, 0.0, 1.0);
}

double meterValue(double level) { return std::isnan(level) ? kLevelFloor : std::max(level, kLevelFloor); }

double barHeight(double value) {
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

QString recordingFailureText(const QString &error, bool english) {
  if (error.contains(QLatin1String("permission")) || error.contains(QLatin1String("denied")))
    return permissionDeniedText(english);
  if (error.contains(QLatin1String("device")) || error.contains(QLatin1String("microphone")))
    return l10n::choose(english, "未检测到可用麦克风，请检查设备连接", "No microphone detected. Check the device connection.");
  return l10n::choose(english, "录音启动失败，请重试", "Failed to start recording. Please retry.");
}

QString sendFailureText(const QString &error, bool english) {
  QString text = error;
  const qsizetype at = text.indexOf(QLatin1String("Exception: "));
  if (at >= 0) text.remove(at, 11);
  text = text.trimmed();
  return text.isEmpty() ? l10n::choose(english, "语音发送失败，请重试", "Failed to send voice. Please retry.") : text;
}

QString permissionDeniedText(bool english) {
  return l10n::choose(english, "未获得麦克风权限，请在系统设置中允许录音",
                      "Microphone permission denied. Allow it in system settings.");
}
QString noMicrophoneText(bool english) {
  return l10n::choose(english, "未检测到可用麦克风，请连接设备后重试", "No microphone detected. Connect a device and retry.");
}
QString tooShortText(bool english) {
  return l10n::choose(english, "录音太短，请至少录制 1 秒", "Too short. Record at least 1 second.");
}
QString expiredText(bool english) {
  return l10n::choose(english, "录音文件已失效，请重新录制", "Recording expired. Please record again.");
}
QString emptyRecordingText(bool english) {
  return l10n::choose(english, "录音文件为空，请重新录制", "Empty recording. Please record again.");
}
QString tooLargeText(bool english) {
  return l10n::choose(english, "录音文件过大，请缩短后重试", "Recording is too large. Please record a shorter clip.");
}
QString sendingUnavailableText(bool english) {
  return l10n::choose(english, "当前会话不支持录音发送", "Voice sending is unavailable");
}

}  // namespace voice
