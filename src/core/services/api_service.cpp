/*
 * Sends the REST requests of one window and turns their outcomes into replies, user-facing
 * messages and connectivity states. A request first waits for the login token, is then built with
 * the shared headers and goes out through the HTTP client; a failure passes through a hook that
 * reports connectivity and may replace its text. The token lives in memory, backed by a store that
 * is looked up in the runtime on each use, and every change of it is passed on to media access.
 * The static helpers below the sending code judge JSON replies, since a body can refuse what the
 * HTTP status accepts, and choose the text to show. Coroutines check a guarded pointer after a
 * wait before they touch members again, because the service can be destroyed meanwhile.
 */
#include "core/services/api_service.h"

#include "core/services/backend_media_access.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QMimeDatabase>
#include <QPointer>
#include <QRegularExpression>
#include <QUrl>
#include <cmath>

#include <qcoro/qcorosignal.h>

#include "core/config/app_config.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/auth_token_source.h"
#include "core/services/http_query.h"
#include "core/services/network_access.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

ApiService::ApiService(WindowRuntime &runtime)
    : _runtime(runtime),
      _memoryTokens(std::make_unique<InMemoryAuthTokenSource>()),
      _memoryFingerprint(std::make_unique<InMemoryDeviceFingerprintSource>()) {
  _http = std::make_unique<HttpClient>(runtime.service<NetworkAccess>().manager(), runtime.clock());
  // An event of the realtime channel re-arms the next publication of the REST state.
  connect(&runtime.service<AppConnectivityService>(), &AppConnectivityService::stream, this,
          [this](const AppConnectivityEvent &event) {
            // Reports of this service are dropped while its state stays the same. Another source
            // may have changed the overall state since, so its event clears the memory and the
            // next REST outcome is published even if it equals the last one.
            if (event.source != AppConnectivitySource::api) _lastApiConnectivityState.reset();
          });
  // Only a head start: send() waits for the same load, so a request made before it ends still gets
  // the token.
  runDetached(ensureTokenLoaded(), QStringLiteral("ApiService.ensureTokenLoaded"));
}

ApiService::~ApiService() = default;

// Must follow every assignment of `_token`, or media access would go on with the earlier
// credentials.
void ApiService::publishMediaCredentials() {
  const AppConfig &config = _runtime.service<AppConfig>();
  _runtime.service<BackendMediaAccess>().setCredentials(config.apiOrigin(), config.apiVersion(), _token);
}

QString ApiService::restBase() const { return _runtime.service<AppConfig>().restBase(); }

// Applies to requests built from now on; buildRequest() copies the values into each request.
void ApiService::setTimeouts(const HttpTimeouts &standard, const HttpTimeouts &media) {
  _standardTimeouts = standard;
  _mediaTimeouts = media;
}

// ---------------------------------------------------------------------------------------
// Token
// ---------------------------------------------------------------------------------------

AuthTokenSource &ApiService::tokenSource() {
  // Looked up on each call, so a store registered after construction takes over from the in-memory
  // one.
  if (AuthTokenSource *registered = _runtime.find<AuthTokenSource>()) return *registered;
  return *_memoryTokens;
}

DeviceFingerprintSource &ApiService::fingerprintSource() {
  if (DeviceFingerprintSource *registered = _runtime.find<DeviceFingerprintSource>()) return *registered;
  return *_memoryFingerprint;
}

// Lets one load run at a time: the first caller reads the store, callers arriving meanwhile wait
// for its signal. Returning does not mean that there is a token, only that the attempt has ended.
QCoro::Task<void> ApiService::ensureTokenLoaded() {
  if (_tokenLoaded) co_return;
  QPointer<ApiService> self(this);
  if (_tokenLoading) {
    // A waiter does not start a read of its own when the load it waited for failed; the next
    // request does.
    co_await qCoro(this, &ApiService::tokenLoadSettled);
    co_return;
  }
  _tokenLoading = true;
  co_await loadToken();
  if (!self) co_return;
  _tokenLoading = false;
  // saveToken() or clearToken() may have settled the token during the read, and that stands.
  // Otherwise a failed load leaves the flag false, so the next call reads the store again.
  if (!_tokenLoaded) _tokenLoaded = !_tokenLoadFailed;
  emit tokenLoadSettled();
}

