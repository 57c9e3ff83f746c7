#include "core/services/captcha_service.h"

#include <QPointer>
#include <QUrl>

#include "core/config/app_config.h"
#include "core/models/cs_login_error_response.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/device_fingerprint_service.h"
#include "core/services/http_client.h"
#include "core/services/network_access.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

const QString kGenerateAction = QStringLiteral("加载验证码");
const QString kRefreshAction = QStringLiteral("刷新验证码");
const QString kVerifyAction = QStringLiteral("验证验证码");
const QString kInvalidReplyText = QStringLiteral("验证码服务返回的数据格式无效，请稍后重试");

// The first non-blank user_message, message or error of a JSON object body.
QString backendText(const json::value &body) {
  const json::object *map = body.if_object();
  if (!map) return {};
  for (std::string_view key : {"user_message", "message", "error"}) {
    const QString text = CSLoginErrorResponse::asTextValue(json::find(*map, key)).value_or(QString()).trimmed();
    if (!text.isEmpty()) return text;
  }
  return {};
}

QString probeText(const HttpFailure &failure) {
  return (failure.transportMessage().value_or(QString()) + QLatin1Char(' ') + failure.description()).toLower();
}

bool isReceiveTimeout(const HttpFailure &f) { return f.kind() == HttpFailureKind::receiveTimeout; }

}  // namespace

CaptchaService::CaptchaService(WindowRuntime &runtime)
    : _runtime(runtime),
      _http(std::make_unique<HttpClient>(runtime.service<NetworkAccess>().manager(), runtime.clock())),
      _baseUrl(baseUrl()) {}

CaptchaService::~CaptchaService() = default;

QString CaptchaService::baseUrl() const { return _runtime.service<AppConfig>().restBase(); }

json::object CaptchaService::generateBody(const QString &deviceFingerprint, CaptchaDifficulty difficulty) {
  json::object body;
  body["type"] = "slide";
  body["difficulty"] = json::str(captchaDifficultyName(difficulty));
  body["device_fingerprint"] = json::str(deviceFingerprint);
  return body;
}

json::object CaptchaService::refreshBody(const QString &sessionId) {
  json::object body;
  body["session_id"] = json::str(sessionId);
  return body;
}

json::object CaptchaService::verifyBody(const QString &sessionId, qint64 answerX, qint64 answerY,
                                        const QList<CaptchaTrackPoint> &track, double verifyTimeSeconds,
                                        const QString &deviceFingerprint) {
  json::object answer;
  answer["x"] = answerX;
  answer["y"] = answerY;
  json::array points;
  points.reserve(size_t(track.size()));
  for (const CaptchaTrackPoint &p : track) {
    json::object point;
    point["x"] = p.x;
    point["y"] = p.y;
    points.push_back(std::move(point));
  }
  json::object behavior;
  behavior["track"] = std::move(points);
  json::object body;
  body["session_id"] = json::str(sessionId);
  body["answer"] = std::move(answer);
  body["behavior_data"] = std::move(behavior);
  body["verify_time"] = verifyTimeSeconds;
  body["device_fingerprint"] = json::str(deviceFingerprint);
  return body;
}

const json::object *CaptchaService::acceptedObject(const json::value &body, std::string_view key) {
  const json::object *map = body.if_object();
  if (!map) return nullptr;
  if (json::find(*map, key)) return map;
  const json::value *data = json::find(*map, "data");
  return data ? data->if_object() : nullptr;
}

CaptchaRequestException CaptchaService::mapFailure(const HttpFailure &failure, const QString &action) {
  const int status = failure.response() ? failure.response()->status : 0;
  if (status <= 0) {
    const QString probe = probeText(failure);
    if (failure.kind() == HttpFailureKind::badCertificate || probe.contains(u"handshake") ||
        probe.contains(u"certificate")) {
      return {QStringLiteral("无法建立验证码安全连接，请检查系统时间、代理或安全软件的 HTTPS 检查"),
              QStringLiteral("CAPTCHA_TLS_FAILURE")};
    }
    if (failure.kind() == HttpFailureKind::connectionTimeout) {
      return {QStringLiteral("连接验证码服务超时，请检查代理、防火墙或网络后重试"),
              QStringLiteral("CAPTCHA_CONNECT_TIMEOUT")};
    }
    if (failure.kind() == HttpFailureKind::receiveTimeout) {
      return {QStringLiteral("验证码服务响应超时，请稍后重试"), QStringLiteral("CAPTCHA_RECEIVE_TIMEOUT")};
    }
    if (failure.kind() == HttpFailureKind::sendTimeout) {
      return {QStringLiteral("验证码请求发送超时，请检查代理或网络后重试"), QStringLiteral("CAPTCHA_SEND_TIMEOUT")};
    }
    // The platform's own words for a failed name lookup ("Host x not found") count too.
    if (probe.contains(u"failed host lookup") || probe.contains(u"socketexception") ||
        probe.contains(u"no address associated") || (probe.contains(u"host") && probe.contains(u"not found"))) {
      return {QStringLiteral("无法解析验证码服务地址，请检查 DNS、代理或防火墙设置"),
              QStringLiteral("CAPTCHA_DNS_OR_SOCKET_FAILURE")};
    }
    return {QStringLiteral("无法连接验证码服务，请检查代理、防火墙或网络后重试"),
            QStringLiteral("CAPTCHA_CONNECTION_FAILURE")};
  }
  const QString text = backendText(failure.response()->body);
  const QString statusText = QString::number(status);
  if (!text.isEmpty()) return {text, QStringLiteral("CAPTCHA_HTTP_") + statusText, status};
  if (status == 429)
    return {QStringLiteral("验证码请求过于频繁，请稍后再试"), QStringLiteral("CAPTCHA_RATE_LIMITED"), status};
  if (status < 500) {
    return {action + QStringLiteral("被服务器拒绝（HTTP ") + statusText + QStringLiteral("），请稍后重试"),
            QStringLiteral("CAPTCHA_HTTP_") + statusText, status};
  }
  return {QStringLiteral("验证码服务暂时不可用（HTTP ") + statusText + QStringLiteral("），请稍后重试"),
          QStringLiteral("CAPTCHA_GATEWAY_") + statusText, status};
}

