#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/json/json.h"
#include "core/utils/app_exception.h"

// Records of the slide-captcha API.

enum class CaptchaDifficulty { easy, medium, hard };
// The wire name ("medium").
QString captchaDifficultyName(CaptchaDifficulty difficulty);

// A reply that lacks a required key or carries one of the wrong type. Its text is the
// plain cause (the operation prefixes its action).
class CaptchaFormatError : public std::exception {
 public:
  explicit CaptchaFormatError(QString message) : _message(std::move(message)), _utf8(_message.toUtf8()) {}
  const char *what() const noexcept override { return _utf8.constData(); }
  const QString &message() const { return _message; }

 private:
  QString _message;
  QByteArray _utf8;
};

// The pictures and geometry of one puzzle (sizes in the picture's own pixels).
struct ChallengeData {
  std::optional<QString> backgroundImage;  // data URL or bare base64
  std::optional<QString> sliderImage;
  std::optional<qint64> sliderY;
  qint64 width = 350;
  qint64 height = 200;

  static ChallengeData fromJson(const json::object &map);
};

// One puzzle ("challenge").
struct GenerateCaptchaResponse {
  QString sessionId;
  QString captchaType;
  ChallengeData challengeData;
  qint64 expiresIn = 0;  // seconds

  static GenerateCaptchaResponse fromJson(const json::object &map);
};

// The outcome of one answer.
struct VerifyCaptchaResponse {
  bool success = false;  // only the JSON boolean true
  double riskScore = 0;
  QString message;
  std::optional<QString> token;

  static VerifyCaptchaResponse fromJson(const json::object &map);
};

// One recorded pointer position of a drag.
struct CaptchaTrackPoint {
  double x = 0;
  double y = 0;
};

// A failed captcha request: a ready-to-show Chinese message, a diagnostic code and the
// HTTP status when there was one. Its text form, which is also the AppException message
// screens show, is captchaMessage() + "（诊断码：" + code + "）".
class CaptchaRequestException : public AppException {
 public:
  CaptchaRequestException(QString message, QString code, std::optional<int> statusCode = std::nullopt);

  // The message alone, without the diagnostic code.
  const QString &captchaMessage() const { return _captchaMessage; }
  const QString &code() const { return _code; }
  const std::optional<int> &statusCode() const { return _statusCode; }
  QString text() const { return message(); }

  static QString textFor(const QString &message, const QString &code);

 private:
  QString _captchaMessage;
  QString _code;
  std::optional<int> _statusCode;
};