QCoro::Task<void> ApiService::loadToken() {
  QPointer<ApiService> self(this);
  // saveToken() and clearToken() raise the revision. A different number after the wait means the
  // value read from the store is out of date and must not replace the newer one.
  const quint64 revision = _tokenRevision;
  const bool registered = _runtime.find<AuthTokenSource>() != nullptr;
  AuthTokenSource &source = tokenSource();
  try {
    std::optional<QString> token = co_await source.readToken();
    if (!self) co_return;
    if (revision != _tokenRevision) co_return;  // saved or cleared meanwhile: that wins
    // An empty stored token counts as none, so no request carries a bare "Bearer " header.
    if (token && token->isEmpty()) token.reset();
    _token = token;
    publishMediaCredentials();
    if (_token) {
      _tokenLoadFailed = false;
    } else {
      // Without a registered store the absence is not settled: read again once one is.
      _tokenLoadFailed = registered ? source.lastSecureReadFailed() : true;
    }
  } catch (const std::exception &e) {
    if (!self) co_return;
    if (revision != _tokenRevision) co_return;
    // A failed read leaves the service signed out in memory, and the failure flag makes
    // ensureTokenLoaded() try again on a later request.
    _token.reset();
    publishMediaCredentials();
    _tokenLoadFailed = true;
    qCDebug(lcApi).noquote() << QStringLiteral("⚠️ 登录 token 加载失败: ") + exceptionText(e);
  }
}

// Memory is updated before the store is written, so requests sent during the write already carry
// the new token. If the write fails, the token still serves until the service goes away.
QCoro::Task<void> ApiService::saveToken(QString token) {
  ++_tokenRevision;
  _token = token;
  publishMediaCredentials();
  _tokenLoaded = true;
  _tokenLoadFailed = false;
  QPointer<ApiService> self(this);
  const bool stored = co_await tokenSource().writeToken(token);
  if (!self) co_return;
  if (!stored)
    qCDebug(lcApi).noquote() << QStringLiteral("⚠️ token 未能写入安全存储，本次会话仍可使用");
}

// Marks the token as loaded although there is none: its absence is now settled, and send() must
// not read the old one back from the store. No member is touched after the wait, so no guard is
// needed.
QCoro::Task<void> ApiService::clearToken() {
  ++_tokenRevision;
  _token.reset();
  publishMediaCredentials();
  _tokenLoaded = true;
  _tokenLoadFailed = false;
  co_await tokenSource().clearToken();
}

// ---------------------------------------------------------------------------------------
// Sending
// ---------------------------------------------------------------------------------------

namespace {

QByteArray quotedHeaderValue(const QString &text) {
  QByteArray utf8 = text.toUtf8();
  // Backslashes go first; done after the quotes, the step would double the backslashes that escape
  // them. The name a"b becomes "a\"b". Line breaks become spaces because a raw one would end the
  // header line.
  utf8.replace('\\', "\\\\").replace('"', "\\\"").replace('\r', ' ').replace('\n', ' ');
  return '"' + utf8 + '"';
}

}  // namespace

// Depends on the token as it is now, so it must run after ensureTokenLoaded().
HttpRequest ApiService::buildRequest(const ApiRequest &request) const {
  HttpRequest out;
  out.method = request.method;
  out.path = request.path;
  QUrl url(restBase() + request.path);
  if (!request.query.isEmpty())
    url.setQuery(QString::fromLatin1(http_query::encode(request.query)), QUrl::StrictMode);
  out.url = url;
  out.timeouts = request.media ? _mediaTimeouts : _standardTimeouts;
  out.replyLimits = _replyLimits;
  out.readBody = request.readBody;
  // The names and values every request carries are made once and shared.
  static const QByteArray accept("Accept"), contentType("Content-Type"), authorization("Authorization"),
      jsonType("application/json");
  // Room for the three headers added here (accept, content type, authorization) plus the caller's.
  out.headers.reserve(3 + request.headers.size());
  out.headers.append(qMakePair(accept, jsonType));
  // A multipart body needs a content type that names its boundary, which Qt supplies when the
  // request sets none. A JSON type here would leave the parts unreadable to the server.
  if (request.multipart.isEmpty()) out.headers.append(qMakePair(contentType, jsonType));
  if (_token) {
    // The header value is rebuilt only when the token differs from the one it was made for, so
    // saving a new token needs no separate reset of this cache.
    if (_authorization.isEmpty() || _authorizationFor != *_token) {
      _authorizationFor = *_token;
      _authorization = "Bearer " + _token->toUtf8();
    }
    out.headers.append(qMakePair(authorization, _authorization));
  }
  // Appended, not merged: a caller's header with a name used above stands in the list a second
  // time.
  for (const auto &header : request.headers) out.headers.append(header);
  if (request.json) out.body = json::serialize(*request.json);
  return out;
}

