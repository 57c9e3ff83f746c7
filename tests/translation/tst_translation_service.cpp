// The translation service against local stand-ins of Google, Baidu, Youdao and DeepL and the
// backend's text generator: normalisation, letterless text, the cache (age, cap, eviction),
// shared in-flight requests, three requests at a time in arrival order, the request shapes
// and signatures, the failure texts and the Google fallback.
#include <QSignalSpy>
#include <QElapsedTimer>
#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>

#include "closed_port.h"
#include "core/config/app_config.h"
#include "core/models/translation_settings.h"
#include "core/services/translation_service.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/json_util.h"
#include "devbackend/server.h"
#include "devbackend/translation_providers.h"
#include "test_clock.h"

using devbackend::Reply;
using devbackend::Request;
using devbackend::TranslationProviders;

namespace {

const QString kBaiduAppId = QStringLiteral("test-baidu-app");
const QString kBaiduSecret = QStringLiteral("test-baidu-secret");
const QString kYoudaoKey = QStringLiteral("test-youdao-key");
const QString kYoudaoSecret = QStringLiteral("test-youdao-secret");
const QString kDeepLKey = QStringLiteral("test-deepl-key");
const QString kDeepLFreeKey = QStringLiteral("test-deepl-key:fx");

// What one translate() call came to. capture() fills at most one of value, failure and otherError,
// and text() gives the failure in words, or an empty string after a success. It is held by
// shared_ptr because the coroutine may still write to it after a test has stopped waiting.
struct Outcome {
  bool done = false;
  std::optional<TranslationResult> value;
  std::optional<TranslationException> failure;
  QString otherError;
  QString text() const { return failure ? failure->toString() : otherError; }
};

// Both parameters are taken by value: a coroutine copies or moves them into its own frame, so they
// stay alive after start() has returned. References here would dangle at the first suspension.
QCoro::Task<void> capture(QCoro::Task<TranslationResult> task, std::shared_ptr<Outcome> out) {
  try {
    // The task is awaited inside the try so that a failure thrown in the service's coroutine comes
    // out at this line. The TranslationException handler has to stand before the general one,
    // which would otherwise take any exception derived from std::exception and lose the provider
    // and code.
    out->value = co_await std::move(task);
  } catch (const TranslationException &e) {
    out->failure = e;
  } catch (const std::exception &e) {
    out->otherError = QString::fromUtf8(e.what());
  }
  // Set last and outside the try, so it becomes true after a success and after a caught failure
  // alike. Tests poll this flag and then read the other fields, which must be complete by then.
  out->done = true;
}

// One account with one conversation and one message keeps the demo data small. installDemoRoutes()
// needs a DemoData, but the translation tests compare nothing from it.
devbackend::DemoOptions tinyDemo() {
  devbackend::DemoOptions o;
  o.accounts = 1;
  o.conversationsPerAccount = 1;
  o.messagesPerConversation = 1;
  return o;
}

// A window whose translation service talks to stand-ins on 127.0.0.1: one server plays the
// backend and the providers' hosts, a second one DeepL's free-plan host.
struct Fixture {
  // The order matters: routes and providers are in place before the servers listen, and origin()
  // is read for the config and the hosts only after listen() has bound a port.
  Fixture() : demo(tinyDemo()) {
    server.installDemoRoutes(demo);
    providers = std::make_unique<TranslationProviders>(
        server,
        devbackend::TranslationProviderCredentials{kBaiduAppId, kBaiduSecret, kYoudaoKey, kYoudaoSecret, kDeepLKey});
    // The four Baidu and Youdao credentials are left empty, so this set knows just the ":fx" key.
    // A free-plan request sent to the main server would meet the other key there.
    freePlan = std::make_unique<TranslationProviders>(
        freeServer, devbackend::TranslationProviderCredentials{{}, {}, {}, {}, kDeepLFreeKey});
    QVERIFY(server.listen());
    QVERIFY(freeServer.listen());
    runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
    // The backend's address is provided before the service is first asked for, so it is already
    // there whenever the service looks it up. The AI route is reached through it, while the other
    // providers use hosts.
    runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
    service = &runtime->service<TranslationService>();
    // Four providers share one origin and are told apart by path alone: /translate_a/single,
    // /api/trans/vip/translate, /api and /v2/translate. Only DeepL's free plan needs a second
    // origin, because its path is the same as the paid one's.
    hosts.google = hosts.baidu = hosts.youdao = hosts.deepl = server.origin();
    hosts.deeplFree = freeServer.origin();
    QVERIFY(service->setHosts(hosts));
    // The probe reads routeKnown each time it is called, so a test may change the flag after the
    // fixture is built. The lambda holds this, so the fixture has to stay at its address.
    service->setProxyRouteProbe([this] { return routeKnown; });
    config.baiduAppId = kBaiduAppId;
    config.baiduSecretKey = kBaiduSecret;
    config.youdaoAppKey = kYoudaoKey;
    config.youdaoAppSecret = kYoudaoSecret;
    config.deeplApiKey = kDeepLKey;
    // Off by default so that a provider's own failure reaches the test. With it on, a failing
    // Baidu, Youdao or DeepL call would be followed by a Google attempt and end in another text.
    // The fallback tests switch it on themselves.
    config.fallbackToGoogleWhenTranslatorUnavailable = false;
  }

  std::shared_ptr<Outcome> start(const QString &text, const QString &provider = QStringLiteral("google"),
                                 const QString &source = QStringLiteral("auto"),
                                 const QString &target = QStringLiteral("en")) {
    // Returns without waiting. The coroutine runs up to its first suspension inside this call,
    // which is why tests can check the in-flight, active and waiting counts straight after
    // start(). Blank text is the exception to capture(): translate() throws before a task exists,
    // so that error leaves start() itself.
    auto out = std::make_shared<Outcome>();
    runDetached(capture(service->translate(config, source, target, text, provider), out), QStringLiteral("test"));
    return out;
  }
  // Translates and waits for the outcome.
  std::shared_ptr<Outcome> run(const QString &text, const QString &provider = QStringLiteral("google"),
                               const QString &source = QStringLiteral("auto"),
                               const QString &target = QStringLiteral("en")) {
    auto out = start(text, provider, source, target);
    // The macro returns from the enclosing function without a value when it fails, which run()
    // can't do because it returns an Outcome, so it sits in a void lambda. After a timeout the
    // test is marked failed but run() still hands back an unfinished Outcome, so callers check
    // value or failure before using them.
    [&] { QTRY_VERIFY_WITH_TIMEOUT(out->done, 10'000); }();
    return out;
  }
  int calls(const QString &path) const { return server.requestsTo(path).size(); }
  // Sums the requests on the main server for the four provider paths. Requests to the AI route or
  // to the free-plan server are not in this number.
  int providerCalls() const {
    int n = 0;
    for (const char *path : {"/translate_a/single", "/api/trans/vip/translate", "/api", "/v2/translate"})
      n += calls(QString::fromLatin1(path));
    return n;
  }

  // Members are destroyed in reverse order, so the runtime, and with it the service, goes before
  // the providers, the servers, the demo data and the clock it points to. Keep runtime below them.
  // service is a plain pointer into the runtime and owns nothing.
  TestClock clock;
  devbackend::DemoData demo;
  devbackend::Server server;
  devbackend::Server freeServer;
  std::unique_ptr<TranslationProviders> providers;
  std::unique_ptr<TranslationProviders> freePlan;
  std::unique_ptr<WindowRuntime> runtime;
  TranslationService *service = nullptr;
  TranslationHosts hosts;
  TranslationRuntimeConfig config;
  bool routeKnown = false;
};

// A Google-shaped answer for `text` after `delayMs` (real time, on the stand-in).
Reply googleAnswer(const QString &text, int delayMs) {
  // Builds the nested shape the service reads: a list of segments, each with the translation first
  // and the original second, then null, then the detected source. For "Hola" that is [[["[en]
  // Hola","Hola"]],null,"fr"].
  boost::json::array segment{devbackend::json::str(QStringLiteral("[en] ") + text), devbackend::json::str(text)};
  boost::json::array segments;
  // The segment is pushed as an element to keep the extra level of nesting. A brace list holding a
  // single array could be taken as a copy of that array instead.
  segments.push_back(std::move(segment));
  boost::json::array body{segments, nullptr, "fr"};
  return Reply::json(200, body).withDelay(delayMs);
}

// Both point at what the operator has (no setting that does not exist).
const QString kNoRouteText =
    QStringLiteral("Google 翻译当前不可达（本机未连到 Google），可稍后重试，或在翻译设置中改用 AI / 百度 / 有道线路");
// Expected when the proxy probe answers true; kNoRouteText belongs to false. Tests append
// "（代码：503）" when there was an HTTP status and put the fallback prefix in front, so neither
// constant carries a code or a provider prefix.
const QString kRouteText =
    QStringLiteral("Google 翻译当前不可达，请检查本机代理是否仍然可用，或在翻译设置中改用 AI / 百度 / 有道线路");

}  // namespace

class TranslationServiceTest : public QObject {
  Q_OBJECT
 private slots:
  // ---- normalisation and texts that are never sent -------------------------------------

