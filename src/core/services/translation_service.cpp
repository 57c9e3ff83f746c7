/*
 * Translates a text through one of several web providers or the app's AI service, and answers
 * repeated or simultaneous requests from shared results. translate() cleans its input, returns
 * text without letters unchanged, then tries the result cache and the map of running requests
 * before it starts a detached runRequest(). That coroutine waits for one of a limited number of
 * slots, lets translateUncached() call the provider and, where the configuration allows it, fall
 * back to Google, then caches the result and settles the shared pending object. The service can be
 * destroyed at any suspension point, so the coroutines recheck a QPointer before they touch
 * members again. Provider failures become TranslationException, whose unreachable flag drives the
 * signal about the state of the line.
 */
#include "core/services/translation_service.h"

#include <QCryptographicHash>
#include <QHostAddress>
#include <stdexcept>

#include "core/models/translation_settings.h"
#include "core/services/api_service.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/services/http_query.h"
#include "core/services/network_access.h"
#include "core/utils/app_exception.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

namespace {

// These ids are compared exactly, are part of the cache key and are stored in results.
// normalizeProvider() lower-cases its input before the lookup, so an id with a capital letter
// would never match.
const QString kGoogle = QStringLiteral("google");
const QString kBaidu = QStringLiteral("baidu");
const QString kYoudao = QStringLiteral("youdao");
const QString kDeepL = QStringLiteral("deepl");
const QString kAI = QStringLiteral("ai");

// A request that outlived its window: nobody is left to see the failure.
AppException windowClosed() { return AppException(QStringLiteral("翻译已取消：窗口已关闭")); }

// The text of a scalar as it was sent (strings untrimmed); null and containers give "".
QString rawText(const json::value *v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return json::toQString(v->get_string());
  return json::text(v);
}

// The path of a provider request on its host's base address.
QUrl endpoint(const QUrl &base, const QString &path) {
  // Slashes at the end of the base path are dropped because the request path brings its own: base
  // path "/mock/" with "/api" gives "/mock/api", and a bare "/" gives "/api" rather than "//api".
  QUrl url = base;
  QString basePath = url.path();
  while (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
  url.setPath(basePath + path);
  return url;
}

// A form POST to a provider (keys and values escaped, "+" too, so it never reads as a space).
HttpRequest formRequest(const QUrl &base, const QString &path, const QList<QPair<QString, QString>> &fields) {
  HttpRequest request;
  request.method = "POST";
  request.path = path;
  request.url = endpoint(base, path);
  request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
  request.body = http_query::encode(fields);
  return request;
}

// One language per row: the app's code, then the code of each provider that has its own spelling.
// The rows are read in both directions, by mapLanguage() for the request and by
// reverseMappedLanguage() for the detected language.
struct LanguageRow {
  const char *app;
  const char *deepl;
  const char *youdao;
  const char *baidu;
};

// The reverse lookup takes the first row that matches without regard to case, so a code may stand
// only once in a provider's column. Entries are read as Latin-1, so they have to stay within that
// range.
constexpr LanguageRow kLanguageRows[] = {
    {"auto", "auto", "auto", "auto"}, {"zh-CN", "ZH", "zh-CHS", "zh"}, {"en", "EN", "en", "en"},
    {"ja", "JA", "ja", "jp"},         {"ko", "KO", "ko", "kor"},       {"es", "ES", "es", "spa"},
    {"pt", "PT", "pt", "pt"},         {"fr", "FR", "fr", "fra"},       {"de", "DE", "de", "de"},
    {"th", "TH", "th", "th"},         {"vi", "VI", "vi", "vie"},       {"id", "ID", "id", "id"},
    {"ar", "AR", "ar", "ara"},        {"ru", "RU", "ru", "ru"},
};

// A table value outside the three cases yields the app's own code, so the caller gets a usable
// string and not a null pointer.
const char *providerCode(const LanguageRow &row, TranslationService::LanguageTable table) {
  switch (table) {
    case TranslationService::LanguageTable::deepl:
      return row.deepl;
    case TranslationService::LanguageTable::youdao:
      return row.youdao;
    case TranslationService::LanguageTable::baidu:
      return row.baidu;
  }
  return row.app;
}

// Hashes the UTF-8 bytes and gives lower-case hex: 32 characters for the MD5 signature of Baidu,
// 64 for the SHA-256 signature of Youdao.
QString hexDigest(const QString &input, QCryptographicHash::Algorithm algorithm) {
  return QString::fromLatin1(QCryptographicHash::hash(input.toUtf8(), algorithm).toHex());
}

// Wraps a result that is already at hand in a task. translate() is a plain function that returns
// tasks, so its early answers need this form.
QCoro::Task<TranslationResult> ready(TranslationResult result) { co_return result; }

}  // namespace

// ---------------------------------------------------------------------------------------
// TranslationException
// ---------------------------------------------------------------------------------------

TranslationException::TranslationException(QString provider, QString message, std::optional<QString> errorCode,
                                           std::optional<QString> fallbackFromProvider, bool unreachable)
    : _provider(std::move(provider)),
      _message(std::move(message)),
      _errorCode(std::move(errorCode)),
      _fallbackFromProvider(std::move(fallbackFromProvider)),
      _unreachable(unreachable),
      _utf8(toString().toUtf8()) {}

// The constructor calls this to fill _utf8, so the provider, message, code and fallback members
// have to be declared before _utf8; members are initialised in declaration order. With fallback
// "baidu", message "翻译文本过长" and code "413" the text is "百度翻译 失败后回退：翻译文本过长（代码：413）".
QString TranslationException::toString() const {
  QString out;
  if (_fallbackFromProvider) out += formatProvider(*_fallbackFromProvider) + QStringLiteral(" 失败后回退：");
  out += _message;
  // A blank code is left out, so the message does not end in empty brackets.
  if (_errorCode && !_errorCode->trimmed().isEmpty())
    out += QStringLiteral("（代码：") + *_errorCode + QStringLiteral("）");
  return out;
}

QString TranslationException::formatProvider(const QString &provider) {
  if (provider == kBaidu) return QStringLiteral("百度翻译");
  if (provider == kYoudao) return QStringLiteral("有道翻译");
  if (provider == kDeepL) return QStringLiteral("DeepL 翻译");
  if (provider == kAI) return QStringLiteral("AI 翻译");
  // Also the answer for an id that none of the tests above knows, in line with
  // normalizeProvider(), which turns unsupported ids into Google.
  return QStringLiteral("Google 翻译");
}

// ---------------------------------------------------------------------------------------
// TranslationHosts
// ---------------------------------------------------------------------------------------

bool TranslationHosts::isAcceptable() const {
  // One bad address refuses the whole set. Requests carry credentials and the user's text, so
  // plain http is accepted only for a loopback address.
  for (const QUrl &base : {google, baidu, youdao, deepl, deeplFree}) {
    if (!base.isValid() || base.host().isEmpty()) return false;
    if (base.scheme() == QLatin1String("https")) continue;
    if (base.scheme() == QLatin1String("http") && QHostAddress(base.host()).isLoopback()) continue;
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------
// Service
// ---------------------------------------------------------------------------------------

TranslationService::TranslationService(WindowRuntime &runtime)
    : _runtime(runtime),
      _httpClient(std::make_shared<HttpClient>(runtime.service<NetworkAccess>().manager(), runtime.clock())) {}

TranslationService::~TranslationService() {
  // Requests waiting for a slot end with the window.
  auto waiters = std::exchange(_translationSlotWaiters, {});
  // The member queue was emptied first, so code that runs as a result of fail() cannot change the
  // list being walked. Requests that already hold a slot are not in this list; they notice the end
  // through their QPointer.
  for (const auto &waiter : waiters) waiter->fail(std::make_exception_ptr(windowClosed()));
}

// All or nothing: a refused set leaves the hosts in use as they were. Requests read the hosts when
// they are built, so one already sent keeps its address.
bool TranslationService::setHosts(const TranslationHosts &hosts) {
  if (!hosts.isAcceptable()) return false;
  _hosts = hosts;
  return true;
}

// Not a coroutine itself: the reference parameters are read before it returns, and what the
// request needs later is copied into runRequest(). For the same reason the exception for blank
// text leaves this call directly and not through the awaited task.
QCoro::Task<TranslationResult> TranslationService::translate(const TranslationRuntimeConfig &config,
                                                             const QString &sourceLanguage,
                                                             const QString &targetLanguage, const QString &text,
                                                             const QString &provider) {
  const QString trimmed = text.trimmed();
  const QString normalizedProvider = normalizeProvider(provider);
  const QString source = normalizeSourceLanguage(sourceLanguage);
  const QString target = normalizeTargetLanguage(targetLanguage);
  if (trimmed.isEmpty()) throw std::invalid_argument("翻译内容不能为空");
  // Numbers, punctuation and the like come back as they are, without using the cache, a slot or
  // the network. The result still names the normalised provider and languages.
  if (shouldSkipTranslation(trimmed)) return ready(makeResult(trimmed, source, target, normalizedProvider));

  // The key is built from the normalised values, so " DeepL " and "deepl", or texts that differ
  // only in outer spaces, share one entry.
  const QString key = buildCacheKey(normalizedProvider, source, target, trimmed);
  const auto cached = _cache.constFind(key);
  if (cached != _cache.constEnd() &&
      _runtime.clock().nowMs() - cached->createdAt.toMSecsSinceEpoch() < kCacheLifetimeMs) {
    // An entry past its lifetime is not removed here; the new request overwrites it through
    // putCache().
    return ready(*cached);
  }
  // A second caller with the same key joins the running request and shares its outcome, a failure
  // included. The config of the caller that started the request is the one used.
  if (std::shared_ptr<PendingResult> pending = _inFlight.value(key)) return PendingResult::wait(pending);

  // Registered before the request is started, because a QCoro task runs at once up to its first
  // suspension. If the request finished in that stretch, a later insert would leave a settled
  // entry in the map that nothing removes.
  auto pending = std::make_shared<PendingResult>();
  _inFlight.insert(key, pending);
  runDetached(
      runRequest(QPointer<TranslationService>(this), key, pending, config, source, target, trimmed, normalizedProvider),
      QStringLiteral("TranslationService.translate"));
  return PendingResult::wait(pending);
}

// Reaches the service through self, since it may be gone after any co_await; the other parameters
// are copies owned by the coroutine frame. Whatever happens inside the try block, the pending
// object is settled at the end, so its waiters are not left hanging.
QCoro::Task<void> TranslationService::runRequest(QPointer<TranslationService> self, QString key,
                                                 std::shared_ptr<PendingResult> pending,
                                                 TranslationRuntimeConfig config, QString source, QString target,
                                                 QString text, QString provider) {
  std::optional<TranslationResult> result;
  std::exception_ptr failure;
  bool holdsSlot = false;
  bool unreachable = false;
  try {
    co_await self->acquireTranslationSlot();
    if (!self) throw windowClosed();
    // Set only once the slot is really held. A wait that ends in an exception skips this line, so
    // the cleanup below does not give back a slot that was never taken.
    holdsSlot = true;
    result = co_await self->translateUncached(std::move(config), source, target, text, provider);
    if (!self) throw windowClosed();
    // Stored before the key leaves the in-flight map: a caller in between is answered here.
    self->putCache(key, *result);
  } catch (const TranslationException &e) {
    // The exception seen here is the final one. After a fallback, Google's failure decides the
    // state of the line, not that of the provider tried first.
    unreachable = e.isUnreachable();
    failure = std::current_exception();
  } catch (...) {
    // Covers failures such as the closed window. They leave unreachable at false and so do not
    // change the state of the line.
    failure = std::current_exception();
  }
  if (self) {
    // A translation that came back says the line works again; only an unreachable line
    // says it does not (a refused text says nothing about the line).
    if (!failure) self->setLineUnreachable(false);
    else if (unreachable) self->setLineUnreachable(true);
    // Done after success and failure alike; a path that kept its slot would lower the number of
    // parallel requests for the rest of the service's life.
    if (holdsSlot) self->releaseTranslationSlot();
    // Removes the entry only while it is still this request's own. A failed request leaves the map
    // too, without a cache entry, so the next call with the same key tries again.
    if (self->_inFlight.value(key) == pending) self->_inFlight.remove(key);
  }
  // Stands outside the test of self on purpose: callers hold the pending object themselves and
  // need an answer even when the service is gone. It is also the last step, so a caller that
  // continues from here finds the slot released and the key removed.
  if (failure) {
    pending->fail(failure);
  } else {
    // The result surely holds a value here, since every way past its assignment without a value
    // has set failure.
    pending->complete(*result);
  }
}

// Emits only on a change, so a row of failures gives one signal and the next success gives one
// more.
void TranslationService::setLineUnreachable(bool unreachable) {
  if (_lineUnreachable == unreachable) return;
  _lineUnreachable = unreachable;
  emit lineUnreachableChanged();
}

// Returns once the caller holds a slot, which has to be given back with releaseTranslationSlot().
// Throws if the service ends while the caller is still queued.
QCoro::Task<void> TranslationService::acquireTranslationSlot() {
  if (_activeTranslationCount < kMaxConcurrentRequests) {
    ++_activeTranslationCount;
    co_return;
  }
  // Shared by the queue and this coroutine's wait, so the object outlives its removal from the
  // queue. New waiters join at the back and are served from the front, in order of arrival.
  auto waiter = std::make_shared<SharedDone>();
  _translationSlotWaiters.push_back(waiter);
  // The releasing request hands its slot over: the count stays as it is.
  co_await SharedDone::wait(waiter);
}

// A waiter inherits the slot directly. If the count went down and up again instead, a new request
// could take the free place in between and overtake the queue.
void TranslationService::releaseTranslationSlot() {
  if (!_translationSlotWaiters.empty()) {
    std::shared_ptr<SharedDone> next = _translationSlotWaiters.front();
    // Taken off the queue before it is completed, so whatever the completion sets running does not
    // find this waiter there again.
    _translationSlotWaiters.pop_front();
    next->complete(true);
    return;
  }
  // With nobody waiting the slot really becomes free; the test keeps the count from going below
  // zero.
  if (_activeTranslationCount > 0) --_activeTranslationCount;
}

// _cache and _cacheOrder hold the same keys. Storing a known key again replaces the value and
// keeps its place in the order, so the list gets no duplicates.
void TranslationService::putCache(const QString &key, const TranslationResult &result) {
  if (!_cache.contains(key)) _cacheOrder.append(key);
  _cache.insert(key, result);
  // One removal is enough, since a call adds at most one key and so exceeds the capacity by at
  // most one.
  if (_cacheOrder.size() <= kCacheCapacity) return;
  // The oldest result goes; among results of the same time, the one stored first.
  qsizetype oldest = 0;
  qint64 oldestMs = _cache.value(_cacheOrder.first()).createdAt.toMSecsSinceEpoch();
  for (qsizetype i = 1; i < _cacheOrder.size(); ++i) {
    const qint64 ms = _cache.value(_cacheOrder.at(i)).createdAt.toMSecsSinceEpoch();
    // The strict comparison keeps the first of equal times: for 300, 100, 100 the entry at index 1
    // goes, not the one at index 2.
    if (ms < oldestMs) {
      oldest = i;
      oldestMs = ms;
    }
  }
  // takeAt() removes the key from the order and hands it to the map's remove(), so both lose it in
  // one step.
  _cache.remove(_cacheOrder.takeAt(oldest));
}

// Picks the provider's method and, if that fails, may try Google once. Providers report failure by
// throwing, including for missing credentials, so an unconfigured provider can lead to the
// fallback as well.
QCoro::Task<TranslationResult> TranslationService::translateUncached(TranslationRuntimeConfig config, QString source,
                                                                     QString target, QString text, QString provider) {
  QPointer<TranslationService> self(this);
  try {
    TranslationResult result;
    if (provider == kBaidu) {
      result = co_await translateWithBaidu(config, source, target, text);
    } else if (provider == kYoudao) {
      result = co_await translateWithYoudao(config, source, target, text);
    } else if (provider == kDeepL) {
      result = co_await translateWithDeepL(config, source, target, text);
    } else if (provider == kAI) {
      result = co_await translateWithAI(source, target, text);
    } else {
      result = co_await translateWithGoogleFree(source, target, text, std::nullopt);
    }
    // The size check is inside the try block, so an overlong answer from another provider also
    // leads to the fallback.
    co_return checkedSize(std::move(result), std::nullopt);
  } catch (...) {
    // Rethrows the original exception when the service is gone, when Google itself was the
    // provider, or when the configuration does not want a fallback. The second attempt stands
    // after the handler because C++ does not allow co_await inside a catch block.
    if (!self || provider == kGoogle || !config.fallbackToGoogleWhenTranslatorUnavailable) throw;
  }
  qCDebug(lcApi).noquote()
      << QStringLiteral("⚠️ %1失败，改用 Google 翻译").arg(TranslationException::formatProvider(provider));
  // A fallback result carries the provider "google-fallback" but is cached under the key of the
  // provider asked for. Until it expires, the same request is answered from it without another
  // attempt at that provider.
  co_return checkedSize(co_await self->translateWithGoogleFree(source, target, text, provider), provider);
}

// The length is counted in UTF-16 units, and a text exactly at the limit passes.
TranslationResult TranslationService::checkedSize(TranslationResult result,
                                                  const std::optional<QString> &fallbackFromProvider) {
  if (result.translatedText.size() <= kMaxTranslatedChars) return result;
  // In a fallback the result's provider is "google-fallback", which is no provider id, so the
  // exception names Google itself and gives the first provider separately.
  throw TranslationException(fallbackFromProvider ? kGoogle : result.provider, QStringLiteral("翻译结果过长"),
                             std::nullopt, fallbackFromProvider);
}

// ---------------------------------------------------------------------------------------
// Providers
// ---------------------------------------------------------------------------------------

QCoro::Task<HttpResponse> TranslationService::send(HttpRequest request) {
  // Held by this frame, so the client outlives the call even when the service goes first.
  const std::shared_ptr<HttpClient> client = _httpClient;
  request.timeouts = HttpTimeouts{8'000, 8'000, 12'000, 60'000};
  // Both kinds of body get the same cap. mapHttpException() words a replyTooLarge failure as an
  // overlong translation.
  request.replyLimits.jsonBytes = kMaxReplyBytes;
  request.replyLimits.mediaBytes = kMaxReplyBytes;
  request.headers.prepend({QByteArrayLiteral("Accept"), QByteArrayLiteral("application/json")});
  co_return co_await client->send(std::move(request));
}

// Serves both as the Google provider and as the fallback. fallbackFromProvider names the provider
// that failed before, or is empty for a direct request; it changes the wording of failures and the
// provider name in the result.
QCoro::Task<TranslationResult> TranslationService::translateWithGoogleFree(
    QString source, QString target, QString text, std::optional<QString> fallbackFromProvider) {
  QPointer<TranslationService> self(this);
  HttpRequest request;
  request.method = "GET";
  request.path = QStringLiteral("/translate_a/single");
  request.url = endpoint(_hosts.google, request.path);
  const QList<QPair<QString, QString>> query{{QStringLiteral("client"), QStringLiteral("gtx")},
                                             {QStringLiteral("sl"), source},
                                             {QStringLiteral("tl"), target},
                                             {QStringLiteral("dt"), QStringLiteral("t")},
                                             {QStringLiteral("q"), text}};
  // The query is already percent-encoded, so it is parsed strictly and QUrl does not try to
  // correct it. Signs such as "&" or "+" in the text stay part of the "q" value.
  request.url.setQuery(QString::fromLatin1(http_query::encode(query)), QUrl::StrictMode);
  HttpResponse response;
  try {
    response = co_await send(std::move(request));
  } catch (const HttpFailure &failure) {
    // self is tested first because proxyRouteKnown() reads members; with the service gone the
    // message is the one for no known proxy.
    throw mapHttpException(failure, kGoogle, fallbackFromProvider, self && self->proxyRouteKnown());
  }
  // Needed before makeResult(), which reads the window's clock through a member. The other
  // provider methods repeat this test after their request for the same reason.
  if (!self) throw windowClosed();
  try {
    const QString joined = extractGoogleTranslation(response.body).trimmed();
    if (joined.isEmpty()) throw TranslationException(kGoogle, QStringLiteral("翻译结果为空"));
    co_return makeResult(joined, extractGoogleDetectedLanguage(response.body, source), target,
                         fallbackFromProvider ? QStringLiteral("google-fallback") : kGoogle);
  } catch (const TranslationException &) {
    // Specific failures, such as an empty result, keep their own message; other exceptions from
    // reading the reply become the general parse failure below.
    throw;
  } catch (const std::exception &) {
    throw TranslationException(kGoogle, QStringLiteral("Google 翻译解析失败"), std::nullopt, fallbackFromProvider);
  }
}

// Sends a signed form and reads "trans_result". Baidu reports its own errors inside a normal
// reply, so a request without an HttpFailure still has to pass the check of "error_code".
QCoro::Task<TranslationResult> TranslationService::translateWithBaidu(TranslationRuntimeConfig config, QString source,
                                                                      QString target, QString text) {
  if (!config.hasBaiduCredentials())
    throw TranslationException(kBaidu, QStringLiteral("未配置百度翻译凭证（需要 AppID 和密钥）"));
  QPointer<TranslationService> self(this);
  const QString from = mapLanguage(source, LanguageTable::baidu);
  const QString to = mapLanguage(target, LanguageTable::baidu);
  // One salt string goes into both the signature and the form. Baidu recomputes the signature from
  // the fields it receives, so the two must be identical.
  const QString salt = QString::number(nextSaltMicros());
  // Signed over the plain text, before form encoding. The order app id, text, salt, secret is
  // fixed by Baidu's interface; another order gives a signature it refuses.
  const QString sign = hexDigest(config.baiduAppId + text + salt + config.baiduSecretKey, QCryptographicHash::Md5);
  HttpRequest request = formRequest(_hosts.baidu, QStringLiteral("/api/trans/vip/translate"),
                                    {{QStringLiteral("q"), text},
                                     {QStringLiteral("from"), from},
                                     {QStringLiteral("to"), to},
                                     {QStringLiteral("appid"), config.baiduAppId},
                                     {QStringLiteral("salt"), salt},
                                     {QStringLiteral("sign"), sign}});
  HttpResponse response;
  try {
    response = co_await send(std::move(request));
  } catch (const HttpFailure &failure) {
    // The proxy flag matters only for the wording of Google failures, so the other providers pass
    // false.
    throw mapHttpException(failure, kBaidu, std::nullopt, false);
  }
  if (!self) throw windowClosed();
  const json::object *map = response.map();
  if (!map) throw TranslationException(kBaidu, QStringLiteral("百度翻译响应格式无效"));
  // Read as text so that the code can be compared and shown as a string. An absent code gives an
  // empty string, which counts as success.
  const QString code = json::text(json::find(*map, "error_code"));
  // 52000 is Baidu's "success": the translation is read like any other.
  const bool succeeded = code.isEmpty() || code == QLatin1String("52000");
  if (!succeeded) {
    throw TranslationException(kBaidu, baiduErrorMessage(code, json::text(json::find(*map, "error_msg"))), code);
  }
  const json::array *list = json::asArray(json::find(*map, "trans_result"));
  if (!list || list->empty()) {
    // Only "52000" can still be set here, since other codes were thrown above. It therefore gets
    // the table's text for a success without a usable result.
    if (!code.isEmpty()) throw TranslationException(kBaidu, baiduErrorMessage(code, {}), code);
    throw TranslationException(kBaidu, QStringLiteral("百度翻译未返回有效译文"));
  }
  QString joined;
  // Entries that are not objects are passed over. Pieces are joined untrimmed and only the whole
  // is trimmed, so spaces at the inner edges survive.
  for (const json::value &item : *list) {
    if (!item.is_object()) continue;
    joined += rawText(json::find(item, "dst"));
  }
  joined = joined.trimmed();
  if (joined.isEmpty()) throw TranslationException(kBaidu, QStringLiteral("百度翻译结果为空"));
  const json::value *detected = json::find(*map, "from");
  // Without a "from" in the reply the code that was sent is used. Either way it is mapped back to
  // the app's codes, for example "jp" to "ja", and a sent "auto" stays "auto".
  const QString detectedCode = json::isAbsent(detected) ? from : rawText(detected);
  co_return makeResult(joined, reverseMappedLanguage(detectedCode, LanguageTable::baidu), target, kBaidu);
}

QCoro::Task<TranslationResult> TranslationService::translateWithYoudao(TranslationRuntimeConfig config, QString source,
                                                                       QString target, QString text) {
  if (!config.hasYoudaoCredentials())
    throw TranslationException(kYoudao, QStringLiteral("未配置有道翻译凭证（需要 AppKey 和密钥）"));
  QPointer<TranslationService> self(this);
  const QString from = mapLanguage(source, LanguageTable::youdao);
  const QString to = mapLanguage(target, LanguageTable::youdao);
  // Salt and curtime come from one reading, so they belong to the same moment: 1700000000123000
  // microseconds give that number as the salt and 1700000000 as curtime in seconds.
  const qint64 micros = nextSaltMicros();
  const QString salt = QString::number(micros);
  const QString curtime = QString::number(micros / 1'000'000);
  // The signature uses the shortened text while the "q" field carries the full one, as signType
  // "v3" requires. Salt and curtime must be the same strings as in the form.
  const QString sign =
      hexDigest(config.youdaoAppKey + truncateForYoudao(text) + salt + curtime + config.youdaoAppSecret,
                QCryptographicHash::Sha256);
  HttpRequest request = formRequest(_hosts.youdao, QStringLiteral("/api"),
                                    {{QStringLiteral("q"), text},
                                     {QStringLiteral("from"), from},
                                     {QStringLiteral("to"), to},
                                     {QStringLiteral("appKey"), config.youdaoAppKey},
                                     {QStringLiteral("salt"), salt},
                                     {QStringLiteral("sign"), sign},
                                     {QStringLiteral("signType"), QStringLiteral("v3")},
                                     {QStringLiteral("curtime"), curtime}});
  HttpResponse response;
  try {
    response = co_await send(std::move(request));
  } catch (const HttpFailure &failure) {
    throw mapHttpException(failure, kYoudao, std::nullopt, false);
  }
  if (!self) throw windowClosed();
  const json::object *map = response.map();
  if (!map) throw TranslationException(kYoudao, QStringLiteral("有道翻译响应格式无效"));
  const QString code = rawText(json::find(*map, "errorCode"));
  // Success has to be stated: a reply without "errorCode" gives an empty string, which is not "0",
  // and is treated as a failure.
  if (code != QLatin1String("0")) throw TranslationException(kYoudao, youdaoErrorMessage(code), code);
  const json::array *list = json::asArray(json::find(*map, "translation"));
  if (!list || list->empty()) throw TranslationException(kYoudao, QStringLiteral("有道翻译未返回有效译文"));
  QString joined;
  for (const json::value &item : *list) joined += rawText(&item);
  joined = joined.trimmed();
  if (joined.isEmpty()) throw TranslationException(kYoudao, QStringLiteral("有道翻译结果为空"));
  // The member "l" holds the language pair of the translation, from which the source part is
  // taken.
  co_return makeResult(joined, extractYoudaoDetectedLanguage(rawText(json::find(*map, "l")), source), target, kYoudao);
}

QCoro::Task<TranslationResult> TranslationService::translateWithDeepL(TranslationRuntimeConfig config, QString source,
                                                                      QString target, QString text) {
  if (!config.hasDeepLCredentials()) throw TranslationException(kDeepL, QStringLiteral("未配置 DeepL API Key"));
  QPointer<TranslationService> self(this);
  const QString sourceLang = mapLanguage(source, LanguageTable::deepl);
  const QString targetLang = mapLanguage(target, LanguageTable::deepl);
  // DeepL marks the keys of its free plan with the ending ":fx", and these work only on the free
  // plan's own host. Spaces around the key do not disturb this test.
  const bool freePlan = config.deeplApiKey.trimmed().endsWith(QLatin1String(":fx"));
  HttpRequest request;
  request.method = "POST";
  request.path = QStringLiteral("/v2/translate");
  request.url = endpoint(freePlan ? _hosts.deeplFree : _hosts.deepl, request.path);
  request.headers.append({QByteArrayLiteral("Authorization"), ("DeepL-Auth-Key " + config.deeplApiKey).toUtf8()});
  request.headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
  json::object body;
  // DeepL takes a list of texts. One is sent, so only the first entry of "translations" is read
  // below.
  body["text"] = json::array{json::str(text)};
  // "auto" is the app's own word; DeepL detects the language when source_lang is left out.
  if (sourceLang != QLatin1String("auto")) body["source_lang"] = json::str(sourceLang);
  body["target_lang"] = json::str(targetLang);
  request.body = json::serialize(body);
  HttpResponse response;
  try {
    response = co_await send(std::move(request));
  } catch (const HttpFailure &failure) {
    // Tested before the general mapping to give DeepL's own wording: 403 would otherwise get the
    // general text about missing permission, and 456 has no entry in that table.
    if (failure.status() == 403)
      throw TranslationException(kDeepL, QStringLiteral("DeepL 认证失败，请检查 API Key"), QStringLiteral("403"));
    if (failure.status() == 456) {
      throw TranslationException(kDeepL, QStringLiteral("DeepL 字符额度不足，请检查套餐或配额"), QStringLiteral("456"));
    }
    throw mapHttpException(failure, kDeepL, std::nullopt, false);
  }
  if (!self) throw windowClosed();
  const json::object *map = response.map();
  if (!map) throw TranslationException(kDeepL, QStringLiteral("DeepL 响应格式无效"));
  const json::array *list = json::asArray(json::find(*map, "translations"));
  if (!list || list->empty()) throw TranslationException(kDeepL, QStringLiteral("DeepL 未返回有效译文"));
  const json::value &first = list->front();
  if (!first.is_object()) throw TranslationException(kDeepL, QStringLiteral("DeepL 翻译结果结构异常"));
  const QString translated = rawText(json::find(first, "text")).trimmed();
  if (translated.isEmpty()) throw TranslationException(kDeepL, QStringLiteral("DeepL 翻译结果为空"));
  const json::value *detected = json::find(first, "detected_source_language");
  // Upper case matters only for languages outside the table: "EN" becomes "en" through its row,
  // while "NL" has none and is returned as "NL".
  const QString detectedCode = json::isAbsent(detected) ? sourceLang : rawText(detected).toUpper();
  co_return makeResult(translated, reverseMappedLanguage(detectedCode, LanguageTable::deepl), target, kDeepL);
}

// Goes through the app's ApiService and not through send(), so the timeouts and reply caps set
// there do not apply. The service is given language names rather than codes.
QCoro::Task<TranslationResult> TranslationService::translateWithAI(QString source, QString target, QString text) {
  QPointer<TranslationService> self(this);
  // The labels in the UI language, except "auto", which the AI is always told in Chinese.
  const auto label = [](const QString &code) {
    return code == QLatin1String("auto") ? QStringLiteral("自动检测") : TranslationLanguage::labelOf(code);
  };
  const QString sourceLabel = label(source);
  const QString targetLabel = label(target);
  ApiService &api = _runtime.service<ApiService>();
  QString reply;
  try {
    reply = co_await api.generateAITranslation(sourceLabel, text, targetLabel);
  } catch (const TranslationException &) {
    throw;
  } catch (const std::exception &e) {
    // Failures of the AI call carry no code and skip mapHttpException(), which sets the
    // unreachable flag for the web providers.
    throw TranslationException(kAI, humanizeAIError(exceptionText(e)));
  }
  if (!self) throw windowClosed();
  reply = reply.trimmed();
  if (reply.isEmpty()) throw TranslationException(kAI, QStringLiteral("AI 翻译结果为空"));
  // No language is detected on this way, so a source of "auto" stays "auto" in the result.
  co_return makeResult(reply, source, target, kAI);
}

// ---------------------------------------------------------------------------------------
// Helpers of the service
// ---------------------------------------------------------------------------------------

TranslationResult TranslationService::makeResult(QString text, QString source, QString target, QString provider) const {
  // Stamps the result with the window's clock, the same one translate() measures the cache
  // lifetime with. The fields are filled by position, so their order in TranslationResult matters.
  return {std::move(text), std::move(source), std::move(target), std::move(provider), _runtime.clock().now()};
}

bool TranslationService::proxyRouteKnown() const {
  // A probe, when set, decides alone and the proxy service is not asked. Without a probe, an
  // absent proxy service simply means that no route is known.
  if (_proxyRouteProbe) return _proxyRouteProbe();
  const auto *proxy = _runtime.find<DesktopResourceProxyService>();
  return proxy && proxy->hasRoute();
}

// Shared by Baidu and Youdao and strictly rising, even if the clock stands still or goes back.
// Three calls at 5 ms, 5 ms and 6 ms give 5000, 5001 and 6000.
qint64 TranslationService::nextSaltMicros() {
  // Two requests within one millisecond still get different salts.
  _lastSaltMicros = std::max(_runtime.clock().nowMs() * 1000, _lastSaltMicros + 1);
  return _lastSaltMicros;
}

// ---------------------------------------------------------------------------------------
// Rules
// ---------------------------------------------------------------------------------------

QString TranslationService::normalizeProvider(const QString &provider) {
  // After this step translateUncached() can compare ids exactly. An unsupported or empty id
  // becomes Google.
  const QString id = provider.trimmed().toLower();
  return TranslationProviderOption::isSupported(id) ? id : kGoogle;
}

QString TranslationService::normalizeSourceLanguage(const QString &code) {
  const QString trimmed = code.trimmed();
  // An unknown source can be left to detection, so it becomes "auto". Letter case is not changed
  // here, unlike for provider ids.
  return TranslationLanguage::isSupported(trimmed) ? trimmed : QStringLiteral("auto");
}

QString TranslationService::normalizeTargetLanguage(const QString &code) {
  const QString trimmed = code.trimmed();
  // A target cannot be detected, so an unsupported one becomes a real language instead of "auto".
  return TranslationLanguage::isSupported(trimmed, false) ? trimmed : QStringLiteral("zh-CN");
}

// True when no character is in the listed ranges: Latin, Cyrillic, Japanese kana, Chinese, Korean,
// Thai and Arabic. "12:30" is skipped, "3 km" is not. A language in another script needs its range
// added here, or its texts come back untranslated.
bool TranslationService::shouldSkipTranslation(const QString &text) {
  for (const QChar c : text) {
    // Looks at single UTF-16 units. The halves of a surrogate pair are in none of the ranges, so a
    // text of emoji alone is skipped.
    const char16_t u = c.unicode();
    const bool letter = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= 0x00C0 && u <= 0x024F) ||
                        (u >= 0x0400 && u <= 0x04FF) || (u >= 0x3040 && u <= 0x30FF) || (u >= 0x4E00 && u <= 0x9FFF) ||
                        (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0x0E00 && u <= 0x0E7F) || (u >= 0x0600 && u <= 0x06FF);
    if (letter) return false;
  }
  return true;
}

QString TranslationService::buildCacheKey(const QString &provider, const QString &source, const QString &target,
                                          const QString &text) {
  // Gives keys such as "deepl|auto|en|你好". The free text stands last, so a "|" inside it cannot be
  // taken for the end of an earlier field.
  return QStringList{provider, source, target, text}.join(QLatin1Char('|'));
}

QString TranslationService::truncateForYoudao(const QString &text) {
  if (text.size() <= 20) return text;
  // First ten characters, total length, last ten, as Youdao's signature rule asks. The 25 letters
  // from "a" to "y" give "abcdefghij25pqrstuvwxy"; a text of exactly 20 is signed whole. The
  // length is that of the full text in UTF-16 units.
  return text.left(10) + QString::number(text.size()) + text.right(10);
}

QString TranslationService::baiduErrorMessage(const QString &code, const QString &errorMessage) {
  static const QHash<QString, QString> messages{
      {QStringLiteral("52000"), QStringLiteral("请求成功但结果异常")},
      {QStringLiteral("52001"), QStringLiteral("请求超时，请重试")},
      {QStringLiteral("52002"), QStringLiteral("系统错误，请稍后再试")},
      {QStringLiteral("52003"), QStringLiteral("未授权用户，请检查 AppID 或密钥")},
      {QStringLiteral("54000"), QStringLiteral("必填参数为空")},
      {QStringLiteral("54001"), QStringLiteral("签名错误，请检查 AppID/密钥")},
      {QStringLiteral("54003"), QStringLiteral("访问频率受限，请稍后再试")},
      {QStringLiteral("54004"), QStringLiteral("账户余额不足")},
      {QStringLiteral("54005"), QStringLiteral("请求文本过长")},
      {QStringLiteral("58000"), QStringLiteral("客户端 IP 非法")},
      {QStringLiteral("58001"), QStringLiteral("语言方向不支持")},
      {QStringLiteral("58002"), QStringLiteral("服务暂停")},
      {QStringLiteral("90107"), QStringLiteral("认证失败或未开通服务")},
  };
  const auto known = messages.constFind(code);
  // For a known code the table's text replaces what the server sent; the server's message is shown
  // only for codes outside the table.
  if (known != messages.constEnd()) return *known;
  const QString detail = errorMessage.trimmed();
  const QString head = QStringLiteral("百度翻译错误（") + code + QStringLiteral("）");
  // Code "99999" with message "oops" gives "百度翻译错误（99999）：oops"; without a message the part from
  // the colon on is left out.
  return detail.isEmpty() ? head : head + QStringLiteral("：") + detail;
}

QString TranslationService::youdaoErrorMessage(const QString &code) {
  static const QHash<QString, QString> messages{
      {QStringLiteral("101"), QStringLiteral("缺少必填参数")},
      {QStringLiteral("102"), QStringLiteral("不支持的语言类型")},
      {QStringLiteral("103"), QStringLiteral("翻译文本过长")},
      {QStringLiteral("108"), QStringLiteral("应用 ID 无效")},
      {QStringLiteral("110"), QStringLiteral("应用未绑定翻译服务")},
      {QStringLiteral("111"), QStringLiteral("开发者账号无效")},
      {QStringLiteral("112"), QStringLiteral("请求服务无效")},
      {QStringLiteral("113"), QStringLiteral("翻译文本不能为空")},
      {QStringLiteral("201"), QStringLiteral("解密失败")},
      {QStringLiteral("202"), QStringLiteral("签名校验失败")},
      {QStringLiteral("203"), QStringLiteral("访问 IP 不在白名单")},
      {QStringLiteral("205"), QStringLiteral("应用平台类型不匹配")},
      {QStringLiteral("206"), QStringLiteral("时间戳无效导致签名失败")},
      {QStringLiteral("207"), QStringLiteral("请求重复（salt/curtime 重放）")},
      {QStringLiteral("301"), QStringLiteral("辞典查询失败")},
      {QStringLiteral("302"), QStringLiteral("翻译查询失败")},
      {QStringLiteral("303"), QStringLiteral("服务端异常")},
      {QStringLiteral("304"), QStringLiteral("翻译失败")},
      {QStringLiteral("401"), QStringLiteral("账户欠费")},
      {QStringLiteral("411"), QStringLiteral("访问频率受限，请稍后再试")},
      {QStringLiteral("412"), QStringLiteral("长文本请求过于频繁，请稍后再试")},
  };
  // A code outside the table is shown in the message itself, so "999" gives "有道翻译错误（999）".
  return messages.value(code, QStringLiteral("有道翻译错误（") + code + QStringLiteral("）"));
}

QString TranslationService::humanizeAIError(const QString &errorText) {
  const QString text = errorText.trimmed();
  // Tested before the prefix is removed, so a configuration problem is recognised with or without
  // "Exception: " and leads the user to the settings. The match depends on the Chinese wording of
  // the error text.
  if (text.contains(QStringLiteral("未配置")) || text.contains(QStringLiteral("默认配置")))
    return QStringLiteral("未配置可用的用户 AI 翻译配置，请先在用户端个人设置中配置默认 AI 接口");
  static const QString prefix = QStringLiteral("Exception: ");
  // "Exception: timeout" becomes "timeout"; a text without the prefix is passed on as it is.
  if (text.startsWith(prefix)) return text.mid(prefix.size()).trimmed();
  return text.isEmpty() ? QStringLiteral("AI 翻译服务暂时不可用") : text;
}

QString TranslationService::mapLanguage(const QString &code, LanguageTable table) {
  const QString trimmed = code.trimmed();
  for (const LanguageRow &row : kLanguageRows)
    if (trimmed == QLatin1String(row.app)) return QString::fromLatin1(providerCode(row, table));
  // A code without a row goes to the provider unchanged. With a row, "zh-CN" becomes "zh" for
  // Baidu, "zh-CHS" for Youdao and "ZH" for DeepL.
  return trimmed;
}

// Tries the provider's own column first, then the common aliases, and otherwise returns the code
// as it came. For Youdao, "zh-CHS" matches its row, while "jp" is not in that column and becomes
// "ja" through the aliases.
QString TranslationService::reverseMappedLanguage(const QString &code, LanguageTable table) {
  const QString lowered = code.trimmed().toLower();
  for (const LanguageRow &row : kLanguageRows)
    if (QString::fromLatin1(providerCode(row, table)).toLower() == lowered) return QString::fromLatin1(row.app);
  // Looked up with the lower-cased code, so the keys must be written in lower case.
  static const QHash<QString, QString> aliases{
      {QStringLiteral("zh"), QStringLiteral("zh-CN")},    {QStringLiteral("zh-chs"), QStringLiteral("zh-CN")},
      {QStringLiteral("zh_cn"), QStringLiteral("zh-CN")}, {QStringLiteral("jp"), QStringLiteral("ja")},
      {QStringLiteral("kor"), QStringLiteral("ko")},      {QStringLiteral("fra"), QStringLiteral("fr")},
      {QStringLiteral("spa"), QStringLiteral("es")},      {QStringLiteral("vie"), QStringLiteral("vi")},
      {QStringLiteral("ara"), QStringLiteral("ar")},
  };
  return aliases.value(lowered, code);
}

// Takes the part before the first "2" of a pair: "zh-CHS2en" gives "zh-CHS" and then "zh-CN". An
// empty value or one without a "2" leaves the requested source.
QString TranslationService::extractYoudaoDetectedLanguage(const QString &l, const QString &requestedSource) {
  const QString trimmed = l.trimmed();
  if (trimmed.isEmpty()) return requestedSource;
  const qsizetype two = l.indexOf(QLatin1Char('2'));
  if (two < 0) return requestedSource;
  return reverseMappedLanguage(l.left(two), LanguageTable::youdao);
}

// The first element of the reply is a list of segments, each with its translation in front.
// [[["你好","hello"],["世界","world"]],null,"en"] gives "你好世界". A reply of another shape throws.
QString TranslationService::extractGoogleTranslation(const json::value &reply) {
  const json::array *list = reply.if_array();
  if (!list || list->empty() || !list->front().is_array())
    throw TranslationException(kGoogle, QStringLiteral("Google 翻译响应格式无效"));
  QString joined;
  for (const json::value &segment : list->front().get_array()) {
    const json::array *parts = segment.if_array();
    // Segments that are not lists, or are empty, are passed over, and a null in front adds
    // nothing, so such entries do not spoil the rest of the translation.
    if (!parts || parts->empty()) continue;
    joined += rawText(&parts->front());
  }
  return joined;
}

// The third element names the detected language; "en" in the example reply above. The size is
// tested before at(2), and a short reply or a blank value leaves the requested source. The code is
// used as Google sends it, without the language table.
QString TranslationService::extractGoogleDetectedLanguage(const json::value &reply, const QString &requestedSource) {
  const json::array *list = reply.if_array();
  if (!list || list->size() <= 2) return requestedSource;
  const QString detected = rawText(&list->at(2)).trimmed();
  return detected.isEmpty() ? requestedSource : detected;
}

// Turns a transport failure into the exception shown to the user. The cases go by priority: an
// overlong reply, then an unreachable Google, then the text for the HTTP status.
TranslationException TranslationService::mapHttpException(const HttpFailure &failure, const QString &provider,
                                                          const std::optional<QString> &fallbackFromProvider,
                                                          bool proxyRouteKnown) {
  static const QHash<int, QString> statusMessages{
      {400, QStringLiteral("请求参数无效")},       {401, QStringLiteral("认证失败，请检查凭证")},
      {403, QStringLiteral("无权限访问翻译服务")}, {404, QStringLiteral("翻译服务地址不可用")},
      {413, QStringLiteral("翻译文本过长")},       {429, QStringLiteral("请求过于频繁，请稍后再试")},
      {500, QStringLiteral("翻译服务内部错误")},   {502, QStringLiteral("翻译服务网关错误")},
      {503, QStringLiteral("翻译服务暂时不可用")}, {504, QStringLiteral("翻译服务响应超时")},
  };
  // Zero stands for a failure without an HTTP response. It has no entry in the table and is not
  // passed on as an error code.
  const int status = failure.response() ? failure.response()->status : 0;
  QString message;
  if (failure.kind() == HttpFailureKind::replyTooLarge) {
    message = QStringLiteral("翻译结果过长");
  } else if (provider == kGoogle && isGoogleConnectivityError(failure)) {
    // Points at what the operator has: the system proxy, and the other lines of the
    // translation settings.
    message = proxyRouteKnown ? QStringLiteral("Google 翻译当前不可达，请检查本机代理是否仍然可用，"
                                               "或在翻译设置中改用 AI / 百度 / 有道线路")
                              : QStringLiteral("Google 翻译当前不可达（本机未连到 Google），"
                                               "可稍后重试，或在翻译设置中改用 AI / 百度 / 有道线路");
  } else {
    // The server's own message is used only for a status outside the table. For Google, 502 and
    // 503 do not get here, because the branch above takes them as an unreachable line.
    message = statusMessages.value(status, extractHttpErrorMessage(failure));
  }
  qCDebug(lcApi).noquote() << QStringLiteral("⚠️ %1请求失败 [%2]")
                                  .arg(TranslationException::formatProvider(provider),
                                       httpFailureKindName(failure.kind()))
                           << status;
  // The connectivity test is applied to whichever provider failed, not to Google alone. Its result
  // becomes the flag that runRequest() reads to mark the line as unreachable.
  return TranslationException(provider, message,
                              status ? std::optional<QString>(QString::number(status)) : std::nullopt,
                              fallbackFromProvider, isGoogleConnectivityError(failure));
}

bool TranslationService::isGoogleConnectivityError(const HttpFailure &failure) {
  const int status = failure.response() ? failure.response()->status : 0;
  // A response does not prove that the provider was reached: 407 comes from a proxy that wants
  // authentication, and a gateway can answer with 502 or 503. These count as unreachable whatever
  // the kind of failure.
  if (status == 407 || status == 502 || status == 503) return true;
  switch (failure.kind()) {
    case HttpFailureKind::connectionError:
    case HttpFailureKind::connectionTimeout:
    case HttpFailureKind::receiveTimeout:
    case HttpFailureKind::sendTimeout:
    // A failure of unknown kind counts as a connection problem too; kinds not listed here do not,
    // unless the status has already decided.
    case HttpFailureKind::unknown:
      return true;
    default:
      return false;
  }
}

QString TranslationService::extractHttpErrorMessage(const HttpFailure &failure) {
  if (failure.response()) {
    if (const json::object *map = failure.response()->map()) {
      // The first key with a non-empty text wins, in this order: {"msg":"","error":"bad"} gives
      // "bad".
      for (const char *key : {"message", "msg", "error", "error_msg"}) {
        const QString text = json::text(json::find(*map, key));
        if (!text.isEmpty()) return text;
      }
    }
  }
  const QString own = failure.transportMessage().value_or(QString()).trimmed();
  // Without a message from the server, the transport's own text is used, then a fixed one, so the
  // user does not see an empty error.
  return own.isEmpty() ? QStringLiteral("网络翻译请求失败") : own;
}