// Throws HttpFailure for transport and status failures, after the hook has reported them, and
// AppException when a file to upload cannot be opened. The latter comes before anything is sent
// and leaves the connectivity state alone.
QCoro::Task<HttpResponse> ApiService::send(ApiRequest request) {
  QPointer<ApiService> self(this);
  co_await ensureTokenLoaded();
  if (!self) throw HttpFailure(HttpFailureKind::cancel, QStringLiteral("The window is closing"));

  HttpRequest http = buildRequest(request);
  if (!request.multipart.isEmpty()) {
    auto multipart = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    static const QMimeDatabase mimes;
    for (const ApiMultipartField &field : std::as_const(request.multipart)) {
      QHttpPart part;
      QByteArray disposition = "form-data; name=" + quotedHeaderValue(field.name);
      if (!field.filePath.isEmpty()) {
        // Owned by the multipart, because the file is read while the request is being sent and
        // must stay open until then.
        auto *file = new QFile(field.filePath, multipart.get());
        if (!file->open(QIODevice::ReadOnly)) {
          throw AppException(QStringLiteral("无法读取文件 %1: %2").arg(field.filePath, file->errorString()));
        }
        const QString fileName = field.fileName.isEmpty() ? QFileInfo(field.filePath).fileName() : field.fileName;
        disposition += "; filename=" + quotedHeaderValue(fileName);
        // The type is guessed from the name's extension alone, without reading the file. An
        // explicit file name therefore decides the type too, even if the path on disk ends
        // differently.
        const QByteArray type = field.contentType.isEmpty()
                                    ? mimes.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name().toUtf8()
                                    : field.contentType;
        part.setHeader(QNetworkRequest::ContentTypeHeader, type);
        part.setBodyDevice(file);
      } else {
        part.setBody(field.data);
      }
      part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
      multipart->append(part);
    }
    // Given up only once all parts are in place: if a file fails to open above, the unique pointer
    // still frees the multipart and the files opened so far.
    http.multipart = multipart.release();
  }

  HttpClient *client = _http.get();
  try {
    HttpResponse response = co_await client->send(std::move(http));
    if (self) reportConnectivity(QStringLiteral(QT_TRANSLATE_NOOP("AppConnectivity", "请求成功")), AppConnectivityState::online, response.status);
    co_return response;
  } catch (const HttpFailure &failure) {
    // The hook uses members, so once the service is gone the failure goes on as it came.
    if (!self) throw;
    throw applyFailureHook(failure);
  }
}