  void normalisation_data() {
    // The last column is the cache key the service should end up with, in the form
    // provider|source|target|text. Comparing keys checks the normalisation of all four parts at
    // once, the trimmed "hello" included.
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("key");
    QTest::newRow("provider trimmed and lower-cased") << " DeepL "
                                                      << "en"
                                                      << "ja"
                                                      << "deepl|en|ja|hello";
    QTest::newRow("blank provider") << "  "
                                    << "auto"
                                    << "en"
                                    << "google|auto|en|hello";
    // An unknown provider is not an error but becomes google, as a blank one does. The language
    // rows below follow the same idea: an unlisted source turns into auto, an unlisted target into
    // zh-CN.
    QTest::newRow("unknown provider") << "bing"
                                      << "auto"
                                      << "en"
                                      << "google|auto|en|hello";
    // "auto" is valid as a source but not as a target, so it gets the same default as an unlisted
    // code, zh-CN.
    QTest::newRow("target auto") << "google"
                                 << "auto"
                                 << "auto"
                                 << "google|auto|zh-CN|hello";
    QTest::newRow("target outside the list") << "google"
                                             << "auto"
                                             << "xx"
                                             << "google|auto|zh-CN|hello";
    QTest::newRow("source outside the list") << "google"
                                             << "klingon"
                                             << "en"
                                             << "google|auto|en|hello";
    QTest::newRow("codes trimmed") << "google"
                                   << " fr "
                                   << " de "
                                   << "google|fr|de|hello";
    // Provider names ignore case, language codes do not. "ZH-cn" and "EN" therefore count as
    // unlisted and end as auto and zh-CN, not as zh-CN and en.
    QTest::newRow("codes compared exactly") << "google"
                                            << "ZH-cn"
                                            << "EN"
                                            << "google|auto|zh-CN|hello";
  }

  void normalisation() {
    QFETCH(QString, provider);
    QFETCH(QString, source);
    QFETCH(QString, target);
    QFETCH(QString, key);
    Fixture f;
    f.config.deeplApiKey = QStringLiteral("unused");
    f.server.script(QStringLiteral("*"), QStringLiteral("/v2/translate"),
                    Reply::json(200, boost::json::object{
                                         {"translations", boost::json::array{boost::json::object{{"text", "x"}}}}}));
    auto out = f.run(QStringLiteral("  hello  "), provider, source, target);
    QVERIFY2(out->value, qPrintable(out->text()));
    QVERIFY(f.service->isCached(key));
    // section(2, 2) cuts the third field out of the key: "deepl|en|ja|hello" gives "ja". The
    // result has to name the normalised target, not the one the caller passed.
    QCOMPARE(out->value->targetLanguage, key.section(QLatin1Char('|'), 2, 2));
  }

  void blankTextFailsAtTheCall() {
    Fixture f;
    bool threw = false;
    try {
      // The exception is expected from the call itself, before anything is awaited, so the try is
      // written here and the usual capture() helper is not used. Callers who await the task later
      // must guard the call too.
      auto task = f.service->translate(f.config, QStringLiteral("auto"), QStringLiteral("en"), QStringLiteral(" \n\t "),
                                       QStringLiteral("google"));
      Q_UNUSED(task);
    } catch (const std::invalid_argument &e) {
      threw = true;
      QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("翻译内容不能为空"));
    }
    QVERIFY(threw);
    QCOMPARE(f.providerCalls(), 0);
  }

  // The rows differ in provider to show that its name is still trimmed and lower-cased when
  // nothing is sent: " Baidu " is reported as "baidu".
  void letterlessTextIsNeverSent_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("expectedProvider");
    QTest::newRow("digits") << "  12345  "
                            << "google"
                            << "google";
    QTest::newRow("punctuation and emoji, provider without keys") << "?!… 😀👍 ..."
                                                                  << " Baidu "
                                                                  << "baidu";
    QTest::newRow("amounts") << "$19.99 / ¥20"
                             << "deepl"
                             << "deepl";
  }

  void letterlessTextIsNeverSent() {
    QFETCH(QString, text);
    QFETCH(QString, provider);
    QFETCH(QString, expectedProvider);
    Fixture f;
    // Baidu and DeepL would fail for missing credentials if they were asked. Success with an empty
    // config shows that the check for letters comes before the check for keys.
    f.config = {};  // no credentials at all
    // The language codes are normalised on this path too: the unlisted source "xx" comes back as
    // auto and the target "auto" as zh-CN. The trimmed input is returned as its own translation,
    // stamped with the window's clock, and takes no place in the cache.
    auto out = f.run(text, provider, QStringLiteral("xx"), QStringLiteral("auto"));
    QVERIFY2(out->value, qPrintable(out->text()));
    QCOMPARE(out->value->translatedText, text.trimmed());
    QCOMPARE(out->value->provider, expectedProvider);
    QCOMPARE(out->value->sourceLanguage, QStringLiteral("auto"));
    QCOMPARE(out->value->targetLanguage, QStringLiteral("zh-CN"));
    QCOMPARE(out->value->createdAt, f.clock.now());
    QCOMPARE(f.providerCalls(), 0);
    QCOMPARE(f.service->cacheSize(), 0);
  }