CaptchaService::ConnectivityReport CaptchaService::replyReport(int status) {
  return {AppConnectivityState::online, QStringLiteral("验证码服务可用"), status};
}

CaptchaService::ConnectivityReport CaptchaService::failureReport(const HttpFailure &failure) {
  const int status = failure.response() ? failure.response()->status : 0;
  if (status <= 0) {
    if (isReceiveTimeout(failure)) return {AppConnectivityState::degraded, QStringLiteral("验证码服务响应超时"), {}};
    return {AppConnectivityState::offline, QStringLiteral("验证码服务连接不可用"), {}};
  }
  if (status < 500) return {AppConnectivityState::online, QStringLiteral("验证码请求已到达服务端"), status};
  return {AppConnectivityState::degraded, QStringLiteral("验证码服务异常"), status};
}

void CaptchaService::_report(const ConnectivityReport &report) {
  _runtime.service<AppConnectivityService>().reportState(report.message, AppConnectivitySource::api, report.state,
                                                         report.statusCode);
}

QCoro::Task<json::value> CaptchaService::_post(QString path, json::object body) {
  // The configuration may have changed since the last request.
  const QString current = baseUrl();
  if (current != _baseUrl) _baseUrl = current;
  HttpRequest request;
  request.method = "POST";
  request.url = QUrl(_baseUrl + path);
  request.path = path;
  request.headers = {{"Content-Type", "application/json"}, {"Accept", "application/json"}};
  request.body = json::serialize(body);
  request.timeouts = HttpTimeouts{kPhaseTimeoutMs, kPhaseTimeoutMs, kPhaseTimeoutMs};
  QPointer<CaptchaService> self(this);
  try {
    HttpResponse response = co_await _http->send(std::move(request));
    if (self) _report(replyReport(response.status));
    co_return std::move(response.body);
  } catch (const HttpFailure &failure) {
    if (self) _report(failureReport(failure));
    throw;
  }
}

QCoro::Task<GenerateCaptchaResponse> CaptchaService::generateCaptcha(QString deviceFingerprint,
                                                                     CaptchaDifficulty difficulty) {
  qCDebug(lcAuth).noquote() << "请求验证码: type=slide difficulty=" + captchaDifficultyName(difficulty);
  try {
    const json::value body =
        co_await _post(QStringLiteral("/captcha/generate"), generateBody(deviceFingerprint, difficulty));
    const json::object *challenge = acceptedObject(body, "session_id");
    if (!challenge) throw CaptchaRequestException(kInvalidReplyText, QStringLiteral("CAPTCHA_INVALID_RESPONSE"));
    co_return GenerateCaptchaResponse::fromJson(*challenge);
  } catch (const CaptchaRequestException &) {
    throw;
  } catch (const HttpFailure &failure) {
    throw mapFailure(failure, kGenerateAction);
  } catch (const std::exception &e) {
    qCDebug(lcAuth).noquote() << "生成验证码失败";
    qCDebug(lcAuth).noquote() << "原因: " + exceptionText(e);
    throw AppException(QStringLiteral("生成验证码失败: ") + exceptionText(e));
  }
}

QCoro::Task<GenerateCaptchaResponse> CaptchaService::refreshCaptcha(QString sessionId) {
  try {
    const json::value body = co_await _post(QStringLiteral("/captcha/refresh"), refreshBody(sessionId));
    const json::object *challenge = acceptedObject(body, "session_id");
    if (!challenge)
      throw CaptchaRequestException(kInvalidReplyText, QStringLiteral("CAPTCHA_REFRESH_INVALID_RESPONSE"));
    co_return GenerateCaptchaResponse::fromJson(*challenge);
  } catch (const CaptchaRequestException &) {
    throw;
  } catch (const HttpFailure &failure) {
    throw mapFailure(failure, kRefreshAction);
  } catch (const std::exception &e) {
    throw AppException(QStringLiteral("刷新验证码失败: ") + exceptionText(e));
  }
}

QCoro::Task<VerifyCaptchaResponse> CaptchaService::verifyCaptcha(QString sessionId, qint64 answerX, qint64 answerY,
                                                                 QList<CaptchaTrackPoint> track,
                                                                 double verifyTimeSeconds,
                                                                 std::optional<QString> deviceFingerprint) {
  try {
    QString fingerprint;
    if (deviceFingerprint) {
      fingerprint = *deviceFingerprint;
    } else {
      fingerprint = co_await _runtime.service<DeviceFingerprintService>().getOrCreate();
    }
    const json::value body =
        co_await _post(QStringLiteral("/captcha/verify-new"),
                       verifyBody(sessionId, answerX, answerY, track, verifyTimeSeconds, fingerprint));
    const json::object *result = acceptedObject(body, "success");
    if (!result) {
      throw CaptchaRequestException(QStringLiteral("验证码服务返回的数据格式无效，请刷新后重试"),
                                    QStringLiteral("CAPTCHA_VERIFY_INVALID_RESPONSE"));
    }
    co_return VerifyCaptchaResponse::fromJson(*result);
  } catch (const CaptchaRequestException &) {
    throw;
  } catch (const HttpFailure &failure) {
    throw mapFailure(failure, kVerifyAction);
  } catch (const std::exception &e) {
    throw AppException(QStringLiteral("验证失败: ") + exceptionText(e));
  }
}
