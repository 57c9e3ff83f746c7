#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_settings.h"
#include "core/services/http_client.h"
#include "core/utils/shared_result.h"

class WindowRuntime;

// One finished translation.
struct TranslationResult {
  QString translatedText;  // trimmed
  QString sourceLanguage;  // what the provider detected (an app code where it maps), else the requested source
  QString targetLanguage;  // the requested target
  // google, google-fallback (Google answered in place of the chosen provider), baidu,
  // youdao, deepl or ai.
  QString provider;
  QDateTime createdAt;  // window clock; drives the cache's age and eviction
};

// A failed translation. `message` is a ready-to-show Chinese text; screens show the text
// form (toString(), also what()): the fallen-back provider's label and " 失败后回退：" when
// Google answered in its place, the message, and "（代码：<code>）" when there is a code.
class TranslationException : public std::exception {
 public:
  TranslationException(QString provider, QString message, std::optional<QString> errorCode = std::nullopt,
                       std::optional<QString> fallbackFromProvider = std::nullopt, bool unreachable = false);

  const QString &provider() const { return _provider; }
  const QString &message() const { return _message; }
  const std::optional<QString> &errorCode() const { return _errorCode; }
  const std::optional<QString> &fallbackFromProvider() const { return _fallbackFromProvider; }
  // The translator could not be reached (no connection, a timeout, a proxy or gateway
  // refusal): nothing about this text went wrong, and a retry later may work.
  bool isUnreachable() const { return _unreachable; }

  QString toString() const;
  const char *what() const noexcept override { return _utf8.constData(); }

  // The Chinese label of a provider id in failure texts (any unknown id reads as Google).
  static QString formatProvider(const QString &provider);

 private:
  QString _provider;
  QString _message;
  std::optional<QString> _errorCode;
  std::optional<QString> _fallbackFromProvider;
  bool _unreachable = false;
  QByteArray _utf8;
};

// Where the outside translation providers live: the base address of each host (the
// request paths are fixed). Only https is used; plain http is accepted for a loopback
// host alone (the local stand-ins of the tests).
struct TranslationHosts {
  QUrl google = QUrl(QStringLiteral("https://translate.googleapis.com"));
  QUrl baidu = QUrl(QStringLiteral("https://fanyi-api.baidu.com"));
  QUrl youdao = QUrl(QStringLiteral("https://openapi.youdao.com"));
  QUrl deepl = QUrl(QStringLiteral("https://api.deepl.com"));
  QUrl deeplFree = QUrl(QStringLiteral("https://api-free.deepl.com"));

  // Every base is https, or http on a loopback host.
  bool isAcceptable() const;
};

// The window's only client of outside translation services (Google's free endpoint, Baidu,
// Youdao, DeepL) and of the backend's AI translation. One per window:
// runtime.service<TranslationService>().
//
// translate() normalises the provider and the language codes, answers letterless text
// (digits, punctuation, emoji) at once without a request, serves repeats from a result cache
// (24 hours, at most 320 results, the oldest evicted first), lets identical concurrent
// requests share one request, runs at most three provider requests at a time (the rest wait
// in arrival order), and turns every failure into a TranslationException. When the
// credentials snapshot allows it, a failed request is answered once more through Google
// (provider "google-fallback"), within the slot it already holds.
//
// A translation is a message-sized text: a provider's reply body is taken in up to
// kMaxReplyBytes and a translated text up to kMaxTranslatedChars (UTF-16 units); anything
// larger fails with "翻译结果过长" and is never cached.
//
// Translator keys go only into the requests that need them: never into logs or failure texts.
class TranslationService : public QObject {
  Q_OBJECT
 public:
  static constexpr int kMaxConcurrentRequests = 3;
  static constexpr int kCacheCapacity = 320;
  static constexpr qint64 kCacheLifetimeMs = 24LL * 3600 * 1000;
  static constexpr qint64 kMaxReplyBytes = 1024 * 1024;
  static constexpr qsizetype kMaxTranslatedChars = 64 * 1024;

  explicit TranslationService(WindowRuntime &runtime);
  ~TranslationService() override;

  // Translates `text` from `sourceLanguage` into `targetLanguage` with `provider`. Throws
  // std::invalid_argument("翻译内容不能为空") at once for a blank text; otherwise the task
  // fails with a TranslationException (or, for a fault outside the provider rules, with the
  // underlying error).
  QCoro::Task<TranslationResult> translate(const TranslationRuntimeConfig &config, const QString &sourceLanguage,
                                           const QString &targetLanguage, const QString &text, const QString &provider);

  // Tests point the providers at local stand-ins. Refused (false, nothing changed) unless
  // every base is acceptable.
  bool setHosts(const TranslationHosts &hosts);
  const TranslationHosts &hosts() const { return _hosts; }
  // Whether a proxy route is known (chooses between the two Google reachability texts).
  // Default: the window's DesktopResourceProxyService, when it exists.
  void setProxyRouteProbe(std::function<bool()> probe) { _proxyRouteProbe = std::move(probe); }