  // skip is true when a text has no character in the letter ranges the service knows. One letter
  // is enough to send it. The last two rows fix the outer edge: Greek text and fullwidth digits
  // count as letterless and come back untranslated.
  void letterRangesDecideWhatIsSent_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("skip");
    QTest::newRow("latin") << "ok" << false;
    QTest::newRow("latin extended") << "ÿ" << false;
    QTest::newRow("cyrillic") << "да" << false;
    QTest::newRow("kana") << "カ" << false;
    QTest::newRow("han") << "好" << false;
    QTest::newRow("hangul") << "한" << false;
    QTest::newRow("thai") << "ก" << false;
    QTest::newRow("arabic") << "ب" << false;
    QTest::newRow("greek is not among them") << "αβ" << true;
    QTest::newRow("fullwidth digits") << "１２３" << true;
  }

  void letterRangesDecideWhatIsSent() {
    QFETCH(QString, text);
    QFETCH(bool, skip);
    QCOMPARE(TranslationService::shouldSkipTranslation(text), skip);
  }

  // ---- cache and shared requests ---------------------------------------------------------

  void repeatedCallIsAnsweredFromTheCache() {
    Fixture f;
    auto first =
        f.run(QStringLiteral("Bonjour"), QStringLiteral("google"), QStringLiteral("auto"), QStringLiteral("en"));
    QVERIFY2(first->value, qPrintable(first->text()));
    QCOMPARE(first->value->translatedText, QStringLiteral("[en] Bonjour"));
    QCOMPARE(first->value->sourceLanguage, QStringLiteral("en"));  // the stand-in's guess
    QCOMPARE(first->value->provider, QStringLiteral("google"));
    auto again = f.run(QStringLiteral(" Bonjour "));
    QVERIFY(again->value);
    QCOMPARE(again->value->translatedText, first->value->translatedText);
    QCOMPARE(again->value->createdAt, first->value->createdAt);
    QCOMPARE(f.calls(QStringLiteral("/translate_a/single")), 1);
    QVERIFY(f.providers->rejections().isEmpty());
  }

  void identicalConcurrentCallsShareOneRequest_data() {
    QTest::addColumn<int>("status");
    QTest::newRow("success") << 200;
    QTest::newRow("failure") << 500;
  }

  void identicalConcurrentCallsShareOneRequest() {
    QFETCH(int, status);
    Fixture f;
    // The hook sees each provider request and may return a reply of its own. The 30 ms delay keeps
    // the first request open, so the second caller really meets one in flight and not a finished
    // result.
    f.providers->answer = [status](const QString &, const Request &, const QString &text) {
      if (status == 200) return std::optional<Reply>(googleAnswer(text, 30));
      return std::optional<Reply>(Reply::json(status, boost::json::object{}).withDelay(30));
    };
    auto a = f.start(QStringLiteral("Hola"));
    // The trailing space is deliberate: requests are shared by normalised text, so "Hola " joins
    // the request for "Hola". No event loop runs between the two calls, so the count of 1 can be
    // read at once.
    auto b = f.start(QStringLiteral("Hola "));
    QCOMPARE(f.service->inFlightCount(), 1);
    QTRY_VERIFY(a->done && b->done);
    QCOMPARE(f.calls(QStringLiteral("/translate_a/single")), 1);
    QCOMPARE(f.service->inFlightCount(), 0);
    if (status == 200) {
      QVERIFY(a->value && b->value);
      QCOMPARE(b->value->translatedText, a->value->translatedText);
      QCOMPARE(b->value->createdAt, a->value->createdAt);
      QCOMPARE(f.service->cacheSize(), 1);
    } else {
      // Both callers receive the one failure, and the in-flight entry is gone afterwards. If it
      // stayed, later calls for this text would keep joining a request that has already failed.
      QVERIFY(a->failure && b->failure);
      QCOMPARE(a->text(), QStringLiteral("翻译服务内部错误（代码：500）"));
      QCOMPARE(b->text(), a->text());
      QCOMPARE(f.service->cacheSize(), 0);  // failures are never cached
    }
  }

  void atMostThreeRequestsRunAndTheRestWaitInArrivalOrder() {
    Fixture f;
    QElapsedTimer elapsed;
    elapsed.start();
    QStringList arrivals;
    QList<qint64> answeredAt;
    int mostUnanswered = 0;
    // Runs when a request arrives. It counts this request plus the earlier ones whose answer time
    // is still ahead. If "fast four" arrives at 25 ms while both slow texts are due near 400, the
    // count is 1 + 2 = 3.
    f.providers->answer = [&](const QString &, const Request &, const QString &text) {
      const qint64 now = elapsed.elapsed();
      int unanswered = 1;
      for (qint64 at : answeredAt)
        if (at > now) ++unanswered;
      mostUnanswered = std::max(mostUnanswered, unanswered);
      // The two slow texts hold two of the three slots for 400 ms, so "fast four" and then "fast
      // five" pass through the one slot that "fast one" frees after 20 ms. That makes their order
      // observable. With equal delays several slots would come free together.
      const int delay = text.startsWith(QLatin1String("slow")) ? 400 : 20;
      arrivals << text;
      answeredAt << now + delay;
      return std::optional<Reply>(googleAnswer(text, delay));
    };
    const QStringList texts{"fast one", "slow two", "slow three", "fast four", "fast five"};
    QList<std::shared_ptr<Outcome>> outs;
    for (const QString &text : texts) outs << f.start(text);
    // start() has run each call up to its first wait, and the event loop has not turned yet, so
    // five calls show as three active and two waiting.
    QCOMPARE(f.service->activeTranslationCount(), 3);
    QCOMPARE(f.service->waitingTranslationCount(), 2);
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(outs.begin(), outs.end(), [](const auto &o) { return o->done; }), 10'000);
    for (const auto &out : outs) QVERIFY2(out->value, qPrintable(out->text()));
    QCOMPARE(arrivals.size(), 5);
    // The first three are compared as a set because they are sent together and may reach the
    // server in any order. Just the two that had to wait have a fixed place.
    QCOMPARE((QSet<QString>{arrivals.at(0), arrivals.at(1), arrivals.at(2)}),
             (QSet<QString>{"fast one", "slow two", "slow three"}));
    // The first slot to come free goes to the request that waited longest.
    QCOMPARE(arrivals.mid(3), (QStringList{"fast four", "fast five"}));
    QVERIFY2(mostUnanswered <= 3, qPrintable(QString::number(mostUnanswered)));
    // The hook refers to elapsed, arrivals, answeredAt and mostUnanswered, which were declared
    // after the fixture and so are destroyed before it. Clearing the hook leaves nothing in the
    // fixture that points to them.
    f.providers->answer = nullptr;
    QCOMPARE(f.service->activeTranslationCount(), 0);
    QCOMPARE(f.service->waitingTranslationCount(), 0);
  }

  void cachedResultAgeDecidesWhetherToAskAgain_data() {
    QTest::addColumn<qint64>("ageMs");
    QTest::addColumn<int>("requests");
    // The two ages lie on either side of the limit: 86,340,000 ms is still fresh, and 86,400,000
    // ms, exactly one day, is already stale. The qint64 casts are needed because Qt Test checks
    // that a value has exactly the column's type.
    QTest::newRow("23:59") << qint64(23 * 3600 + 59 * 60) * 1000 << 1;
    QTest::newRow("24:00") << qint64(24 * 3600) * 1000 << 2;
  }

  void cachedResultAgeDecidesWhetherToAskAgain() {
    QFETCH(qint64, ageMs);
    QFETCH(int, requests);
    Fixture f;
    auto first = f.run(QStringLiteral("Danke"));
    QVERIFY(first->value);
    f.clock.advance(ageMs);
    auto again = f.run(QStringLiteral("Danke"));
    QVERIFY2(again->value, qPrintable(again->text()));
    QCOMPARE(f.calls(QStringLiteral("/translate_a/single")), requests);
    // One request means the cached result came back with its old creation time. Two mean the text
    // was translated again and stamped with the advanced clock. The cache still holds one entry,
    // because the new result takes the old one's key.
    QCOMPARE(again->value->createdAt, requests == 1 ? first->value->createdAt : f.clock.now());
    QCOMPARE(f.service->cacheSize(), 1);
    // A fresh result replaced the stale one: the next call is answered from the cache.
    auto third = f.run(QStringLiteral("Danke"));
    QCOMPARE(third->value->createdAt, again->value->createdAt);
    QCOMPARE(f.calls(QStringLiteral("/translate_a/single")), requests);
  }

  // Eviction goes by creation time first and by storing order when times are equal. Each row names
  // the one text that should be missing after one result more than the cache can hold.
  void cacheKeepsThe320NewestResults_data() {
    QTest::addColumn<bool>("firstIsNewest");
    QTest::addColumn<QString>("evicted");
    QTest::newRow("one instant: the first stored goes") << false << "text 0";
    QTest::newRow("the earliest creation time goes") << true << "text 1";
  }

  void cacheKeepsThe320NewestResults() {
    QFETCH(bool, firstIsNewest);
    QFETCH(QString, evicted);
    Fixture f;
    const qint64 start = f.clock.nowMs();
    // In the second row "text 0" is made a minute later than the others although it is stored
    // first. It must survive, so the oldest time decides and the tie among the rest falls on "text
    // 1".
    if (firstIsNewest) f.clock.setNow(start + 60'000);
    QVERIFY(f.run(QStringLiteral("text 0"))->value);
    f.clock.setNow(start);
    QList<std::shared_ptr<Outcome>> outs;
    // Together with "text 0" this makes 321 results for a capacity of 320, so exactly one has to
    // go. The calls are queued at once and run three at a time, hence the longer timeout below.
    for (int i = 1; i <= TranslationService::kCacheCapacity; ++i) outs << f.start(QStringLiteral("text %1").arg(i));
    QTRY_VERIFY_WITH_TIMEOUT(std::all_of(outs.begin(), outs.end(), [](const auto &o) { return o->done; }), 60'000);
    QCOMPARE(f.service->cacheSize(), TranslationService::kCacheCapacity);
    QVERIFY(!f.service->isCached(TranslationService::buildCacheKey("google", "auto", "en", evicted)));
    for (const QString &kept : {QStringLiteral("text 0"), QStringLiteral("text 1"), QStringLiteral("text 320")}) {
      if (kept != evicted)
        QVERIFY2(f.service->isCached(TranslationService::buildCacheKey("google", "auto", "en", kept)),
                 qPrintable(kept));
    }
  }

  // ---- providers: request shapes, signatures, replies ----------------------------------

  void googleRequestAndReply() {
    Fixture f;
    auto out = f.run(QStringLiteral("1 + 1 = deux & plus?\nBonne nuit"), QStringLiteral("google"), QStringLiteral("fr"),
                     QStringLiteral("zh-CN"));
    QVERIFY2(out->value, qPrintable(out->text()));
    // Segments joined with nothing between them.
    QCOMPARE(out->value->translatedText, QStringLiteral("[zh-CN] 1 + 1 = deux & plus?[zh-CN] Bonne nuit"));
    QCOMPARE(out->value->sourceLanguage, QStringLiteral("fr"));
    // value(0) gives a default-built Request when nothing was recorded, so a missing request shows
    // up as a failed comparison and not as an out-of-range access.
    const Request request = f.server.requestsTo(QStringLiteral("/translate_a/single")).value(0);
    QCOMPARE(request.method, QStringLiteral("GET"));
    QCOMPARE(request.queryValue(QStringLiteral("q")), QStringLiteral("1 + 1 = deux & plus?\nBonne nuit"));
    QCOMPARE(request.queryValue(QStringLiteral("client")), QStringLiteral("gtx"));
    QCOMPARE(request.header("Accept"), QByteArray("application/json"));
    QVERIFY(f.providers->rejections().isEmpty());
  }

  void googleReplyShapes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("error");
    // The third element is the detected source. Without it, or when it is blank, the result keeps
    // the requested "es"; otherwise it is used as it stands. Pieces are joined untrimmed: "Hi "
    // and "there" give "Hi there".
    QTest::newRow("two elements keep the requested source")
        << QByteArray(R"([[["Hi ","Hola "],["there","ahí"]],null])") << "Hi there"
        << "es"
        << "";
    QTest::newRow("detected source taken unchanged") << QByteArray(R"([[["Hi","Hola"]],null,"pt"])") << "Hi"
                                                     << "pt"
                                                     << "";
    QTest::newRow("blank detected source") << QByteArray(R"([[["Hi","Hola"]],null," "])") << "Hi"
                                           << "es"
                                           << "";
    QTest::newRow("not a list") << QByteArray(R"({"sentences":[]})") << ""
                                << ""
                                << "Google 翻译响应格式无效";
    QTest::newRow("first element not a list") << QByteArray(R"(["Hi"])") << ""
                                              << ""
                                              << "Google 翻译响应格式无效";
    // The outer shape is valid here, but one piece is blank and the other has no elements. That is
    // reported as an empty result, distinct from the two rows above where the shape itself is
    // wrong.
    QTest::newRow("only empty pieces") << QByteArray(R"([[[" "],[]]])") << ""
                                       << ""
                                       << "翻译结果为空";
  }

  void googleReplyShapes() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QString, source);
    QFETCH(QString, error);
    Fixture f;
    f.server.script(QStringLiteral("GET"), QStringLiteral("/translate_a/single"),
                    Reply::raw(200, body, "application/json"));
    auto out = f.run(QStringLiteral("Hola ahí"), QStringLiteral("google"), QStringLiteral("es"));
    // An empty error column marks a row that should succeed. In the other rows text and source are
    // unused.
    if (error.isEmpty()) {
      QVERIFY2(out->value, qPrintable(out->text()));
      QCOMPARE(out->value->translatedText, text);
      QCOMPARE(out->value->sourceLanguage, source);
    } else {
      QVERIFY(out->failure);
      QCOMPARE(out->failure->provider(), QStringLiteral("google"));
      QCOMPARE(out->text(), error);
    }
  }

  // A reply far larger than any message (a 30 MB "translation") is refused, never cached;
  // a translation up to the cap is taken.
  void oversizedTranslationIsRefused_data() {
    // There are two limits, one on the characters of the translation and one on the bytes of the
    // reply. Each is met from above, and the first is also met exactly. In the byte row the text
    // alone fills the cap, so the JSON around it takes the body over. Both limits end in the same
    // message.
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("chars");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("google at the text cap") << "google" << int(TranslationService::kMaxTranslatedChars) << true;
    QTest::newRow("google one unit over the text cap")
        << "google" << int(TranslationService::kMaxTranslatedChars + 1) << false;
    QTest::newRow("google body over the reply cap") << "google" << int(TranslationService::kMaxReplyBytes) << false;
    QTest::newRow("google body of 30 MB") << "google" << 30 * 1024 * 1024 << false;
    QTest::newRow("ai at the text cap") << "ai" << int(TranslationService::kMaxTranslatedChars) << true;
    QTest::newRow("ai over the text cap") << "ai" << int(TranslationService::kMaxTranslatedChars + 1) << false;
  }

  void oversizedTranslationIsRefused() {
    QFETCH(QString, provider);
    QFETCH(int, chars);
    QFETCH(bool, accepted);
    Fixture f;
    // The letter x is one byte in UTF-8 and one UTF-16 unit, so chars counts for both limits. The
    // parentheses matter: braces would make a string from a list of characters instead of a repeat
    // count.
    const std::string translated(size_t(chars), 'x');
    if (provider == QLatin1String("ai")) {
      boost::json::object body{{"content", translated}};
      f.server.script(QStringLiteral("POST"), f.server.api(QStringLiteral("/ai/generate-text")),
                      Reply::json(200, body));
    } else {
      // Written by hand as [[["xxx","Hola"]],null,"es"], the normal Google shape, so that size is
      // the one reason left to refuse it.
      const QByteArray body = QByteArray("[[[\"") + QByteArray::fromStdString(translated) + "\",\"Hola\"]],null,\"es\"]";
      f.server.script(QStringLiteral("GET"), QStringLiteral("/translate_a/single"),
                      Reply::raw(200, body, "application/json"));
    }
    auto out = f.run(QStringLiteral("Hola"), provider, QStringLiteral("es"));
    if (accepted) {
      QVERIFY2(out->value, qPrintable(out->text()));
      QCOMPARE(out->value->translatedText.size(), qsizetype(chars));
      QCOMPARE(f.service->cacheSize(), 1);
    } else {
      QVERIFY(out->failure);
      QCOMPARE(out->failure->message(), QStringLiteral("翻译结果过长"));
      QCOMPARE(out->failure->provider(), provider);
      QCOMPARE(f.service->cacheSize(), 0);
    }
  }

  void baiduRequestIsSignedAndItsSuccessCodeIsRead_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error");
    QTest::newRow("stand-in answer") << QByteArray() << "[zh] Good morning"
                                     << "";
    // 52000 is Baidu's success code, so its presence alone is no failure: the list decides. With a
    // list the pieces are joined as they are, "안녕 " and "하세요" to "안녕 하세요". Without one, as in the
    // next row, the code becomes an error. It is accepted as a string and as a number.
    QTest::newRow("52000 with a translation")
        << QByteArray(R"({"error_code":"52000","from":"kor","trans_result":[{"dst":"안녕 "},{"dst":"하세요"}]})")
        << "안녕 하세요"
        << "";
    QTest::newRow("52000 without a translation") << QByteArray(R"({"error_code":52000})") << ""
                                                 << "请求成功但结果异常（代码：52000）";
    QTest::newRow("54003") << QByteArray(R"({"error_code":"54003","error_msg":"Invalid Access Limit"})") << ""
                           << "访问频率受限，请稍后再试（代码：54003）";
    // A code without a text of its own is named in the message, followed by the trimmed error_msg
    // if there is one, and the usual code suffix still comes after it. That is why 69999 appears
    // twice.
    QTest::newRow("unknown code with its message") << QByteArray(R"({"error_code":"69999","error_msg":" odd "})") << ""
                                                   << "百度翻译错误（69999）：odd（代码：69999）";
    QTest::newRow("unknown code without message") << QByteArray(R"({"error_code":"69999"})") << ""
                                                  << "百度翻译错误（69999）（代码：69999）";
    QTest::newRow("no list") << QByteArray(R"({"from":"en"})") << ""
                             << "百度翻译未返回有效译文";
    QTest::newRow("empty texts") << QByteArray(R"({"trans_result":[{"dst":" "},"x"]})") << ""
                                 << "百度翻译结果为空";
    QTest::newRow("not a map") << QByteArray(R"([1])") << ""
                               << "百度翻译响应格式无效";
  }

  void baiduRequestIsSignedAndItsSuccessCodeIsRead() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    QFETCH(QString, error);
    Fixture f;
    if (!body.isEmpty()) {
      f.providers->answer = [body](const QString &, const Request &, const QString &) {
        return std::optional<Reply>(Reply::raw(200, body, "application/json"));
      };
    }
    auto out =
        f.run(QStringLiteral("Good morning"), QStringLiteral("baidu"), QStringLiteral("en"), QStringLiteral("zh-CN"));
    QVERIFY(f.providers->rejections().isEmpty());  // method, fields and MD5 signature accepted
    const auto fields =
        TranslationProviders::formFields(f.server.requestsTo(QStringLiteral("/api/trans/vip/translate")).value(0).body);
    QCOMPARE(TranslationProviders::formValue(fields, "from"), QStringLiteral("en"));
    QCOMPARE(TranslationProviders::formValue(fields, "to"), QStringLiteral("zh"));
    // The salt is the window's clock in milliseconds times 1000. It goes into the signature, and
    // with the test clock it can be predicted here.
    QCOMPARE(TranslationProviders::formValue(fields, "salt"), QString::number(f.clock.nowMs() * 1000));
    if (error.isEmpty()) {
      QVERIFY2(out->value, qPrintable(out->text()));
      QCOMPARE(out->value->translatedText, text);
      QCOMPARE(out->value->provider, QStringLiteral("baidu"));
      QCOMPARE(out->value->sourceLanguage, body.isEmpty() ? QStringLiteral("en") : QStringLiteral("ko"));
    } else {
      QVERIFY(out->failure);
      QCOMPARE(out->text(), error);
    }
  }

  void youdaoSignatureInput_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("input");
    // Up to 20 units the text is signed as it is. From 21 on the signed input is the first ten
    // units, the length and the last ten: "abcdefghij" + "21" + "0123456789", so the underscore in
    // the middle drops out.
    QTest::newRow("20 units signed unchanged") << "abcdefghij0123456789"
                                               << "abcdefghij0123456789";
    QTest::newRow("21 units") << "abcdefghij_0123456789"
                              << "abcdefghij210123456789";
    // The text has 20 characters but 21 UTF-16 units: 8 letters, 2 for the emoji, the underscore
    // and 10 more letters. Counting characters would leave it unshortened and give a different
    // signature. The emoji fills units nine and ten, so the cut does not split it.
    QTest::newRow("an emoji counts two units") << "abcdefgh😀_ABCDEFGHIJ"
                                               << "abcdefgh😀21ABCDEFGHIJ";
  }

  void youdaoSignatureInput() {
    QFETCH(QString, text);
    QFETCH(QString, input);
    QCOMPARE(TranslationService::truncateForYoudao(text), input);
    Fixture f;
    auto out = f.run(text, QStringLiteral("youdao"), QStringLiteral("auto"), QStringLiteral("zh-CN"));
    QVERIFY2(out->value, qPrintable(out->text()));
    QVERIFY2(f.providers->rejections().isEmpty(), qPrintable(f.providers->rejections().join("; ")));
    const auto fields = TranslationProviders::formFields(f.server.requestsTo(QStringLiteral("/api")).value(0).body);
    QCOMPARE(TranslationProviders::formValue(fields, "q"), text);  // the whole text
    QCOMPARE(TranslationProviders::formValue(fields, "from"), QStringLiteral("auto"));
    QCOMPARE(TranslationProviders::formValue(fields, "to"), QStringLiteral("zh-CHS"));
    QCOMPARE(TranslationProviders::formValue(fields, "curtime"), QString::number(f.clock.nowMs() / 1000));
    QCOMPARE(out->value->translatedText, QStringLiteral("[zh-CHS] ") + text);
    // Youdao reports the direction as one string with a "2" between the codes. The part in front
    // of it is the source, so "en2zh-CHS" gives en.
    QCOMPARE(out->value->sourceLanguage, QStringLiteral("en"));  // "en2zh-CHS"
  }

  void youdaoReplies_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("result");
    // The result column has two forms: "translation|source" for a success and the failure text
    // otherwise. "zh-CHS2en" yields zh-CHS, which is mapped back to zh-CN.
    QTest::newRow("detected chinese") << QByteArray(R"({"errorCode":"0","translation":["你好"],"l":"zh-CHS2en"})")
                                      << "你好|zh-CN";
    // With no "2" in l there is no source to cut out, so the requested "ja" stays. The row also
    // has the success code as a number and two pieces, which are joined to "ab".
    QTest::newRow("no 2 in l") << QByteArray(R"({"errorCode":0,"translation":["a","b"],"l":"en"})") << "ab|ja";
    QTest::newRow("411") << QByteArray(R"({"errorCode":"411"})") << "访问频率受限，请稍后再试（代码：411）";
    QTest::newRow("unknown code") << QByteArray(R"({"errorCode":"999"})") << "有道翻译错误（999）（代码：999）";
    // A reply with no errorCode is not taken as a success, even with a translation in it. The code
    // is empty, so the brackets in the message are empty and no code suffix follows.
    QTest::newRow("missing code") << QByteArray(R"({"translation":["x"]})") << "有道翻译错误（）";
    QTest::newRow("empty list") << QByteArray(R"({"errorCode":"0","translation":[]})") << "有道翻译未返回有效译文";
    QTest::newRow("blank texts") << QByteArray(R"({"errorCode":"0","translation":[" ",null]})") << "有道翻译结果为空";
  }

  void youdaoReplies() {
    QFETCH(QByteArray, body);
    QFETCH(QString, result);
    Fixture f;
    f.server.script(QStringLiteral("POST"), QStringLiteral("/api"), Reply::raw(200, body, "application/json"));
    auto out = f.run(QStringLiteral("hello"), QStringLiteral("youdao"), QStringLiteral("ja"));
    if (out->value) {
      QCOMPARE(out->value->translatedText + QLatin1Char('|') + out->value->sourceLanguage, result);
    } else {
      QCOMPARE(out->text(), result);
    }
  }

  void deeplHostsAndBody_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("freePlan");
    // The key alone decides the host: ":fx" at its end means the free plan. The second row adds
    // spaces after it, so the key has to be trimmed before its ending is looked at and before it
    // is sent.
    QTest::newRow("paid plan, auto source") << kDeepLKey << "auto" << false;
    QTest::newRow("free plan, key with trailing spaces") << kDeepLFreeKey + "  "
                                                         << "en" << true;
  }

  void deeplHostsAndBody() {
    QFETCH(QString, key);
    QFETCH(QString, source);
    QFETCH(bool, freePlan);
    Fixture f;
    f.config.deeplApiKey = key;
    auto out = f.run(QStringLiteral("Guten Morgen"), QStringLiteral("deepl"), source, QStringLiteral("zh-CN"));
    QVERIFY2(out->value, qPrintable(out->text()));
    const devbackend::Server &host = freePlan ? f.freeServer : f.server;
    // Both servers serve /v2/translate, so the main server is checked for having no request in the
    // free-plan row. Otherwise a key sent to the wrong host could go unnoticed.
    QCOMPARE(f.server.requestsTo(QStringLiteral("/v2/translate")).size(), freePlan ? 0 : 1);
    const Request request = host.requestsTo(QStringLiteral("/v2/translate")).value(0);
    const boost::json::object body = request.jsonObject();
    // For an automatic source the field must be left out altogether, not sent as "auto". A given
    // source is sent in DeepL's upper-case form, en as EN, and zh-CN becomes ZH.
    QCOMPARE(body.contains("source_lang"), source != QLatin1String("auto"));
    if (source != QLatin1String("auto")) QCOMPARE(body.at("source_lang"), boost::json::value("EN"));
    QCOMPARE(body.at("target_lang"), boost::json::value("ZH"));
    QCOMPARE(body.at("text"), boost::json::value(boost::json::array{"Guten Morgen"}));
    QCOMPARE(out->value->translatedText, QStringLiteral("[ZH] Guten Morgen"));
    QCOMPARE(out->value->sourceLanguage, QStringLiteral("en"));
    QVERIFY(f.providers->rejections().isEmpty() && f.freePlan->rejections().isEmpty());
  }

  // ---- failures ------------------------------------------------------------------------

  void httpFailureTexts_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    QTest::newRow("deepl 456") << "deepl" << 456 << QByteArray("{}")
                               << "DeepL 字符额度不足，请检查套餐或配额（代码：456）";
    QTest::newRow("deepl 403") << "deepl" << 403 << QByteArray("{}") << "DeepL 认证失败，请检查 API Key（代码：403）";
    QTest::newRow("deepl 429") << "deepl" << 429 << QByteArray("{}") << "请求过于频繁，请稍后再试（代码：429）";
    QTest::newRow("baidu 404") << "baidu" << 404 << QByteArray("{}") << "翻译服务地址不可用（代码：404）";
    QTest::newRow("youdao 504") << "youdao" << 504 << QByteArray("{}") << "翻译服务响应超时（代码：504）";
    // For a status without a fixed text the message comes from the body. The blank "msg" is passed
    // over and "error" is used, trimmed to "teapot". When the body is empty, as in the next row,
    // the HTTP status line stands in.
    QTest::newRow("status outside the table, body message")
        << "baidu" << 418 << QByteArray(R"({"msg":"  ","error":" teapot "})") << "teapot（代码：418）";
    QTest::newRow("status outside the table, no body")
        << "youdao" << 409 << QByteArray("") << "HTTP 409 Conflict（代码：409）";
    QTest::newRow("google 400") << "google" << 400 << QByteArray("{}") << "请求参数无效（代码：400）";
    QTest::newRow("google 503 is unreachable") << "google" << 503 << QByteArray("{}") << kNoRouteText + "（代码：503）";
  }

  void httpFailureTexts() {
    QFETCH(QString, provider);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    Fixture f;
    f.providers->answer = [status, body](const QString &, const Request &, const QString &) {
      return std::optional<Reply>(Reply::raw(status, body, body.isEmpty() ? QByteArray() : "application/json"));
    };
    auto out = f.run(QStringLiteral("hello"), provider);
    QVERIFY(out->failure);
    QCOMPARE(out->failure->provider(), provider);
    QCOMPARE(out->failure->errorCode().value_or(QString()), QString::number(status));
    QCOMPARE(out->text(), text);
    // These texts are shown to the user, so no secret or API key may appear in them, whichever
    // provider failed.
    for (const QString &secret : {kBaiduSecret, kYoudaoSecret, kDeepLKey}) QVERIFY(!out->text().contains(secret));
    // Only a translator that cannot be reached marks the window's line so.
    const bool unreachable = status == 503 || status == 502;
    QCOMPARE(out->failure->isUnreachable(), unreachable);
    QCOMPARE(f.service->lineUnreachable(), unreachable);
  }

  // The line is unreachable from an unreachable failure until a translation comes back.
  void theLineIsUnreachableUntilATranslationComesBack() {
    Fixture f;
    int status = 503;
    f.providers->answer = [&status](const QString &, const Request &, const QString &) -> std::optional<Reply> {
      if (status) return Reply::raw(status, "{}", "application/json");
      return std::nullopt;
    };
    QSignalSpy changed(f.service, &TranslationService::lineUnreachableChanged);
    QVERIFY(f.run(QStringLiteral("hello"), QStringLiteral("google"))->failure);
    QVERIFY(f.service->lineUnreachable());
    status = 400;  // a refused text says nothing about the line
    QVERIFY(f.run(QStringLiteral("hello again"), QStringLiteral("google"))->failure);
    QVERIFY(f.service->lineUnreachable());
    status = 0;
    QVERIFY(!f.run(QStringLiteral("bye"), QStringLiteral("google"))->failure);
    QVERIFY(!f.service->lineUnreachable());
    // The signal marks changes, not requests: once to true at the 503 and once to false at the
    // success. The 400 in between leaves the state alone and must not emit.
    QCOMPARE(changed.count(), 2);
  }

  void missingCredentialsFailBeforeAnyRequest_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<QString>("text");
    QTest::newRow("baidu") << "baidu"
                           << "未配置百度翻译凭证（需要 AppID 和密钥）";
    QTest::newRow("youdao") << "youdao"
                            << "未配置有道翻译凭证（需要 AppKey 和密钥）";
    QTest::newRow("deepl") << "deepl"
                           << "未配置 DeepL API Key";
  }

  void missingCredentialsFailBeforeAnyRequest() {
    QFETCH(QString, provider);
    QFETCH(QString, text);
    Fixture f;
    // A value of nothing but spaces counts as missing, and one missing half of a pair is enough:
    // Baidu still has its AppID and Youdao its secret. The checks below show that such a failure
    // sends nothing, stores nothing and holds none of the three slots.
    f.config.baiduSecretKey = QStringLiteral("  ");
    f.config.youdaoAppKey.clear();
    f.config.deeplApiKey = QStringLiteral(" ");
    auto out = f.run(QStringLiteral("hello"), provider);
    QVERIFY(out->failure);
    QCOMPARE(out->text(), text);
    QCOMPARE(f.providerCalls(), 0);
    QCOMPARE(f.service->cacheSize(), 0);
    QCOMPARE(f.service->activeTranslationCount(), 0);
  }

  void googleUnreachableTexts_data() {
    QTest::addColumn<bool>("routeKnown");
    QTest::addColumn<QString>("text");
    QTest::newRow("no proxy route") << false << kNoRouteText;
    QTest::newRow("proxy route known") << true << kRouteText;
  }

  void googleUnreachableTexts() {
    QFETCH(bool, routeKnown);
    QFETCH(QString, text);
    Fixture f;
    f.routeKnown = routeKnown;
    // Nothing listens on this port, so the connection is refused before any HTTP status exists.
    // That is why the expected texts have no code suffix and errorCode() is empty, unlike the 503
    // row in httpFailureTexts.
    f.hosts.google = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
    QVERIFY(f.service->setHosts(f.hosts));
    auto out = f.run(QStringLiteral("hello"));
    QVERIFY(out->failure);
    QCOMPARE(out->text(), text);  // no status, no code
    QVERIFY(!out->failure->errorCode());
  }

  // ---- the Google fallback -------------------------------------------------------------

  void fallbackAnswersThroughGoogle() {
    Fixture f;
    f.config.fallbackToGoogleWhenTranslatorUnavailable = true;
    // Without the AppID Baidu fails before sending anything, and that failure is enough to start
    // the fallback. The request counts below show one call to Google and none to Baidu.
    f.config.baiduAppId.clear();
    auto out = f.run(QStringLiteral("Merci"), QStringLiteral("baidu"));
    QVERIFY2(out->value, qPrintable(out->text()));
    QCOMPARE(out->value->provider, QStringLiteral("google-fallback"));
    QCOMPARE(out->value->translatedText, QStringLiteral("[en] Merci"));
    QCOMPARE(f.calls(QStringLiteral("/translate_a/single")), 1);
    QCOMPARE(f.calls(QStringLiteral("/api/trans/vip/translate")), 0);
    // Cached under the chosen provider's key, and answered from there as it was.
    auto again = f.run(QStringLiteral("Merci"), QStringLiteral("baidu"));
    QCOMPARE(again->value->provider, QStringLiteral("google-fallback"));
    QCOMPARE(f.calls(QStringLiteral("/translate_a/single")), 1);
  }

  void failedFallbackNamesTheFirstProvider_data() {
    QTest::addColumn<bool>("routeKnown");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("text");
    // The prefix names the provider the user chose, and what follows is Google's own failure text.
    // A code, if there is one, is Google's and stays at the very end, after the whole message.
    QTest::newRow("connection refused") << false << true << "百度翻译 失败后回退：" + kNoRouteText;
    QTest::newRow("503, route known") << true << false << "百度翻译 失败后回退：" + kRouteText + "（代码：503）";
  }

  void failedFallbackNamesTheFirstProvider() {
    QFETCH(bool, routeKnown);
    QFETCH(bool, refused);
    QFETCH(QString, text);
    Fixture f;
    f.routeKnown = routeKnown;
    f.config.fallbackToGoogleWhenTranslatorUnavailable = true;
    f.config.baiduSecretKey.clear();
    // Google can be unreachable in two ways: a refused connection, which has no status, or a 503
    // reply, which has one. Both give the unreachable text, but only the second adds the code.
    if (refused) {
      f.hosts.google = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort()));
      QVERIFY(f.service->setHosts(f.hosts));
    } else {
      f.server.script(QStringLiteral("GET"), QStringLiteral("/translate_a/single"), Reply::json(503, {}));
    }
    auto out = f.run(QStringLiteral("Merci"), QStringLiteral("baidu"));
    QVERIFY(out->failure);
    // The failure belongs to the attempt that failed last, so provider() is google. The provider
    // that was asked first is kept apart in fallbackFromProvider().
    QCOMPARE(out->failure->provider(), QStringLiteral("google"));
    QCOMPARE(out->failure->fallbackFromProvider().value_or(QString()), QStringLiteral("baidu"));
    QCOMPARE(out->text(), text);
  }

  void noSecondAttemptWithoutFallbackOrForGoogle_data() {
    QTest::addColumn<QString>("provider");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QString>("text");
    // Google is the fallback itself, so the flag must not make it try again after its own failure.
    // The second row is the opposite case, a provider that could fall back but has the flag off.
    // Both have to stop after one request.
    QTest::newRow("google with the flag set") << "google" << true << "翻译服务内部错误（代码：500）";
    QTest::newRow("deepl without the flag") << "deepl" << false << "翻译服务内部错误（代码：500）";
  }

  void noSecondAttemptWithoutFallbackOrForGoogle() {
    QFETCH(QString, provider);
    QFETCH(bool, fallback);
    QFETCH(QString, text);
    Fixture f;
    f.config.fallbackToGoogleWhenTranslatorUnavailable = fallback;
    f.providers->answer = [](const QString &, const Request &, const QString &) {
      return std::optional<Reply>(Reply::json(500, {}));
    };
    auto out = f.run(QStringLiteral("hello"), provider);
    QVERIFY(out->failure);
    QCOMPARE(out->text(), text);
    QVERIFY(!out->failure->fallbackFromProvider());
    QCOMPARE(f.providerCalls(), 1);
  }

  // ---- AI translation through the backend ----------------------------------------------

  void aiTranslationThroughTheBackend() {
    Fixture f;
    // "AI" is normalised to "ai" like the other provider names. The prompt names languages in
    // Chinese and not by code: auto becomes 自动检测 and ja becomes 日语. This path reports no detected
    // source, so the result keeps auto.
    auto out = f.run(QStringLiteral("hello"), QStringLiteral("AI"), QStringLiteral("auto"), QStringLiteral("ja"));
    QVERIFY2(out->value, qPrintable(out->text()));
    QCOMPARE(out->value->translatedText, QStringLiteral("[日语] hello"));
    QCOMPARE(out->value->sourceLanguage, QStringLiteral("auto"));
    QCOMPARE(out->value->provider, QStringLiteral("ai"));
    const QString prompt = devbackend::json::qstr(f.server.requestsTo(f.server.api(QStringLiteral("/ai/generate-text")))
                                                      .value(0)
                                                      .jsonObject()
                                                      .at("prompt")
                                                      .as_string());
    QVERIFY(prompt.contains(QStringLiteral("从“自动检测”翻译成“日语”")));
  }

  void aiFailureTexts_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("text");
    // The replies have status 200, so it is the "error" member that makes them failures. An error
    // about a missing AI configuration is replaced by advice on where to set it up, while others
    // are passed on behind a prefix.
    QTest::newRow("not configured") << QByteArray(R"({"error":"用户未配置 AI 接口"})")
                                    << "未配置可用的用户 AI 翻译配置，请先在用户端个人设置中配置默认 AI 接口";
    QTest::newRow("other error") << QByteArray(R"({"error":"模型不可用"})") << "AI 翻译失败: Exception: 模型不可用";
  }

  void aiFailureTexts() {
    QFETCH(QByteArray, body);
    QFETCH(QString, text);
    Fixture f;
    f.server.script(QStringLiteral("POST"), f.server.api(QStringLiteral("/ai/generate-text")),
                    Reply::raw(200, body, "application/json"));
    auto out = f.run(QStringLiteral("hello"), QStringLiteral("ai"));
    QVERIFY(out->failure);
    QCOMPARE(out->failure->provider(), QStringLiteral("ai"));
    QCOMPARE(out->text(), text);
  }

  void humanizeAIError_data() {
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("text");
    // The wording is matched, not a code: "缺少默认配置" leads to the same advice as the missing
    // configuration in aiFailureTexts. Changing the backend's words can therefore change which
    // text the user sees.
    QTest::newRow("default configuration") << "缺少默认配置"
                                           << "未配置可用的用户 AI 翻译配置，请先在用户端个人设置中配置默认 AI 接口";
    // The text is trimmed, the "Exception:" prefix is cut off and the rest is trimmed again, so "
    // Exception:  超时 " leaves "超时". If nothing is left, as in the next row, a general text is
    // used.
    QTest::newRow("exception prefix") << "  Exception:  超时 "
                                      << "超时";
    QTest::newRow("empty") << "  "
                           << "AI 翻译服务暂时不可用";
  }

  void humanizeAIError() {
    QFETCH(QString, error);
    QFETCH(QString, text);
    QCOMPARE(TranslationService::humanizeAIError(error), text);
  }

  // ---- rules -----------------------------------------------------------------------------

  void reverseMappedLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("app");
    // The table travels as an int through the data rows and is cast back to the enum in the test.
    QTest::newRow("deepl upper case") << "PT" << int(TranslationService::LanguageTable::deepl) << "pt";
    QTest::newRow("youdao zh-CHS any case") << " ZH-chs " << int(TranslationService::LanguageTable::youdao) << "zh-CN";
    QTest::newRow("baidu jp") << "jp" << int(TranslationService::LanguageTable::baidu) << "ja";
    // "kor" is Baidu's spelling, but it is understood with DeepL's table as well, because common
    // aliases are tried beyond the chosen table.
    QTest::newRow("alias across tables") << "kor" << int(TranslationService::LanguageTable::deepl) << "ko";
    QTest::newRow("zh_cn alias") << "zh_CN" << int(TranslationService::LanguageTable::youdao) << "zh-CN";
    // Trimming and case folding serve the lookup alone. A code that is found nowhere comes back
    // exactly as it was given, spaces included.
    QTest::newRow("unknown kept as given") << " Xx " << int(TranslationService::LanguageTable::baidu) << " Xx ";
  }

  void reverseMappedLanguage() {
    QFETCH(QString, code);
    QFETCH(int, table);
    QFETCH(QString, app);
    QCOMPARE(TranslationService::reverseMappedLanguage(code, TranslationService::LanguageTable(table)), app);
  }

  void exceptionTextForm() {
    // The arguments are provider, message, code and the provider first asked. A blank code counts
    // as none and adds no suffix, so the text is the bare message.
    QCOMPARE(TranslationException("deepl", "坏了", QStringLiteral("  ")).toString(), QStringLiteral("坏了"));
    QCOMPARE(TranslationException("google", "坏了", QStringLiteral("7"), QStringLiteral("youdao")).toString(),
             QStringLiteral("有道翻译 失败后回退：坏了（代码：7）"));
    // what() carries the same text as toString(), in UTF-8. A first provider the service does not
    // know is shown under Google's name, so "other" gives "Google 翻译".
    QCOMPARE(QString::fromUtf8(TranslationException("google", "x", {}, QStringLiteral("other")).what()),
             QStringLiteral("Google 翻译 失败后回退：x"));
  }

  void hostsMustBeHttpsOrLoopback() {
    Fixture f;
    TranslationHosts plain = f.hosts;
    // One plain http address outside the local machine makes setHosts() refuse the whole set and
    // keep the hosts it had. The fixture's own http addresses pass because they are on 127.0.0.1.
    plain.youdao = QUrl(QStringLiteral("http://openapi.youdao.com"));
    QVERIFY(!f.service->setHosts(plain));
    QCOMPARE(f.service->hosts().youdao, f.hosts.youdao);
    QVERIFY(TranslationHosts{}.isAcceptable());
    QCOMPARE(TranslationHosts{}.google.scheme(), QStringLiteral("https"));
  }
};

// Creates the application object and its event loop, which the servers, the requests and the QTRY
// macros need, then runs the slots. The .moc file is included below because the Q_OBJECT class is
// defined in this .cpp and not in a header.
QTEST_MAIN(TranslationServiceTest)
#include "tst_translation_service.moc"