// Publishes what a failure says about the connection and returns the failure to throw. Timeouts
// and oversized replies get a text fit for the user; the rest come back unchanged.
HttpFailure ApiService::applyFailureHook(const HttpFailure &failure) {
  switch (failure.kind()) {
    case HttpFailureKind::connectionTimeout:
      reportConnectivity(QStringLiteral(QT_TRANSLATE_NOOP("AppConnectivity", "连接超时")), AppConnectivityState::offline);
      return failure.withTransportMessage(QStringLiteral("连接超时，请检查网络设置"));
    case HttpFailureKind::receiveTimeout:
      reportConnectivity(QStringLiteral(QT_TRANSLATE_NOOP("AppConnectivity", "服务器响应超时")), AppConnectivityState::degraded);
      return failure.withTransportMessage(QStringLiteral("服务器响应超时，请稍后重试"));
    case HttpFailureKind::sendTimeout:
      reportConnectivity(QStringLiteral(QT_TRANSLATE_NOOP("AppConnectivity", "请求发送超时")), AppConnectivityState::offline);
      return failure.withTransportMessage(QStringLiteral("请求发送超时，请检查网络设置"));
    // Logged but not reported as a connectivity change: the server did answer, only with too much.
    case HttpFailureKind::replyTooLarge:
      qCWarning(lcApi).noquote() << QStringLiteral("⚠️ 响应内容超过上限，已中止: %1 %2 (%3)")
                                        .arg(failure.method(), failure.path(), failure.transportMessage().value_or(""));
      return failure.withTransportMessage(tr("服务器响应内容过大，已停止接收"));
    default:
      break;
  }
  const int status = failure.status();
  // Handled whether or not it is reported, so a refused login or a plain lack of permission comes
  // back without changing the connectivity state.
  if (failure.response() && (status == 401 || status == 403)) {
    if (shouldReportAuthInvalid(failure)) {
      reportConnectivity(QStringLiteral(QT_TRANSLATE_NOOP("AppConnectivity", "登录鉴权失效")), AppConnectivityState::authInvalid, status);
    }
    return failure;
  }
  if (failure.response() && status >= 500) {
    if (!shouldSuppressGlobalDegradedSignal(failure)) {
      reportConnectivity(QStringLiteral(QT_TRANSLATE_NOOP("AppConnectivity", "服务端异常")), AppConnectivityState::degraded, status);
    }
    return failure;
  }
  // A cancelled request without a response matches none of these cases: it is returned as it is
  // and reports nothing.
  if (failure.kind() == HttpFailureKind::connectionError || failure.kind() == HttpFailureKind::unknown) {
    reportConnectivity(QStringLiteral(QT_TRANSLATE_NOOP("AppConnectivity", "网络连接不可用")), AppConnectivityState::offline);
  }
  return failure;
}

// Compares the state only, not the message or the status code. A 500 followed by a 503 is
// published once, as both mean degraded; a success in between makes the second one count again.
void ApiService::reportConnectivity(const QString &message, AppConnectivityState state, std::optional<int> statusCode) {
  if (_lastApiConnectivityState == state) return;
  _lastApiConnectivityState = state;
  _runtime.service<AppConnectivityService>().reportState(message, AppConnectivitySource::api, state, statusCode);
}

// Sends once and, if the failure text points to a proxy, a second time with the header that asks
// for a direct connection. The flag in the result tells whether the reply came from that second
// attempt.
QCoro::Task<ApiService::DirectRetryResult> ApiService::sendWithDirectRetry(ApiRequest request, QString action) {
  QPointer<ApiService> self(this);
  QString firstMessage;
  try {
    // Passes a copy, because the retry below needs the request intact. Only HttpFailure is caught
    // here; an unreadable upload file, for example, goes straight to the caller.
    HttpResponse response = co_await send(request);
    co_return DirectRetryResult{std::move(response), false};
  } catch (const HttpFailure &failure) {
    firstMessage = resolveHttpFailureMessage(failure, action);
  }
  // The decision and the retry stand outside the handler because C++ does not allow co_await
  // inside a catch block.
  if (!looksLikeProxyFailureMessage(firstMessage)) throw ApiFinalFailure(firstMessage);
  if (!self) throw ApiFinalFailure(firstMessage);

  ApiRequest retry = std::move(request);
  retry.headers.append(directProxyOverrideHeaders());
  QString retryFailure;
  try {
    HttpResponse response = co_await send(std::move(retry));
    // The retry must bring a JSON object to count as a success; the first attempt's reply is
    // returned without this check.
    if (!response.isMap()) throw AppException(QStringLiteral("直连重试响应格式无效"));
    co_return DirectRetryResult{std::move(response), true};
  } catch (const HttpFailure &failure) {
    retryFailure = resolveHttpFailureMessage(failure, action);
  } catch (const std::exception &e) {
    retryFailure = failureText(e);
  }
  // Thrown as a final failure so that standardFailure() and inlineFailure() pass this combined
  // text on without adding a prefix.
  throw ApiFinalFailure(firstMessage + QStringLiteral(" | 直连重试失败: ") + retryFailure);
}

// ---------------------------------------------------------------------------------------
// Reply rules and failure texts
// ---------------------------------------------------------------------------------------

