#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_connectivity.h"
#include "core/services/http_client.h"
#include "core/services/http_path.h"
#include "core/utils/app_exception.h"

class AuthTokenSource;
class DeviceFingerprintSource;
class InMemoryAuthTokenSource;
class WindowRuntime;

// One field of a multipart/form-data body: a text field (`data`) or a file read
// from `filePath` and sent under `fileName`.
struct ApiMultipartField {
  QString name;
  QByteArray data;
  QString filePath;
  QString fileName;
  QByteArray contentType; // empty: guessed from the file name
};

// One request below the REST base, as the endpoint methods describe it.
struct ApiRequest {
  QByteArray method = "GET";
  QString path; // begins with "/"; id segments encoded (http_path)
  QList<QPair<QString, QString>>
      query; // in this order; values percent-encoded on the wire
  std::optional<json::value> json;    // JSON body
  QList<ApiMultipartField> multipart; // multipart/form-data body when not empty
  QList<QPair<QByteArray, QByteArray>> headers; // extra headers
  bool media = false; // media time limits (120 s transfer phases)
};

// A failure whose message is already the endpoint method's final text: the
// guards of the endpoint methods pass it on unchanged.
class ApiFinalFailure : public AppException {
public:
  using AppException::AppException;
};

// The window's client of the backend REST API: attaches the operator's bearer
// token, reports every outcome to the window's connectivity stream (only
// changes of its own last state), maps failures to ready-to-show texts and
// offers the reply rules the endpoint methods share. One instance per window:
// runtime.service<ApiService>().
//
// The endpoint methods are grouped by family below, each family in its own
// source file (api_service_<family>.cpp). Every method fails with an
// AppException whose message is ready to show. A family's methods follow the
// same shape:
//
//   QCoro::Task<json::object> ApiService::someEndpoint(QString id) {
//     const QString action = QStringLiteral("某操作失败");
//     try {
//       ApiRequest r;
//       r.method = "POST";
//       r.path = http_path::join({"things",
//       http_path::pathSegment(id.trimmed()), "do"}); r.json =
//       json::object{{"key", "value"}}; HttpResponse reply = co_await
//       send(std::move(r)); co_return ensureResponseMap(reply.body, action);
//     } catch (...) {
//       throw standardFailure(std::current_exception(), action);
//     }
//   }
class ApiService : public QObject {
  Q_OBJECT
public:
  explicit ApiService(WindowRuntime &runtime);
  ~ApiService() override;

  // ===================================================================================
  // Core: configuration, token, sending
  // ===================================================================================

  // origin + "/api/" + version, as the window's AppConfig holds it now.
  QString restBase() const;
  // Time limits (tests shorten them; the window clock times them either way).
  void setTimeouts(const HttpTimeouts &standard, const HttpTimeouts &media);
  const HttpTimeouts &standardTimeouts() const { return _standardTimeouts; }
  // The window's current locale code ("zh-CN", "en", "en_US" ...); the locale
  // holder installs it. Without one the service's own texts are Chinese.
  void setLocaleResolver(std::function<QString()> resolver) {
    _localeResolver = std::move(resolver);
  }

  // Token: read once from the window's token store before the first request
  // (concurrent callers share one read); saveToken/clearToken settle it without
  // a read.
  QCoro::Task<void> ensureTokenLoaded();
  QCoro::Task<void> saveToken(QString token);
  QCoro::Task<void> clearToken();
  const std::optional<QString> &token() const { return _token; }
  bool tokenLoaded() const { return _tokenLoaded; }

  // Sends one request through the hooks: waits for the token, attaches the
  // headers, reports the outcome to the connectivity stream. Throws HttpFailure
  // (time-outs with their ready-to-show transport messages); a failure building
  // the request (an unreadable file) is an AppException.
  QCoro::Task<HttpResponse> send(ApiRequest request);

  // Sends `request`; when its failure, mapped by the standard mapping with
  // `action`, looks like a proxy failure, sends it once more with `x-proxy:
  // __direct__`. The result tells whether the reply is the retry's (then a map
  // reply, the method's result). Failures of the retry path are
  // ApiFinalFailure.
  struct DirectRetryResult {
    HttpResponse response;
    bool retried = false;
  };
  QCoro::Task<DirectRetryResult> sendWithDirectRetry(ApiRequest request,
                                                     QString action);

