// Translate-before-send against the local Google stand-in: no translation unless the settings
// and the permission ask for it, the translation that goes out, the fallback to the typed
// text, the block-Chinese rule and the empty result.
#include <QTest>
#include <memory>
#include <optional>

#include "core/config/app_config.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "devbackend/translation_providers.h"
#include "features/chat/composer/outgoing_translation.h"
#include "test_clock.h"

using devbackend::Reply;
using outgoing::PreparedOutgoing;

namespace {

// The task is taken by value, so it lives in this coroutine's frame until it finishes. The shared
// slot belongs to both the coroutine and the waiting test, so a result that arrives after the wait
// has timed out still has somewhere valid to go.
QCoro::Task<void> capture(QCoro::Task<PreparedOutgoing> task, std::shared_ptr<std::optional<PreparedOutgoing>> out) {
  *out = co_await std::move(task);
}

devbackend::DemoOptions tinyDemo() {
  devbackend::DemoOptions o;
  o.accounts = 1;
  o.conversationsPerAccount = 1;
  o.messagesPerConversation = 1;
  return o;
}

}  // namespace

class OutgoingTranslationTest : public QObject {
  Q_OBJECT

  struct Fixture {
    // Order matters here: routes and providers are installed before the server listens, and its
    // origin is read only after that, for both the app config and the translation hosts.
    Fixture() : demo(tinyDemo()) {
      server.installDemoRoutes(demo);
      providers = std::make_unique<devbackend::TranslationProviders>(server, devbackend::TranslationProviderCredentials{});
      QVERIFY(server.listen());
      runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
      runtime->provide<AppConfig>(AppConfig::forOrigin(server.origin()));
      service = &runtime->service<TranslationService>();
      TranslationHosts hosts;
      // Every provider host points at the local server, so a request to any of these five stays on
      // this machine.
      hosts.google = hosts.baidu = hosts.youdao = hosts.deepl = hosts.deeplFree = server.origin();
      QVERIFY(service->setHosts(hosts));
      // A fixed answer keeps the result independent of the proxy setup of the machine running the
      // test.
      service->setProxyRouteProbe([] { return false; });
    }
    // Turns the asynchronous call into a plain return value by starting it detached and spinning
    // the event loop until the slot is filled. The QTRY macro leaves its enclosing function with a
    // bare return on failure, which a function returning a value can't contain, hence the lambda.
    // After 15 seconds without a result the test is marked failed and the caller gets a default
    // PreparedOutgoing.
    PreparedOutgoing run(outgoing::OutgoingRequest request, bool force = false) {
      auto out = std::make_shared<std::optional<PreparedOutgoing>>();
      runDetached(capture(outgoing::prepareOutgoing(service, std::move(request), force), out), QStringLiteral("test"));
      [&] { QTRY_VERIFY_WITH_TIMEOUT(out->has_value(), 15'000); }();
      return out->value_or(PreparedOutgoing{});
    }
    int googleCalls() const { return server.requestsTo(QStringLiteral("/translate_a/single")).size(); }

    // Members are destroyed in reverse order, so the runtime goes before the server it talks to
    // and before the clock whose address it holds. Keep the clock and server declared above their
    // users.
    TestClock clock;
    devbackend::DemoData demo;
    devbackend::Server server;
    std::unique_ptr<devbackend::TranslationProviders> providers;
    std::unique_ptr<WindowRuntime> runtime;
    QPointer<TranslationService> service;
  };

  // Sending is enabled in every request, so the translate switch, the block rule and the
  // permission are what vary. The fallback to Google is off.
  static outgoing::OutgoingRequest request(const QString &text, bool translate, bool block, bool permission = true) {
    outgoing::OutgoingRequest r;
    r.text = text;
    r.settings.sendEnabled = true;
    r.settings.translateOutgoingMessages = translate;
    r.settings.blockChineseBeforeSend = block;
    r.settings.sendTranslator = QStringLiteral("google");
    r.settings.sendSourceLanguage = QStringLiteral("auto");
    r.settings.sendTargetLanguage = QStringLiteral("en");
    r.config.fallbackToGoogleWhenTranslatorUnavailable = false;
    r.canUseTranslation = permission;
    return r;
  }

 private slots:
  // Each row pairs the typed text and switches with a provider answer, then gives the expected
  // outcome, the text to send and the exact number of Google requests.
  void outcomes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("translate");
    QTest::addColumn<bool>("permission");
    QTest::addColumn<bool>("block");
    QTest::addColumn<QString>("answer");  // "ok", "fail", "blank"
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("sent");
    QTest::addColumn<int>("requests");
    // The spaces around the text are trimmed even when nothing is translated.
    QTest::newRow("switch off") << "  你好  " << false << true << true << "ok" << int(PreparedOutgoing::Outcome::unchanged)
                                << "你好" << 0;
    QTest::newRow("no permission") << "你好" << true << false << true << "ok"
                                   << int(PreparedOutgoing::Outcome::unchanged) << "你好" << 0;
    // The text is trimmed before translation: " 你好 " goes out as "[en] 你好", with no space left
    // after the prefix.
    QTest::newRow("translated") << " 你好 " << true << true << true << "ok"
                                << int(PreparedOutgoing::Outcome::translated) << "[en] 你好" << 1;
    QTest::newRow("failed, Chinese blocked") << "你好" << true << true << true << "fail"
                                             << int(PreparedOutgoing::Outcome::blocked) << "" << 1;
    QTest::newRow("failed, Chinese without the rule") << "你好" << true << true << false << "fail"
                                                      << int(PreparedOutgoing::Outcome::fellBack) << "你好" << 1;
    // The block rule is on here too, but it applies to Chinese text only, so "hello" still goes
    // out after the failure.
    QTest::newRow("failed, English sent as typed") << "hello" << true << true << true << "fail"
                                                   << int(PreparedOutgoing::Outcome::fellBack) << "hello" << 1;
    QTest::newRow("blank result, Chinese blocked") << "你好" << true << true << true << "blank"
                                                   << int(PreparedOutgoing::Outcome::blocked) << "" << 1;
    // The provider is set to fail, so a request made by mistake would show up in the outcome as
    // well as in the count.
    QTest::newRow("letterless text needs no request") << "123 👍" << true << true << true << "fail"
                                                      << int(PreparedOutgoing::Outcome::translated) << "123 👍" << 0;
    QTest::newRow("blank text") << "   " << true << true << true << "ok" << int(PreparedOutgoing::Outcome::empty) << ""
                                << 0;
  }
  void outcomes() {
    QFETCH(int, requests);
    QFETCH(QString, sent);
    QFETCH(int, outcome);
    QFETCH(bool, permission);
    QFETCH(bool, block);
    QFETCH(bool, translate);
    QFETCH(QString, text);
    QFETCH(QString, answer);
    Fixture f;
    f.providers->answer = [answer](const QString &, const devbackend::Request &, const QString &) -> std::optional<Reply> {
      if (answer == QLatin1String("fail")) return Reply::raw(500, "down");
      if (answer == QLatin1String("blank")) {
        boost::json::array segment{"  ", "x"};
        boost::json::array segments;
        segments.push_back(std::move(segment));
        // The body is [[["  ","x"]],null,"zh-CN"]: a successful reply whose translated segment
        // holds only spaces, so the failure has to come from checking the text and not the HTTP
        // status.
        return Reply::json(200, boost::json::array{segments, nullptr, "zh-CN"});
      }
      return std::nullopt;
    };
    const PreparedOutgoing p =
        f.run(request(text, translate, block, permission));
    QCOMPARE(int(p.outcome), outcome);
    QCOMPARE(p.text, sent);
    QCOMPARE(f.googleCalls(), requests);
    // For every row, a message is sendable exactly when there is text left to send.
    QCOMPARE(p.sends(), !p.text.isEmpty());
    // Both outcomes follow a failed translation, so the reason must be there even when the typed
    // text still goes out.
    if (p.outcome == PreparedOutgoing::Outcome::blocked || p.outcome == PreparedOutgoing::Outcome::fellBack)
      QVERIFY(!p.failureText.trimmed().isEmpty());
    if (answer == QLatin1String("blank") && p.outcome == PreparedOutgoing::Outcome::blocked)
      QCOMPARE(p.failureText, QStringLiteral("翻译结果为空"));
    // The translation record exists for the translated outcome alone, including the letterless row
    // that made no request.
    QCOMPARE(p.translation.has_value(), p.outcome == PreparedOutgoing::Outcome::translated);
  }

