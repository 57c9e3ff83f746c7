#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_connectivity.h"
#include "core/models/captcha_models.h"

class HttpClient;
class HttpFailure;
class WindowRuntime;

// The client of the backend's slide-captcha API (generate, refresh, verify). It has its
// own HTTP client: no operator token, no envelope code check, 30 s per phase, the same
// REST base as the window's configuration (re-read before every request) and the window's
// proxy routing. Every reply and every failure is reported to the window's connectivity
// stream. Failures reach the caller as CaptchaRequestException (transport and HTTP
// failures, unreadable replies) or AppException("<action>失败: <cause>").
class CaptchaService : public QObject {
  Q_OBJECT
 public:
  static constexpr int kPhaseTimeoutMs = 30'000;

  explicit CaptchaService(WindowRuntime &runtime);
  ~CaptchaService() override;

  QCoro::Task<GenerateCaptchaResponse> generateCaptcha(QString deviceFingerprint,
                                                       CaptchaDifficulty difficulty = CaptchaDifficulty::medium);
  QCoro::Task<GenerateCaptchaResponse> refreshCaptcha(QString sessionId);
  // `answerX` is the piece's left edge and `answerY` the challenge's slider_y, both in the
  // picture's own pixels; `verifyTimeSeconds` the drag's duration. Without a fingerprint
  // the window's device fingerprint is used.
  QCoro::Task<VerifyCaptchaResponse> verifyCaptcha(QString sessionId, qint64 answerX, qint64 answerY,
                                                   QList<CaptchaTrackPoint> track, double verifyTimeSeconds,
                                                   std::optional<QString> deviceFingerprint = std::nullopt);

  // The base URL as the configuration gives it now: origin + "/api/" + version.
  QString baseUrl() const;

  // --- pure pieces (exposed for tests) --------------------------------------------------
  static json::object generateBody(const QString &deviceFingerprint, CaptchaDifficulty difficulty);
  static json::object refreshBody(const QString &sessionId);
  static json::object verifyBody(const QString &sessionId, qint64 answerX, qint64 answerY,
                                 const QList<CaptchaTrackPoint> &track, double verifyTimeSeconds,
                                 const QString &deviceFingerprint);
  // The challenge (or verify result) object of a decoded reply body: the body itself when
  // it has `key`, else its `data` object; nullptr when neither.
  static const json::object *acceptedObject(const json::value &body, std::string_view key);
  // A transport or HTTP failure as the exception the caller sees.
  static CaptchaRequestException mapFailure(const HttpFailure &failure, const QString &action);

  struct ConnectivityReport {
    AppConnectivityState state;
    QString message;
    std::optional<int> statusCode;
  };
  static ConnectivityReport replyReport(int status);
  static ConnectivityReport failureReport(const HttpFailure &failure);

 private:
  QCoro::Task<json::value> _post(QString path, json::object body);
  void _report(const ConnectivityReport &report);

  WindowRuntime &_runtime;
  std::unique_ptr<HttpClient> _http;
  QString _baseUrl;
};
