// Proxy route discovery (registry, environment, WinHTTP, local port probe), its start-up
// budget on the window clock, and the routing of the window's connections.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "closed_port.h"
#include "core/config/app_config.h"
#include "core/models/chat_profile_rules.h"
#include "core/services/app_initializer.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/services/network_access.h"
#include "core/services/proxy_port_probe.h"
#include "core/utils/async.h"
#include "core/utils/media_url.h"
#include "core/window/window_runtime.h"
#include "devbackend/server.h"
#include "fake_ports.h"
#include "test_clock.h"
#include "test_language.h"

using Source = DesktopResourceProxySource;

namespace {

// Wires one window runtime to fake ports and a hand-driven clock, then hands out the discovery
// service built on them. The environment reader captures `this`, so a Fixture must stay where it
// was constructed and not be copied or moved.
struct Fixture {
  // Declared before `runtime`, which holds its address, so that it is destroyed after the runtime.
  TestClock clock;
  std::unique_ptr<WindowRuntime> runtime;
  // Borrowed pointers: the runtime owns both fakes, and tests use these to script answers and read
  // the recorded calls while it lives.
  FakeRegistryPort *registry = nullptr;
  FakeProcessPort *process = nullptr;
  QHash<QString, QString> env;
  // Every variable name the service asks for, in order, including names that are not set in `env`.
  QStringList envReads;
  DesktopResourceProxyService *service = nullptr;

  explicit Fixture(const QString &origin = QStringLiteral("https://api.example.com")) {
    runtime = std::make_unique<WindowRuntime>(AppWindowScope::primary(), &clock);
    // The config and both ports are provided before the service is first requested below, so that
    // discovery works on the fakes and not on the real machine.
    runtime->provide<AppConfig>(AppConfig::forOrigin(QUrl(origin)));
    auto reg = std::make_unique<FakeRegistryPort>();
    registry = reg.get();
    // The fake sleeps on this clock only when `delayMs` is above zero; by default its answers need
    // no clock advance.
    registry->clock = &clock;
    runtime->provide<RegistryPort>(std::move(reg));
    auto proc = std::make_unique<FakeProcessPort>();
    process = proc.get();
    runtime->provide<ProcessPort>(std::move(proc));
    service = &runtime->service<DesktopResourceProxyService>();
    // Reads `env` at call time, so a test can change the table between two refreshes. A name
    // missing from it gives a null string.
    service->setEnvironmentReader([this](const char *name) {
      envReads << QLatin1String(name);
      return env.value(QLatin1String(name));
    });
    // With the default probe list, a proxy running on the developer's machine could be found and
    // change the results, so only a port with no listener is tried.
    service->setProbePorts({closedPort()});
  }

  // Starts `task`; returns a flag that turns true when it has finished.
  std::shared_ptr<bool> start(QCoro::Task<void> task) {
    // Shared between the caller and the coroutine, so the flag stays valid whichever of them ends
    // first.
    auto done = std::make_shared<bool>(false);
    // The lambda captures nothing and takes its data as parameters: parameters are copied into the
    // coroutine frame, while captures would die with the closure when `start` returns.
    auto wrap = [](QCoro::Task<void> t, std::shared_ptr<bool> flag) -> QCoro::Task<void> {
      // The flag is set only after a normal return. A task that throws leaves it false, and the
      // test waiting for it times out.
      co_await std::move(t);
      *flag = true;
    };
    runDetached(wrap(std::move(task), done), QStringLiteral("test"));
    return done;
  }
};

// A macro and not a function, because QTRY_VERIFY returns from the function it stands in: on a
// timeout the test itself ends here instead of going on with an unfinished discovery.
#define REFRESH(f)                                  \
  do {                                              \
    auto done_ = (f).start((f).service->refresh()); \
    QTRY_VERIFY(*done_);                            \
  } while (0)

}  // namespace