namespace {

bool isNumber(const json::value &v) { return v.is_int64() || v.is_uint64() || v.is_double(); }

// Converts JSON numbers only; a number written as a string yields nothing, and bodyRefusal()
// parses such codes itself.
std::optional<double> numericValue(const json::value &v) {
  if (v.is_int64()) return double(v.get_int64());
  if (v.is_uint64()) return double(v.get_uint64());
  if (v.is_double()) return v.get_double();
  return std::nullopt;
}

QString doubleTextForm(double d) {
  // Whole values keep a decimal point, so 5.0 gives "5.0" and not "5". The limit keeps the
  // conversion to a 64-bit integer in range. Other values get 17 significant digits, enough to
  // read the same double back: 0.1 gives "0.10000000000000001".
  if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) return QString::number(qint64(d)) + ".0";
  return QString::number(d, 'g', 17);
}

}  // namespace

// Accepts the number 200 and the exact strings "200" and "success", without trimming or ignoring
// case. A missing code is not a success.
bool ApiService::isBroadSuccessCode(const json::object &reply) {
  const json::value *code = json::find(reply, "code");
  if (!code) return false;
  if (const auto *s = code->if_string()) {
    const QString text = json::toQString(*s);
    return text == QLatin1String("200") || text == QLatin1String("success");
  }
  const auto n = numericValue(*code);
  return n && *n == 200.0;
}

// Accepts the string "success" alone; the number 200, which the broad check takes, fails here.
bool ApiService::isStrictSuccessCode(const json::object &reply) {
  const json::value *code = json::find(reply, "code");
  const auto *s = code ? code->if_string() : nullptr;
  return s && *s == "success";
}

// Strings come without quotes, while objects and arrays come as JSON text. Null gives the word
// "null", so callers that build messages must test for null first.
QString ApiService::textForm(const json::value &v) {
  switch (v.kind()) {
    case boost::json::kind::string:
      return json::toQString(v.get_string());
    case boost::json::kind::int64:
      return QString::number(v.get_int64());
    case boost::json::kind::uint64:
      return QString::number(v.get_uint64());
    case boost::json::kind::double_:
      return doubleTextForm(v.get_double());
    case boost::json::kind::bool_:
      return v.get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    case boost::json::kind::null:
      return QStringLiteral("null");
    default:
      return QString::fromUtf8(json::serialize(v));
  }
}

// A `message` that is not null wins over `error` even when it is blank, so callers check the text
// for blanks before they show it.
std::optional<QString> ApiService::backendErrorText(const json::object &reply) {
  const json::value *message = json::find(reply, "message");
  if (message && !message->is_null()) return textForm(*message);
  const json::value *error = json::find(reply, "error");
  if (error && !error->is_null()) return textForm(*error);
  return std::nullopt;
}

void ApiService::checkWriteReply(const HttpResponse &reply, const QString &fallback) {
  const json::object *map = reply.map();
  if (!map) return;
  // Comes before the success test, since a reply with HTTP status 200 can still carry a refusal in
  // its body.
  if (const std::optional<QString> refusal = bodyRefusal(*map)) {
    throw AppException(refusal->trimmed().isEmpty() ? fallback : *refusal);
  }
  // A 200 reply passes without any code, while a 201 needs a success code in its body. Replies
  // that are not JSON objects have already passed above.
  if (isBroadSuccessCode(*map) || reply.status == 200) return;
  const std::optional<QString> text = backendErrorText(*map);
  throw AppException(text && !text->trimmed().isEmpty() ? *text : fallback);
}

// Returns nothing when the body refuses nothing. A returned empty text is still a refusal, one
// without an explanation: {"code":500} gives "", for which checkWriteReply() shows its fallback.
std::optional<QString> ApiService::bodyRefusal(const json::object &reply) {
  bool refused = false;
  QString errorText;
  if (const json::value *error = json::find(reply, "error"); error && !error->is_null()) {
    errorText = textForm(*error).trimmed();
    // Some text in `error` means refusal, except the boolean false or the word "false", which say
    // that there was no error.
    if (!errorText.isEmpty() && errorText != QLatin1String("false")) refused = true;
  }
  if (const json::value *code = json::find(reply, "code"); code && !refused) {
    std::optional<double> n = numericValue(*code);
    if (!n) {
      if (const auto *s = code->if_string()) {
        bool ok = false;
        // Codes may come as strings: " 403 " is read as 403 and refuses, while "success" does not
        // parse and refuses nothing.
        const double parsed = json::toQString(*s).trimmed().toDouble(&ok);
        if (ok) n = parsed;
      }
    }
    if (n && *n >= 400) refused = true;
  }
  if (!refused) return std::nullopt;
  const std::optional<QString> backend = backendErrorText(reply);
  if (backend && !backend->trimmed().isEmpty()) return *backend;
  return errorText;
}

