#pragma once

#include <QString>
#include <QtGlobal>

// The voice panel's pure rules: its limits, the texts it shows for times, sizes, stages and
// failures, the level meter's arithmetic and the recording file's name.
namespace voice {

inline constexpr int kMaxRecordingMs = 60'000;
inline constexpr int kTickMs = 110;
// A clip must last at least this long and hold at least this many bytes to be kept (the
// operator is told "at least 1 second").
inline constexpr int kMinRecordingMs = 800;
inline constexpr qint64 kMinRecordingBytes = 1200;
inline constexpr qint64 kMaxSendBytes = 10'485'760;
inline constexpr int kLevelCount = 20;
inline constexpr double kLevelFloor = 0.08;

enum class Stage { idle, recording, paused, ready, sending };
QString stageName(Stage stage);
QString stageLabel(Stage stage);

// "m:ss" from whole seconds (0:07, 1:05); minutes are not padded, negatives read 0:00.
QString formatDuration(qint64 ms);
// Bytes / 1024 rounded to a whole number, then " KB" (38400 → "38 KB").
QString sizeText(qint64 bytes);

// A level in 0..1 from a reading in dBFS (−60 dB and below → 0, 0 dB and above → 1).
double levelFromDbfs(double dbfs);
// A meter value as it enters the meter: never below the floor.
double meterValue(double level);
// A bar's height in px: 4 + 30 × the value limited to floor..1.
double barHeight(double value);

// "voice_" + epoch milliseconds + ".aac".
QString recordingFileName(qint64 epochMs);
// The recording's path in `folder`, built with the platform's path rules.
QString recordingPath(const QString &folder, qint64 epochMs);
// A finished clip is kept when it has a file, lasted at least 800 ms and holds at least
// 1200 bytes.
bool keepsClip(bool hasPath, qint64 elapsedMs, qint64 bytes);

// The text the panel shows for a failing start, resume or finish, from the failure's text.
QString recordingFailureText(const QString &error);
// The text for a failing send: the failure's text without its first "Exception: ",
// trimmed, else a general text.
QString sendFailureText(const QString &error);

QString permissionDeniedText();
QString noMicrophoneText();
QString tooShortText();
QString expiredText();
QString emptyRecordingText();
QString tooLargeText();
QString sendingUnavailableText();

}  // namespace voice