// Each test that uses a Fixture builds its own, so no route, note or clock reading carries over.
// The recorded queries and calls are compared as well as the route: they show where the search
// stopped and which sources it never reached.
class DesktopResourceProxyServiceTest : public QObject {
  Q_OBJECT
 private slots:
  void systemProxyIsTakenAndStopsTheSearch() {
    Fixture f;
    // The enable flag is given in hexadecimal form here and as a plain "1" in other tests; both
    // must count as on.
    f.registry->values = {{"ProxyEnable", "0x1"}, {"ProxyServer", "127.0.0.1:7890"}};
    QSignalSpy changed(f.service, &DesktopResourceProxyService::changed);
    REFRESH(f);
    QVERIFY(f.service->route());
    QCOMPARE(f.service->route()->authority(), QStringLiteral("127.0.0.1:7890"));
    QCOMPARE(f.service->route()->source, Source::windowsSystem);
    // AutoConfigURL is asked for even though a fixed proxy exists; it has no value here, so no
    // note about a PAC script appears.
    QCOMPARE(f.registry->queries, (QStringList{"ProxyEnable", "AutoConfigURL", "ProxyServer"}));
    QVERIFY(f.envReads.isEmpty());
    QVERIFY(f.process->calls.isEmpty());
    QCOMPARE(f.service->notes(), QString());
    // The test clock was not advanced, so the time of detection equals the present reading
    // exactly.
    QCOMPARE(f.service->lastDetectedAt(), f.clock.now());
    QCOMPARE(changed.count(), 2);  // start and end
    QVERIFY(!f.service->isDetecting());
  }

  void socksOnlySettingsLeaveNotesAndTheSearchGoesOn() {
    Fixture f;
    f.registry->values = {{"ProxyEnable", "1"}, {"ProxyServer", "socks=127.0.0.1:7892"}};
    // The first value has blanks around it and a SOCKS scheme, so it yields a note and no route.
    // The HTTP address in ALL_PROXY is then taken.
    f.env = {{"HTTPS_PROXY", " socks5://127.0.0.1:1080 "}, {"ALL_PROXY", "http://127.0.0.1:8889"}};
    REFRESH(f);
    QVERIFY(f.service->route());
    QCOMPARE(f.service->route()->authority(), QStringLiteral("127.0.0.1:8889"));
    QCOMPARE(f.service->route()->source, Source::environment);
    // The unset lower-case name is asked for too and passed over. Reading ends at the first usable
    // value, so `http_proxy` is not in the list.
    QCOMPARE(f.envReads, (QStringList{"HTTPS_PROXY", "https_proxy", "ALL_PROXY"}));
    // One note for each rejected source, in search order and joined by a single blank.
    QCOMPARE(f.service->notes(),
             QString::fromUtf8(
                 "Windows 系统代理 只暴露了 SOCKS 端口；桌面资源兼容不会直接使用 SOCKS，请改用 HTTP/Mixed 端口。"
                 " 环境变量代理 当前是 SOCKS 端口；桌面资源兼容优先跟随 HTTP/Mixed "
                 "端口，请在代理客户端开启对应端口后重试。"));
  }

  void enabledProxyWithPacOnlyExplainsItself() {
    Fixture f;
    // Enabled but without a ProxyServer value: the fixed port is missing, which gives a different
    // note from the one for a PAC script with the proxy switched off.
    f.registry->values = {{"ProxyEnable", "0x1"}, {"AutoConfigURL", "http://127.0.0.1:1/pac"}};
    REFRESH(f);
    QVERIFY(!f.service->route());
    QCOMPARE(f.service->notes(),
             QString::fromUtf8("系统代理已开启，但当前可读到的固定代理端口无效，若客户端使用的是 PAC "
                               "模式，请改成 HTTP/Mixed 固定端口。"));
  }