// Prefers the server's own text, shown without the action; then the action with the transport's
// text; then the action alone. The result is therefore blank only if the action is.
QString ApiService::resolveHttpFailureMessage(const HttpFailure &failure, const QString &action) {
  if (failure.response()) {
    if (const json::object *map = failure.response()->map()) {
      const std::optional<QString> backend = backendErrorText(*map);
      if (backend && !backend->trimmed().isEmpty()) return *backend;
    }
  }
  const std::optional<QString> &transport = failure.transportMessage();
  if (transport && !transport->trimmed().isEmpty()) return action + QStringLiteral(": ") + *transport;
  return action;
}

namespace {
// The returned reference points into `body`, which must outlive it. Here every `error` that is not
// null fails the reply, false and empty text included, unlike in bodyRefusal().
const json::object &checkedResponseMap(const json::value &body, const QString &action) {
  const json::object *map = body.if_object();
  if (!map) throw AppException(action + QStringLiteral(": 响应格式无效"));
  const json::value *error = json::find(*map, "error");
  if (error && !error->is_null()) throw AppException(ApiService::textForm(*error));
  return *map;
}
}  // namespace

json::object ApiService::ensureResponseMap(const json::value &body, const QString &action) {
  return checkedResponseMap(body, action);
}

json::object ApiService::ensureResponseMap(json::value &&body, const QString &action) {
  // Run for its checks alone: if it throws, `body` has not been moved from. The object is then
  // moved out, which spares a copy of a large reply.
  checkedResponseMap(body, action);
  return std::move(body.get_object());
}

QString ApiService::failureText(const std::exception &e) { return exceptionText(e); }

// `failure` must hold an exception, as rethrowing a null pointer is undefined. The handlers run
// from the special to the general, so a final failure keeps its text and an HTTP failure gets the
// server's message.
AppException ApiService::standardFailure(std::exception_ptr failure, const QString &action) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiFinalFailure &e) {
    return e;
  } catch (const HttpFailure &e) {
    return AppException(resolveHttpFailureMessage(e, action));
  } catch (const std::exception &e) {
    return AppException(action + QStringLiteral(": ") + failureText(e));
  } catch (...) {
    return AppException(action + QStringLiteral(": unknown failure"));
  }
}

// Never returns normally. It separates writes the server has definitely refused (422, for example,
// gives RefusedWrite) from failures that leave the matter open, such as a 503 or a timeout.
void ApiService::throwWriteFailure(std::exception_ptr failure, const QString &action) {
  try {
    std::rethrow_exception(failure);
  } catch (const HttpFailure &e) {
    const int status = e.status();
    // 401, 408 and 429 concern the login, the timing or the request rate, not the content, so the
    // same write may pass later. The exception thrown here leaves the function: a catch block
    // beside this one does not see it.
    if (status >= 400 && status < 500 && status != 401 && status != 408 && status != 429)
      throw RefusedWrite(resolveHttpFailureMessage(e, action));
  } catch (...) {
  }
  throw standardFailure(failure, action);
}

AppException ApiService::inlineFailure(std::exception_ptr failure, const QString &fallback,
                                       const QString &networkText) {
  try {
    std::rethrow_exception(failure);
  } catch (const ApiFinalFailure &e) {
    return e;
  } catch (const HttpFailure &e) {
    // A JSON object shows that the backend itself answered, so the network text would mislead. An
    // answer in another form, such as a gateway's HTML page, is treated as a network failure
    // below.
    if (e.response() && e.response()->isMap()) {
      const std::optional<QString> backend = backendErrorText(*e.response()->map());
      if (backend && !backend->trimmed().isEmpty()) return AppException(*backend);
      return AppException(fallback);
    }
    const std::optional<QString> &transport = e.transportMessage();
    if (!transport || transport->isEmpty()) return AppException(networkText);
    return AppException(networkText + QStringLiteral(": ") + *transport);
  } catch (const std::exception &e) {
    return AppException(fallback + QStringLiteral(": ") + failureText(e));
  } catch (...) {
    return AppException(fallback + QStringLiteral(": unknown failure"));
  }
}