  // ===================================================================================
  // Core: reply rules and failure texts (shared by every family)
  // ===================================================================================

  // `code` is "200", 200 or "success".
  static bool isBroadSuccessCode(const json::object &reply);
  // `code` is "success".
  static bool isStrictSuccessCode(const json::object &reply);
  // `message`, or `error` when `message` is absent or null, in text form (an
  // empty `message` does not fall back); none when both are absent or null.
  static std::optional<QString> backendErrorText(const json::object &reply);
  // The text form of a JSON value: texts as they are, numbers and booleans
  // plainly, null as "null", containers as JSON.
  static QString textForm(const json::value &v);

  // A 2xx map reply that still refuses: a non-empty `error`, or a `code` that
  // is a number or numeric text of 400 or more. Gives the refusal's text (the
  // backend error text, else `error`, else empty) or none when the reply does
  // not refuse.
  static std::optional<QString> bodyRefusal(const json::object &reply);

  // The standard failure mapping of an HTTP failure.
  static QString resolveHttpFailureMessage(const HttpFailure &failure,
                                           const QString &action);
  // The reply body as a map; fails with the text of a non-null `error`, or with
  // action + ": 响应格式无效" for any other body.
  static json::object ensureResponseMap(const json::value &body,
                                        const QString &action);
  // The text form of a caught failure: "Exception: <message>" for an
  // AppException, the client's description for an HTTP failure.
  static QString failureText(const std::exception &e);

  // The guard of the endpoint methods: an ApiFinalFailure unchanged; an HTTP
  // failure by the standard mapping; anything else as action + ": " + its
  // failure text.
  static AppException standardFailure(std::exception_ptr failure,
                                      const QString &action);
  // The inline guard of the operator-profile and account writes: an HTTP
  // failure with a map reply gives its backend error text (or `fallback`),
  // without one `networkText` +
  // ": " + the transport message; anything else fallback + ": " + its failure
  // text.
  static AppException inlineFailure(std::exception_ptr failure,
                                    const QString &fallback,
                                    const QString &networkText);

  bool isEnglish() const;
  QString failureMessage(const QString &chinese, const QString &english) const;
  QString networkConnectionFailedMessage() const;

  static QList<QPair<QByteArray, QByteArray>> directProxyOverrideHeaders();
  static bool looksLikeProxyFailureMessage(const QString &text);

  // A map as one JSON text without blanks, in the map's key order.
  static QString mapToJsonString(const json::object &map);
  // Escapes a text for a JSON string: \\ \" \n \r \t \b \f, and every other
  // control character below U+0020 as \u00XX.
  static QString escapeString(const QString &text);

  // "true", "1", "yes", "y" (any case, trimmed) or a boolean true.
  static bool parseBool(const json::value *v);
  // A boolean; a number whose integer part is not 0; "1", "true", "yes", "on".
  static bool toBoolValue(const json::value *v);
  // A map unchanged; anything else an empty map.
  static json::object asStringDynamicMap(const json::value &v);
  // The first element that is not blank, trimmed; "" when none.
  static QString
  firstNonEmptyString(const QList<std::optional<QString>> &values);

  // Connectivity rules (exposed for tests).
  static bool shouldReportAuthInvalid(const HttpFailure &failure);
  static bool shouldSuppressGlobalDegradedSignal(const HttpFailure &failure);
  static QString extractBackendErrorMessage(const HttpFailure &failure);
  // True when a failure leaves it open whether the backend acted on the
  // request: the request was sent and no reply came in time (a send must then
  // not be repeated).
  static bool isUnconfirmedResult(const HttpFailure &failure);

  // ===================================================================================
  // Operator: sign-in, sign-out, profile, password, avatar, preferences
  // (api_service_operator.cpp)
  // ===================================================================================