  void pacScriptIsNeverReadAndWinHttpAnswers() {
    Fixture f;
    f.registry->values = {{"ProxyEnable", "0x0"}, {"AutoConfigURL", "http://127.0.0.1:1/pac"}};
    // The blank lines, the indentation and the double blank after the colon must not keep the
    // address from being found.
    f.process->results.insert(
        "netsh.exe", FakeProcessPort::output(
                         "\r\nCurrent WinHTTP proxy settings:\r\n\r\n    Proxy Server(s) :  127.0.0.1:7897\r\n"));
    REFRESH(f);
    QVERIFY(f.service->route());
    QCOMPARE(f.service->route()->authority(), QStringLiteral("127.0.0.1:7897"));
    QCOMPARE(f.service->route()->source, Source::winHttp);
    // With ProxyEnable at 0x0 the ProxyServer value is not even asked for.
    QCOMPARE(f.registry->queries, (QStringList{"ProxyEnable", "AutoConfigURL"}));
    QCOMPARE(f.process->calls.size(), 1);
    QCOMPARE(f.process->calls[0].program, QStringLiteral("netsh.exe"));
    QCOMPARE(f.process->calls[0].arguments, (QStringList{"winhttp", "show", "proxy"}));
    // The fake records the limit without applying it, so this checks only what the service
    // requests.
    QCOMPARE(f.process->calls[0].timeLimitMs, 2000);
    // The PAC note stays although a later source supplied a route.
    QCOMPARE(f.service->notes(), QString::fromUtf8("检测到 Windows PAC 脚本，但桌面资源兼容不会直接解析 "
                                                   "PAC；建议在本应用填写 HTTP/Mixed 代理端口。"));
  }

  void failedWinHttpRunGivesNothing() {
    Fixture f;
    // The text holds a perfectly readable address, but exit code 1 means the output must not be
    // used.
    f.process->results.insert("netsh.exe", FakeProcessPort::output("Proxy Server(s) : 127.0.0.1:7897\r\n", 1));
    REFRESH(f);
    QVERIFY(!f.service->route());
    QCOMPARE(f.process->calls.size(), 1);
  }

  void localPortProbeFindsAListeningProxy() {
    Fixture f;
    QTcpServer proxy;
    // Port 0 lets the system choose a free port, so the test cannot collide with another program.
    QVERIFY(proxy.listen(QHostAddress::LocalHost, 0));
    QSignalSpy accepted(&proxy, &QTcpServer::newConnection);
    const quint16 dead = closedPort();
    // The dead port comes first: a refused connection must move the probe on to the next port, not
    // end it.
    f.service->setProbePorts({dead, proxy.serverPort()});
    REFRESH(f);
    QVERIFY(f.service->route());
    QCOMPARE(f.service->route()->host, QStringLiteral("127.0.0.1"));
    QCOMPARE(f.service->route()->port, int(proxy.serverPort()));
    QCOMPARE(f.service->route()->source, Source::localhostProbe);
    QVERIFY(!f.service->route()->username);
    QCOMPARE(f.service->notes(), QString::fromUtf8("已自动探测到本机代理端口 127.0.0.1:") +
                                     QString::number(proxy.serverPort()) + QString::fromUtf8("。"));
    // The probe connects to the listening port exactly once.
    QCOMPARE(accepted.count(), 1);
  }

  void probeAttemptHasATimeLimitOnTheWindowClock() {
    // The optional keeps "not finished yet" apart from "finished with false", so the test can wait
    // for a value and then check it.
    TestClock clock;
    // A connection that never settles is given up when the clock reaches the limit; the
    // local stand-in cannot hang a connect, so the limit fires before the socket answers.
    auto done = std::make_shared<std::optional<bool>>();
    auto co = [](TestClock *c, quint16 port, std::shared_ptr<std::optional<bool>> out) -> QCoro::Task<void> {
      *out = co_await LocalProxyPortProbe::tryConnect(*c, port, 1500);
    };
    runDetached(co(&clock, closedPort(), done), QStringLiteral("test"));
    // Runs before control returns to the event loop, so the full 1500 ms have passed on the test
    // clock before a socket event can be handled.
    clock.advance(1500);
    QTRY_VERIFY(done->has_value());
    QCOMPARE(**done, false);
  }