QString ApiService::networkConnectionFailedMessage() const { return tr("网络连接失败"); }

QList<QPair<QByteArray, QByteArray>> ApiService::directProxyOverrideHeaders() { return {{"x-proxy", "__direct__"}}; }

// Looks for fragments in the lower-cased text, so new fragments must be written in lower case.
bool ApiService::looksLikeProxyFailureMessage(const QString &text) {
  const QString lower = text.toLower();
  for (const char *needle : {"proxy", "connect to proxy", "cannot connect", "tunnel", "unexpected eof"}) {
    if (lower.contains(QLatin1String(needle))) return true;
  }
  return false;
}

namespace {

// Declared ahead because objects and values call each other; the recursion goes as deep as the
// JSON is nested.
void writeJsonValue(QString &out, const json::value &v);

void writeJsonObject(QString &out, const json::object &map) {
  out += QLatin1Char('{');
  bool first = true;
  for (const auto &entry : map) {
    if (!first) out += QLatin1Char(',');
    first = false;
    out += QLatin1Char('"') + ApiService::escapeString(json::toQString(entry.key())) + QLatin1Char('"');
    out += QLatin1Char(':');
    writeJsonValue(out, entry.value());
  }
  out += QLatin1Char('}');
}

void writeJsonValue(QString &out, const json::value &v) {
  switch (v.kind()) {
    case boost::json::kind::null:
      out += QLatin1String("null");
      break;
    case boost::json::kind::string:
      out += QLatin1Char('"') + ApiService::escapeString(json::toQString(v.get_string())) + QLatin1Char('"');
      break;
    case boost::json::kind::object:
      writeJsonObject(out, v.get_object());
      break;
    case boost::json::kind::array: {
      out += QLatin1Char('[');
      bool first = true;
      for (const auto &element : v.get_array()) {
        if (!first) out += QLatin1Char(',');
        first = false;
        writeJsonValue(out, element);
      }
      out += QLatin1Char(']');
      break;
    }
    default:
      // Only numbers and booleans get here, and their text form is valid JSON for finite values. A
      // double 2.0 stays "2.0".
      out += ApiService::textForm(v);
      break;
  }
}

}  // namespace

// Gives compact JSON with the members in the map's own order, unsorted; two maps with equal
// members in another order give different strings.
QString ApiService::mapToJsonString(const json::object &map) {
  QString out;
  writeJsonObject(out, map);
  return out;
}