  void manualTranslationIgnoresTheSwitches() {
    Fixture f;
    // Translation is switched off in the request, and the final true forces it anyway. The outcome
    // check comes first because QCOMPARE returns on a mismatch, before the optional translation is
    // dereferenced.
    const PreparedOutgoing p = f.run(request(QStringLiteral("你好"), false, false), true);
    QCOMPARE(int(p.outcome), int(PreparedOutgoing::Outcome::translated));
    QCOMPARE(p.text, QStringLiteral("[en] 你好"));
    QCOMPARE(p.translation->targetLanguage, QStringLiteral("en"));
    QCOMPARE(p.translation->provider, QStringLiteral("google"));
  }

  void aGoneServiceFailsTheTranslation() {
    Fixture f;
    // A null QPointer is what remains once the service has been destroyed. With Chinese text and
    // the block rule on, the message must end up blocked instead of going out untranslated.
    QPointer<TranslationService> none;
    auto out = std::make_shared<std::optional<PreparedOutgoing>>();
    runDetached(capture(outgoing::prepareOutgoing(none, request(QStringLiteral("你好"), true, true)), out),
                QStringLiteral("test"));
    QTRY_VERIFY(out->has_value());
    QCOMPARE(int((*out)->outcome), int(PreparedOutgoing::Outcome::blocked));
  }
};

// Runs on a QCoreApplication, which supplies the event loop the waits need without requiring a
// display.
QTEST_GUILESS_MAIN(OutgoingTranslationTest)
#include "tst_outgoing_translation.moc"