  void discoveryThatFindsNothingClearsAnEarlierRoute() {
    Fixture f;
    f.env = {{"http_proxy", "http://127.0.0.1:8118"}};
    REFRESH(f);
    QVERIFY(f.service->route());
    const QDateTime first = f.service->lastDetectedAt();
    f.env.clear();
    f.clock.advance(5000);
    REFRESH(f);
    QVERIFY(!f.service->route());
    // A discovery that completes empty-handed still counts as a detection and moves the time on by
    // the 5000 ms advanced above.
    QCOMPARE(f.service->lastDetectedAt(), first.addMSecs(5000));
    QCOMPARE(f.service->findProxyForUri(QUrl("https://p16.tiktokcdn.com/a.jpg")), QStringLiteral("DIRECT"));
  }

  void refreshIsSingleFlight() {
    Fixture f;
    // Holds the first discovery inside its first registry query, so the second call arrives while
    // it is running.
    f.registry->delayMs = 1000;
    auto first = f.start(f.service->refresh());
    QVERIFY(f.service->isDetecting());
    auto second = f.start(f.service->refresh());
    QVERIFY(*second);  // returned at once
    QVERIFY(!*first);
    // Two answers of 1000 ms each: ProxyEnable, then AutoConfigURL.
    f.clock.advance(1000);
    f.clock.advance(1000);
    QTRY_VERIFY(*first);
    // Two queries and not four: the second call started no discovery of its own.
    QCOMPARE(f.registry->queries, (QStringList{"ProxyEnable", "AutoConfigURL"}));
    QVERIFY(!f.service->isDetecting());
  }

  void unexpectedFailureKeepsTheRoute() {
    Fixture f;
    // An address without a scheme is accepted as an HTTP proxy.
    f.env = {{"HTTPS_PROXY", "127.0.0.1:7890"}};
    REFRESH(f);
    const QDateTime detectedAt = f.service->lastDetectedAt();
    // The fake now throws instead of answering, which is a failed discovery and not one that found
    // nothing.
    f.registry->failing = true;
    f.clock.advance(1000);
    REFRESH(f);
    QVERIFY(f.service->route());
    QCOMPARE(f.service->route()->authority(), QStringLiteral("127.0.0.1:7890"));
    // Unlike an empty-handed discovery, a failed one leaves the time alone: the clock moved on by
    // 1000 ms, but the kept route still dates from the first refresh.
    QCOMPARE(f.service->lastDetectedAt(), detectedAt);
    QCOMPARE(f.service->notes(), QString::fromUtf8("代理探测失败: Exception: registry unavailable"));
    QVERIFY(!f.service->isDetecting());
  }