  // The last answer of the translation line: true after a translation failed because the
  // translator could not be reached, false again after the next translation came back.
  bool lineUnreachable() const { return _lineUnreachable; }

  int activeTranslationCount() const { return _activeTranslationCount; }
  int waitingTranslationCount() const { return int(_translationSlotWaiters.size()); }
  int cacheSize() const { return int(_cacheOrder.size()); }
  bool isCached(const QString &key) const { return _cache.contains(key); }
  int inFlightCount() const { return int(_inFlight.size()); }

  // --- rules, public for their tests ------------------------------------------------------
  static QString normalizeProvider(const QString &provider);
  static QString normalizeSourceLanguage(const QString &code);
  static QString normalizeTargetLanguage(const QString &code);
  // True when the text holds no letter of the scripts the providers translate.
  static bool shouldSkipTranslation(const QString &text);
  static QString buildCacheKey(const QString &provider, const QString &source, const QString &target,
                               const QString &text);
  // Youdao's v3 signature input: the text up to 20 UTF-16 units, else its first 10 units,
  // its length and its last 10 units.
  static QString truncateForYoudao(const QString &text);
  static QString baiduErrorMessage(const QString &code, const QString &errorMessage);
  static QString youdaoErrorMessage(const QString &code);
  static QString humanizeAIError(const QString &errorText);
  enum class LanguageTable { deepl, youdao, baidu };
  static QString mapLanguage(const QString &code, LanguageTable table);
  static QString reverseMappedLanguage(const QString &code, LanguageTable table);
  static QString extractYoudaoDetectedLanguage(const QString &l, const QString &requestedSource);
  // The Google reply's text, or a TranslationException (google) for a reply that is no list
  // of lists.
  static QString extractGoogleTranslation(const json::value &reply);
  static QString extractGoogleDetectedLanguage(const json::value &reply, const QString &requestedSource);
  static TranslationException mapHttpException(const HttpFailure &failure, const QString &provider,
                                               const std::optional<QString> &fallbackFromProvider,
                                               bool proxyRouteKnown);
  static bool isGoogleConnectivityError(const HttpFailure &failure);
  static QString extractHttpErrorMessage(const HttpFailure &failure);

 signals:
  void lineUnreachableChanged();

 private:
  using PendingResult = SharedResult<TranslationResult>;

  static QCoro::Task<void> runRequest(QPointer<TranslationService> self, QString key,
                                      std::shared_ptr<PendingResult> pending, TranslationRuntimeConfig config,
                                      QString source, QString target, QString text, QString provider);
  void setLineUnreachable(bool unreachable);
  QCoro::Task<void> acquireTranslationSlot();
  void releaseTranslationSlot();
  QCoro::Task<TranslationResult> translateUncached(TranslationRuntimeConfig config, QString source, QString target,
                                                   QString text, QString provider);
  void putCache(const QString &key, const TranslationResult &result);

  QCoro::Task<TranslationResult> translateWithGoogleFree(QString source, QString target, QString text,
                                                         std::optional<QString> fallbackFromProvider);
  QCoro::Task<TranslationResult> translateWithBaidu(TranslationRuntimeConfig config, QString source, QString target,
                                                    QString text);
  QCoro::Task<TranslationResult> translateWithYoudao(TranslationRuntimeConfig config, QString source, QString target,
                                                     QString text);
  QCoro::Task<TranslationResult> translateWithDeepL(TranslationRuntimeConfig config, QString source, QString target,
                                                    QString text);
  QCoro::Task<TranslationResult> translateWithAI(QString source, QString target, QString text);

  // Sends one provider request with the service's time limits and Accept header; a failure
  // comes back as HttpFailure. The caller checks its own liveness afterwards.
  QCoro::Task<HttpResponse> send(HttpRequest request);
  TranslationResult makeResult(QString text, QString source, QString target, QString provider) const;
  // The result, or "翻译结果过长" when its text passes kMaxTranslatedChars.
  static TranslationResult checkedSize(TranslationResult result, const std::optional<QString> &fallbackFromProvider);
  bool proxyRouteKnown() const;
  // A microsecond time stamp for request salts: the window clock, strictly increasing.
  qint64 nextSaltMicros();

  WindowRuntime &_runtime;
  TranslationHosts _hosts;
  std::function<bool()> _proxyRouteProbe;
  std::shared_ptr<HttpClient> _httpClient;

  bool _lineUnreachable = false;
  int _activeTranslationCount = 0;
  std::deque<std::shared_ptr<SharedDone>> _translationSlotWaiters;
  QHash<QString, TranslationResult> _cache;
  QList<QString> _cacheOrder;  // insertion order of the cache's keys
  QHash<QString, std::shared_ptr<PendingResult>> _inFlight;
  qint64 _lastSaltMicros = 0;
};