// Escapes for the inside of a JSON string; the caller adds the quotes.
QString ApiService::escapeString(const QString &text) {
  QString out;
  out.reserve(text.size() + 8);
  for (const QChar c : text) {
    switch (c.unicode()) {
      case '\\':
        out += QLatin1String("\\\\");
        break;
      case '"':
        out += QLatin1String("\\\"");
        break;
      case '\n':
        out += QLatin1String("\\n");
        break;
      case '\r':
        out += QLatin1String("\\r");
        break;
      case '\t':
        out += QLatin1String("\\t");
        break;
      case '\b':
        out += QLatin1String("\\b");
        break;
      case '\f':
        out += QLatin1String("\\f");
        break;
      default:
        if (c.unicode() < 0x20) {
          out += QStringLiteral("\\u%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0'));
        } else {
          out += c;
        }
    }
  }
  return out;
}

// Works on the text form, so the number 1 is true but 2 and the double 1.0 (text "1.0") are false.
// toBoolValue() differs: it takes other numbers and "on", but not "y".
bool ApiService::parseBool(const json::value *v) {
  if (v && v->is_bool()) return v->get_bool();
  const QString text = (!v || v->is_null()) ? QString() : textForm(*v).trimmed().toLower();
  return text == QLatin1String("true") || text == QLatin1String("1") || text == QLatin1String("yes") ||
         text == QLatin1String("y");
}

bool ApiService::toBoolValue(const json::value *v) {
  if (!v || v->is_null()) return false;
  if (v->is_bool()) return v->get_bool();
  if (isNumber(*v)) {
    const double n = *numericValue(*v);
    // The fraction is cut off first: 2 and -1 are true, 0.5 is false.
    return std::trunc(n) != 0.0;
  }
  const QString text = textForm(*v).trimmed().toLower();
  return text == QLatin1String("1") || text == QLatin1String("true") || text == QLatin1String("yes") ||
         text == QLatin1String("on");
}

// Anything but an object gives an empty map, so a caller cannot tell a wrong type from an empty
// object.
json::object ApiService::asStringDynamicMap(const json::value &v) {
  if (const json::object *map = v.if_object()) return *map;
  return {};
}

// Moves the object out of the reply, so the body must not be read afterwards.
json::object ApiService::replyMap(HttpResponse &reply) {
  if (json::object *map = reply.body.if_object()) return std::move(*map);
  return {};
}

QString ApiService::fileNameOfPath(const QString &path) {
  // Takes the later of both separators, so "C:\a/b.png" gives "b.png". A path without one comes
  // back whole; a path ending in one gives an empty name.
  const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
  return cut >= 0 ? path.mid(cut + 1) : path;
}

json::object ApiService::memberMap(const json::object &map, const char *key) {
  const json::value *v = json::find(map, key);
  return v ? asStringDynamicMap(*v) : json::object();
}

// The value is returned trimmed, and an entry of spaces alone is skipped like a missing one.
QString ApiService::firstNonEmptyString(const QList<std::optional<QString>> &values) {
  for (const auto &value : values) {
    if (value && !value->trimmed().isEmpty()) return value->trimmed();
  }
  return {};
}

bool ApiService::shouldReportAuthInvalid(const HttpFailure &failure) {
  const int status = failure.status();
  if (status != 401 && status != 403) return false;
  const QString path = failure.path().trimmed().toLower();
  // A refused login is about the credentials just entered, not about a session that has ended. The
  // paths are compared whole, so another login endpoint has to be added here.
  if (path.isEmpty() || path == QLatin1String("/auth/cs-workstation/login") || path == QLatin1String("/auth/login")) {
    return false;
  }
  // A 401 suffices by itself. A 403 may only mean a missing permission, so it counts as a lost
  // login only when its text speaks of the token or the authorization.
  if (status == 401) return true;
  const QString text = extractBackendErrorMessage(failure).toLower();
  if (text.isEmpty()) return false;
  for (const char *needle : {"authorization", "unauthorized", "token"}) {
    if (text.contains(QLatin1String(needle))) return true;
  }
  for (const QString &needle : {QStringLiteral("登录失效"), QStringLiteral("登录已过期"), QStringLiteral("鉴权")}) {
    if (text.contains(needle)) return true;
  }
  return false;
}

// When a message could not be sent because of a proxy, a 5xx status tells nothing about the
// backend's general health. Other paths and other causes are still reported as degraded.
bool ApiService::shouldSuppressGlobalDegradedSignal(const HttpFailure &failure) {
  if (failure.path().trimmed().toLower() != QLatin1String("/tiktok-client/message/send")) return false;
  const QString text = extractBackendErrorMessage(failure);
  return !text.isEmpty() && looksLikeProxyFailureMessage(text);
}

// Unlike resolveHttpFailureMessage() it leaves out the action, so the keyword tests see only what
// the server or the transport said.
QString ApiService::extractBackendErrorMessage(const HttpFailure &failure) {
  if (failure.response()) {
    if (const json::object *map = failure.response()->map()) {
      const std::optional<QString> backend = backendErrorText(*map);
      if (backend && !backend->trimmed().isEmpty()) return backend->trimmed();
    }
  }
  return failure.transportMessage().value_or(QString()).trimmed();
}

// After a receive timeout the request may already have been carried out, so the caller cannot take
// it as failed; repeating a write could do it twice.
bool ApiService::isUnconfirmedResult(const HttpFailure &failure) {
  return failure.kind() == HttpFailureKind::receiveTimeout;
}