  void startupDiscoveryHasFourSecondsOnTheWindowClock() {
    Fixture f;
    f.registry->delayMs = 10'000;  // each registry answer takes 10 s
    f.env = {{"HTTPS_PROXY", "127.0.0.1:7890"}};
    // The other steps are replaced with stubs that return at once, so the wait measured below
    // comes from the proxy discovery.
    AppInitializer::Steps steps = AppInitializer::defaultSteps(*f.runtime);
    steps.loadConfig = [] {};
    steps.configureWebSocket = [] { return QString(); };
    steps.configureUpdates = [] { return QString(); };
    AppInitializer initializer(*f.runtime);
    initializer.setSteps(steps);
    auto started = f.start(initializer.initialize());
    QVERIFY(f.service->isDetecting());
    QCOMPARE(f.service->buildStatusTitle(), QString::fromUtf8("正在检测资源出口..."));
    QCOMPARE(inUiLanguage(true, [&] { return f.service->buildStatusTitle(); }), QStringLiteral("Detecting route..."));
    // 3999 ms and then 1 ms more pin the limit to exactly 4000 ms.
    f.clock.advance(3999);
    QVERIFY(!*started);
    f.clock.advance(1);
    QTRY_VERIFY(*started);              // start-up goes on
    QVERIFY(f.service->isDetecting());  // the discovery carries on in the background
    QVERIFY(!f.service->initialized());
    // 4000 + 16000 = 20000 ms, the time both registry answers need at 10 s each. The search then
    // reaches the environment and finds its route there.
    f.clock.advance(16'000);
    QTRY_VERIFY(f.service->initialized());
    QVERIFY(!f.service->isDetecting());
    QCOMPARE(f.service->route()->authority(), QStringLiteral("127.0.0.1:7890"));
    QCOMPARE(f.service->buildStatusTitle(), QString::fromUtf8("当前跟随环境变量代理"));
  }

  void configureDiscoversOnlyOnce() {
    Fixture f;
    QVERIFY(!f.service->overridesInstalled());
    auto done = f.start(f.service->configure());
    QTRY_VERIFY(*done);
    QVERIFY(f.service->overridesInstalled());
    // Two registry queries are one full discovery without a system proxy; the count must stay at
    // two after the second `configure`, whereas each completed `refresh` searches again.
    QCOMPARE(f.registry->queries.size(), 2);
    done = f.start(f.service->configure());
    QTRY_VERIFY(*done);
    QCOMPARE(f.registry->queries.size(), 2);
  }

  void statusTexts() {
    Fixture f;
    REFRESH(f);
    QCOMPARE(f.service->buildStatusTitle(), QString::fromUtf8("未检测到可用的本地代理出口"));
    QCOMPARE(inUiLanguage(true, [&] { return f.service->buildStatusTitle(); }),
             QStringLiteral("No local proxy route detected"));
    QCOMPARE(inUiLanguage(true, [&] { return f.service->buildStatusDetail(); }),
             QStringLiteral("If your proxy client is already running, make sure its HTTP or Mixed port is enabled so "
                            "the desktop app can detect it automatically for resource loading and workstation backend "
                            "access."));
    QCOMPARE(f.service->buildStatusDetail(),
             QString::fromUtf8("如果代理客户端已经开启，请确认它暴露了 HTTP 或 Mixed "
                               "端口，桌面端会自动探测并接管资源访问与工作台后端访问。"));
    QCOMPARE(inUiLanguage(true, [&] { return f.service->buildNote(); }),
             QStringLiteral("Avatar, sticker, chat preview, Google Translate, and workstation backend API/WebSocket "
                            "requests will automatically follow this route without requiring TUN/global mode."));
    QCOMPARE(f.service->buildNote(),
             QString::fromUtf8("头像、贴纸、聊天缩略图、Google 翻译/Google 兜底，以及工作台后端 API / WebSocket "
                               "请求都会自动跟随这条出口访问，无需再依赖 TUN/全局模式。"));
    // The user name and password belong to the route, but the status detail below shows host and
    // port only.
    f.registry->values = {{"ProxyEnable", "1"}, {"ProxyServer", "http://op:pw@127.0.0.1:7890"}};
    REFRESH(f);
    QCOMPARE(inUiLanguage(true, [&] { return f.service->buildStatusTitle(); }),
             QStringLiteral("Using Windows system proxy"));
    QCOMPARE(f.service->buildStatusTitle(), QString::fromUtf8("当前跟随Windows 系统代理"));
    QCOMPARE(f.service->buildStatusDetail(), QString::fromUtf8("出口: 127.0.0.1:7890"));
    QCOMPARE(inUiLanguage(true, [&] { return f.service->buildStatusDetail(); }),
             QStringLiteral("Endpoint: 127.0.0.1:7890"));
    QVERIFY(f.service->route()->hasCredentials());
  }

  void displayUrlsFollowTheRoute() {
    Fixture f;
    const QString tiktok = QStringLiteral("https://p16-sign-va.tiktokcdn.com/x.webp?x-expires=1");
    REFRESH(f);
    // Without a route, TikTok media goes through the backend's image proxy, with the whole source
    // address percent-encoded as one query value.
    const QString proxied = QStringLiteral(
        "https://api.example.com/api/v1/image-proxy/1jfp1xq?url=https%3A%2F%2Fp16-sign-va.tiktokcdn.com"
        "%2Fx.webp%3Fx-expires%3D1&format=jpeg&quality=85&v=4");
    QCOMPARE(f.service->resolveDisplayUrl(QStringLiteral("  ") + tiktok + QStringLiteral(" ")), proxied);
    QCOMPARE(f.service->resolveDisplayUrl(proxied), proxied);  // never rewrapped
    // An address on another host is only trimmed, not wrapped.
    QCOMPARE(f.service->resolveDisplayUrl(" https://cdn.example.com/a.png "),
             QStringLiteral("https://cdn.example.com/a.png"));
    QCOMPARE(f.service->resolveDisplayUrl("data:image/png;base64,AA"), QStringLiteral("data:image/png;base64,AA"));
    QCOMPARE(f.service->resolveDisplayUrl(""), QString());
    // An address without a scheme is completed with https first, so it gives the same result as
    // the full one.
    QCOMPARE(f.service->avatarUrl("//p16-sign-va.tiktokcdn.com/x.webp?x-expires=1"), proxied);
    // A bare file name is taken as an avatar stored on the backend.
    QCOMPARE(f.service->avatarUrl("a.png"), QStringLiteral("https://api.example.com/uploads/avatars/a.png"));
    QCOMPARE(f.service->chatMediaUrl("7", "", "9"),
             QStringLiteral("https://api.example.com/api/v1/cs-workstation/chat/media?message_id=9&account_id=7&"
                            "variant=url&source=im_storage_v2"));

    // The avatar addresses a message mapping keeps follow the rule: the route found below
    // moves the rule's generation, and the kept address of the same text is the new one.
    const MediaUrlContext media = f.service->mediaUrlContext();
    chat_profile::AvatarAddressMemo memo;
    const quint64 unrouted = f.service->displayRuleGeneration();
    QCOMPARE(memo.resolve({tiktok}, media), proxied);
    QCOMPARE(memo.resolve({tiktok}, media), proxied);
    // Resolving addresses does not move the generation; otherwise the memo's kept entries would go
    // stale each time.
    QCOMPARE(f.service->displayRuleGeneration(), unrouted);

    f.env = {{"HTTPS_PROXY", "127.0.0.1:7890"}};
    REFRESH(f);
    QVERIFY(f.service->displayRuleGeneration() != unrouted);
    // Once a route exists the client can load the address from its own host, so the image proxy
    // wrapping is dropped.
    QCOMPARE(memo.resolve({tiktok}, media), tiktok);
    QCOMPARE(f.service->resolveDisplayUrl(QStringLiteral(" ") + tiktok), tiktok);
    QCOMPARE(f.service->avatarUrl(tiktok), tiktok);
    // After a failed load is marked, the same address is refused, so the avatar is not requested
    // again at once.
    QVERIFY(f.service->markNetworkAvatarLoadFailed(tiktok));
    QVERIFY(!f.service->canLoadNetworkAvatar(tiktok));
  }

  void connectionsAreRoutedPerHost() {
    Fixture f;
    f.env = {{"HTTPS_PROXY", "127.0.0.1:7890"}};
    REFRESH(f);
    // The proxy comes first, with a direct connection as the fallback.
    const QString directive = QStringLiteral("PROXY 127.0.0.1:7890; DIRECT");
    QCOMPARE(f.service->findProxyForUri(QUrl("https://p16-sign.tiktokcdn.com/a.jpeg")), directive);
    // The host decides, not the path: private and loopback addresses stay direct, while the media,
    // backend and translation hosts take the route.
    QCOMPARE(f.service->findProxyForUri(QUrl("http://192.168.1.5/sticker/a.png")), QStringLiteral("DIRECT"));
    QCOMPARE(f.service->findProxyForUri(QUrl("http://localhost/sticker/a.png")), QStringLiteral("DIRECT"));
    QCOMPARE(f.service->findProxyForUri(QUrl("https://api.example.com/api/v1/me")), directive);
    QCOMPARE(f.service->findProxyForUri(QUrl("https://translate.googleapis.com/x")), directive);
    QCOMPARE(f.service->findProxyForUri(QUrl("https://www.example.org/")), QStringLiteral("DIRECT"));
    // The WebSocket takes one proxy, set before it opens.
    const QNetworkProxy ws = f.service->proxyFor(QUrl("wss://api.example.com/ws"));
    QCOMPARE(ws.type(), QNetworkProxy::HttpProxy);
    QCOMPARE(ws.port(), quint16(7890));
    QCOMPARE(f.service->proxyFor(QUrl("ws://127.0.0.1:8787/ws")).type(), QNetworkProxy::NoProxy);
  }

  // The operator token travels to a plain-http backend in clear: such traffic never goes
  // through a discovered local port, only TLS backends do.
  void plainHttpBackendIsNeverRouted() {
    Fixture f(QStringLiteral("http://api.example.com"));
    f.env = {{"HTTPS_PROXY", "127.0.0.1:7890"}};
    REFRESH(f);
    // A route was found, so the DIRECT answers below come from the plain-http rule and not from an
    // empty discovery.
    QVERIFY(f.service->route());
    QCOMPARE(f.service->findProxyForUri(QUrl("http://api.example.com/api/v1/me")), QStringLiteral("DIRECT"));
    QCOMPARE(f.service->findProxyForUri(QUrl("ws://api.example.com/ws")), QStringLiteral("DIRECT"));
    QVERIFY(f.service->proxyFor(QUrl("ws://api.example.com/ws")).port() != 7890);
    // Media still follow the route.
    QCOMPARE(f.service->findProxyForUri(QUrl("https://p16-sign.tiktokcdn.com/a.jpeg")),
             QStringLiteral("PROXY 127.0.0.1:7890; DIRECT"));
  }

  // End to end over real sockets: the window's network manager sends TikTok media through
  // the discovered route and the loopback backend directly.
  void windowManagerUsesTheRoute() {
    // Created before the fixture, which needs its origin, and therefore destroyed after it.
    devbackend::Server backend;
    QVERIFY(backend.listen());
    Fixture f(backend.origin().toString());
    QTcpServer proxy;
    QVERIFY(proxy.listen(QHostAddress::LocalHost, 0));
    QByteArray seen;
    connect(&proxy, &QTcpServer::newConnection, this, [&] {
      QTcpSocket *socket = proxy.nextPendingConnection();
      connect(socket, &QTcpSocket::readyRead, socket, [&seen, socket] {
        seen += socket->readAll();
        // A request may arrive in several pieces, so the answer waits for the blank line that ends
        // the headers.
        if (seen.contains("\r\n\r\n")) {
          socket->write("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
          socket->disconnectFromHost();
        }
      });
    });
    f.env = {{"HTTPS_PROXY", QStringLiteral("http://127.0.0.1:%1").arg(proxy.serverPort())}};
    auto done = f.start(f.service->initialize());
    QTRY_VERIFY(*done);
    QVERIFY(f.service->initialized());

    QNetworkAccessManager &manager = f.runtime->service<NetworkAccess>().manager();
    std::unique_ptr<QNetworkReply> media(
        manager.get(QNetworkRequest(QUrl("http://p16-sign.tiktokcdn.com/obj/a.jpeg"))));
    QTRY_VERIFY_WITH_TIMEOUT(media->isFinished(), 10000);
    QCOMPARE(media->error(), QNetworkReply::NoError);
    QCOMPARE(media->readAll(), QByteArray("ok"));
    QVERIFY(seen.startsWith("GET http://p16-sign.tiktokcdn.com/obj/a.jpeg HTTP/1.1\r\n"));

    // The backend's count is compared with this earlier value, so only the request below matters.
    const qsizetype before = backend.requests().size();
    // Emptied so that anything found here afterwards must come from the second request, which has
    // to bypass the proxy.
    seen.clear();
    std::unique_ptr<QNetworkReply> direct(manager.get(QNetworkRequest(QUrl(backend.origin().toString() + "/"))));
    QTRY_VERIFY_WITH_TIMEOUT(direct->isFinished(), 10000);
    QCOMPARE(backend.requests().size(), before + 1);
    QVERIFY(seen.isEmpty());
  }
};

QTEST_MAIN(DesktopResourceProxyServiceTest)
#include "tst_desktop_resource_proxy_service.moc"