  QCoro::Task<json::object>
  csWorkstationLogin(QString username, QString password, QString captchaToken);
  // Never fails; the token is cleared in every case. True when the backend
  // confirmed.
  QCoro::Task<bool> logout();
  QCoro::Task<json::object> getCurrentCSProfile();
  QCoro::Task<void> updateProfile(std::optional<QString> nickname,
                                  std::optional<QString> email,
                                  std::optional<QString> phone);
  QCoro::Task<void> updatePassword(QString currentPassword,
                                   QString newPassword);
  QCoro::Task<json::object> uploadAvatar(QString filePath);
  struct CSSettingsUpdate {
    std::optional<QString> language;
    std::optional<QString> theme;
    std::optional<bool> notificationSound;
    std::optional<bool> autoTranslate;
    std::optional<QString> defaultReplyLanguage;
    std::optional<int> messagePageSize;
  };
  QCoro::Task<void> updateSettings(CSSettingsUpdate settings);
  static constexpr int kLogoutLimitMs = 5'000;

  // ===================================================================================
  // Accounts, statistics, runtime configuration, AI translation
  // (api_service_accounts.cpp)
  // ===================================================================================

  static constexpr int kAccountPageSize = 1000;
  static constexpr int kAccountPageLimit = 200;
  // Every page of the operator's account list, items as received, de-duplicated
  // by id.
  QCoro::Task<json::array> getAccounts();
  QCoro::Task<void> updateAccountPin(QString accountId, bool pinned);
  QCoro::Task<void> updateAccountOrder(QStringList accountIds);
  QCoro::Task<void> updateAccountProfiles(QList<qint64> accountIds);
  QCoro::Task<json::object>
  batchUpdateTikTokAccountProfile(QString accountId, json::array updates);
  QCoro::Task<json::object> uploadTikTokAccountAvatar(QString accountId,
                                                      QString filePath);
  QCoro::Task<json::object> getCSStatisticsOverview(int rangeDays);
  QCoro::Task<json::object> getCSWorkstationRuntimeConfig();
  QCoro::Task<QString> generateAITranslation(QString sourceLanguageLabel,
                                             QString text,
                                             QString targetLanguageLabel);
  static QString aiTranslationPrompt(const QString &sourceLabel,
                                     const QString &text,
                                     const QString &targetLabel);
  static QString sanitizeAITranslation(const QString &content);

  // Applies one page of the account list to `collected` (moving the items,
  // never copying them). Gives true when the list is complete after this page.
  struct AccountPageState {
    json::array collected;
    QSet<QString> seenIds;
  };
  static bool applyAccountPage(AccountPageState &state, json::object &reply,
                               int page);

  // ===================================================================================
  // Message-side families (history, conversations, relationships, shared
  // videos, chat send, notifications, quick replies and side panels) are
  // declared here by their own sections, each implemented in its
  // api_service_<family>.cpp.
  // ===================================================================================

  // ===================================================================================
  // DM lines (api_service_dm_lines.cpp)
  // ===================================================================================

  QCoro::Task<QList<json::object>> getZazIzoVIConnectableAccounts();
  QCoro::Task<json::object> connectZazIzoVIAccount(QString accountId,
                                                   bool force);
  QCoro::Task<json::object> refreshZazIzoVIAuth(QString accountId, bool manual,
                                                QString reason);
  QCoro::Task<void> markZazIzoVIRefreshNeeded(QString accountId,
                                              QString reason);

signals:
  // Emitted when a token read settles (successfully or not).
  void tokenLoadSettled();

private:
  QCoro::Task<void> loadToken();
  AuthTokenSource &tokenSource();
  DeviceFingerprintSource &fingerprintSource();
  void reportConnectivity(const QString &message, AppConnectivityState state,
                          std::optional<int> statusCode = {});
  HttpFailure applyFailureHook(const HttpFailure &failure);
  HttpRequest buildRequest(const ApiRequest &request) const;

  WindowRuntime &_runtime;
  std::unique_ptr<HttpClient> _http;
  HttpTimeouts _standardTimeouts = HttpTimeouts::standard();
  HttpTimeouts _mediaTimeouts = HttpTimeouts::media();
  std::function<QString()> _localeResolver;

  std::optional<QString> _token;
  bool _tokenLoaded = false;
  bool _tokenLoadFailed = false;
  bool _tokenLoading = false;
  quint64 _tokenRevision = 0; // bumped by saveToken/clearToken; a read that
                              // started before is dropped
  std::unique_ptr<InMemoryAuthTokenSource> _memoryTokens;
  std::unique_ptr<DeviceFingerprintSource> _memoryFingerprint;

  std::optional<AppConnectivityState> _lastApiConnectivityState;
};
