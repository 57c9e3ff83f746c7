// Reading proxy settings into a route, the WinHTTP and reg.exe output parsers, and which
// connections follow the route.
#include <QTest>

#include "core/services/proxy_route.h"
#include "core/services/registry_port.h"

using Source = DesktopResourceProxySource;
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString kLabel = QStringLiteral("Windows 系统代理");
}

class ProxyRulesTest : public QObject {
  Q_OBJECT
 private slots:
  void readProxyValue_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("authority");  // "" = no route
    QTest::addColumn<QString>("user");       // "<none>" = absent
    QTest::addColumn<QString>("password");
    QTest::addColumn<QStringList>("notes");
    const QString none = QStringLiteral("<none>");
    QTest::newRow("blank") << "   "
                           << "" << none << none << QStringList{};
    QTest::newRow("host:port") << " 127.0.0.1:7890 "
                               << "127.0.0.1:7890" << none << none << QStringList{};
    QTest::newRow("http url") << "http://proxy.lan:3128"
                              << "proxy.lan:3128" << none << none << QStringList{};
    QTest::newRow("https without port") << "https://proxy.example.com"
                                        << "proxy.example.com:443" << none << none << QStringList{};
    QTest::newRow("http without port") << "proxy.example.com"
                                       << "proxy.example.com:80" << none << none << QStringList{};
    QTest::newRow("credentials") << "http://us%20er:p:w@127.0.0.1:8080"
                                 << "127.0.0.1:8080"
                                 << "us er"
                                 << "p:w" << QStringList{};
    QTest::newRow("user without password") << "http://op@127.0.0.1:8080"
                                           << "127.0.0.1:8080"
                                           << "op"
                                           << "" << QStringList{};
    QTest::newRow("https entry wins") << "http=127.0.0.1:7890;https=127.0.0.1:7891;socks=127.0.0.1:7892"
                                      << "127.0.0.1:7891" << none << none << QStringList{};
    QTest::newRow("http entry") << "ftp=1.2.3.4:21; http=127.0.0.1:7890"
                                << "127.0.0.1:7890" << none << none << QStringList{};
    QTest::newRow("later entry replaces") << "http=127.0.0.1:1;http=127.0.0.1:2"
                                          << "127.0.0.1:2" << none << none << QStringList{};
    QTest::newRow("default entry") << "127.0.0.1:7000;socks=127.0.0.1:7001"
                                   << "127.0.0.1:7000" << none << none << QStringList{};
    QTest::newRow("socks only")
        << "socks=127.0.0.1:7892"
        << "" << none << none
        << QStringList{kLabel + QString::fromUtf8(
                                    " 只暴露了 SOCKS 端口；桌面资源兼容不会直接使用 SOCKS，请改用 HTTP/Mixed 端口。")};
    QTest::newRow("socks scheme") << "socks5://127.0.0.1:7891"
                                  << "" << none << none
                                  << QStringList{kLabel + QString::fromUtf8(
                                                              " 当前是 SOCKS 端口；桌面资源兼容优先跟随 HTTP/Mixed "
                                                              "端口，请在代理客户端开启对应端口后重试。")};
    QTest::newRow("other scheme") << "ftp://127.0.0.1:21"
                                  << "" << none << none
                                  << QStringList{kLabel + QString::fromUtf8(" 协议 \"ftp\" 当前不受支持，已跳过。")};
    QTest::newRow("port zero") << "127.0.0.1:0"
                               << "" << none << none << QStringList{kLabel + QString::fromUtf8(" 端口无效，已跳过。")};
    QTest::newRow("unparsable") << "http://"
                                << "" << none << none
                                << QStringList{kLabel + QString::fromUtf8(" 格式无法识别，已跳过。")};
    // A stray "=" makes a list whose setting is the value itself: read as an address, once.
    const QString unrecognised = kLabel + QString::fromUtf8(" 格式无法识别，已跳过。");
    QTest::newRow("stray =") << "="
                             << "" << none << none << QStringList{unrecognised};
    QTest::newRow("== after the key") << "http==127.0.0.1:3128"
                                      << "" << none << none << QStringList{unrecognised, unrecognised};
    QTest::newRow("only separators") << " ;=; "
                                     << "" << none << none << QStringList{unrecognised, unrecognised};
    QTest::newRow("list inside a list") << "https=http=127.0.0.1:3128"
                                        << "127.0.0.1:3128" << none << none << QStringList{};
    QTest::newRow("lists nested 5,000 deep") << QString("http=").repeated(5'000) + "127.0.0.1:1"
                                             << "" << none << none << QStringList(8, unrecognised);
  }
  void readProxyValue() {
    QFETCH(QString, value);
    QFETCH(QString, authority);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QStringList, notes);
    QStringList written;
    const auto route = proxy_rules::readProxyValue(value, kLabel, Source::windowsSystem, written);
    QCOMPARE(written, notes);
    if (authority.isEmpty()) {
      QVERIFY(!route);
      return;
    }
    QVERIFY(route);
    QCOMPARE(route->authority(), authority);
    QCOMPARE(route->source, Source::windowsSystem);
    QCOMPARE(route->username.value_or(QStringLiteral("<none>")), user);
    QCOMPARE(route->password.value_or(QStringLiteral("<none>")), password);
    QCOMPARE(route->hasCredentials(), user != QLatin1String("<none>"));
    QCOMPARE(route->proxyDirective(), QStringLiteral("PROXY ") + authority + QStringLiteral("; DIRECT"));
  }

  void winHttpOutput_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<std::optional<QString>>("server");
    QTest::newRow("english proxy") << "\r\nCurrent WinHTTP proxy settings:\r\n\r\n    Proxy Server(s) :  "
                                      "127.0.0.1:7890\r\n    Bypass List     :  (none)\r\n"
                                   << std::optional<QString>(QStringLiteral("127.0.0.1:7890"));
    QTest::newRow("english direct") << "\r\nCurrent WinHTTP proxy settings:\r\n\r\n    Direct access (no proxy "
                                       "server).\r\n\r\n"
                                    << std::optional<QString>();
    QTest::newRow("direct before a proxy line")
        << "Direct access (no proxy server).\nProxy Server(s) : 127.0.0.1:7890\n"
        << std::optional<QString>();
    QTest::newRow("chinese proxy, full-width colon")
        << QString::fromUtf8(
               "当前的 WinHTTP 代理服务器设置：\r\n\r\n    代理服务器：  http=127.0.0.1:7890;https=127.0.0.1:7891\r\n")
        << std::optional<QString>(QStringLiteral("http=127.0.0.1:7890;https=127.0.0.1:7891"));
    QTest::newRow("chinese direct") << QString::fromUtf8(
                                           "当前的 WinHTTP 代理服务器设置:\n\n    直接访问(没有代理服务器)。\n")
                                    << std::optional<QString>();
    QTest::newRow("empty value skipped") << "Proxy Server(s) :   \nProxy Server(s): 10.0.0.2:3128"
                                         << std::optional<QString>(QStringLiteral("10.0.0.2:3128"));
    QTest::newRow("nothing") << "" << std::optional<QString>();
  }
  void winHttpOutput() {
    QFETCH(QString, output);
    QFETCH(std::optional<QString>, server);
    QCOMPARE(proxy_rules::extractWinHttpProxyServer(output), server);
  }

  void regQueryOutput_data() {
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QString>>("value");
    const QString key =
        QStringLiteral("\r\nHKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings\r\n");
    QTest::newRow("dword") << key + "    ProxyEnable    REG_DWORD    0x1\r\n\r\n"
                           << "ProxyEnable" << std::optional<QString>(QStringLiteral("0x1"));
    QTest::newRow("case-insensitive name")
        << key + "    proxyserver    REG_SZ    127.0.0.1:7890  \r\n"
        << " ProxyServer " << std::optional<QString>(QStringLiteral("127.0.0.1:7890"));
    QTest::newRow("value with spaces") << key + "    AutoConfigURL    REG_SZ    http://pac host/proxy.pac\r\n"
                                       << "AutoConfigURL"
                                       << std::optional<QString>(QStringLiteral("http://pac host/proxy.pac"));
    QTest::newRow("other value") << key + "    ProxyOverride    REG_SZ    <local>\r\n"
                                 << "ProxyServer" << std::optional<QString>();
    QTest::newRow("error text") << "ERROR: The system was unable to find the specified registry key or value.\r\n"
                                << "ProxyServer" << std::optional<QString>();
  }
  void regQueryOutput() {
    QFETCH(QString, output);
    QFETCH(QString, name);
    QFETCH(std::optional<QString>, value);
    QCOMPARE(RegistryPort::parseRegQueryOutput(output, name), value);
  }

  void registryNumbers() {
    QCOMPARE(proxy_rules::parseRegistryNumber(" 0x1 "), std::optional<qint64>(1));
    QCOMPARE(proxy_rules::parseRegistryNumber("0X0"), std::optional<qint64>(0));
    QCOMPARE(proxy_rules::parseRegistryNumber("0x1f"), std::optional<qint64>(31));
    QCOMPARE(proxy_rules::parseRegistryNumber("1"), std::optional<qint64>(1));
    QCOMPARE(proxy_rules::parseRegistryNumber(""), std::optional<qint64>());
    QCOMPARE(proxy_rules::parseRegistryNumber("yes"), std::optional<qint64>());
  }

  void privateHosts_data() {
    QTest::addColumn<QString>("host");
    QTest::addColumn<bool>("isPrivate");
    QTest::newRow("localhost") << " LocalHost " << true;
    QTest::newRow("loopback") << "127.0.0.1" << true;
    QTest::newRow("loopback range") << "127.8.9.10" << true;
    QTest::newRow("ipv6 loopback") << "::1" << true;
    QTest::newRow("10/8") << "10.1.2.3" << true;
    QTest::newRow("192.168/16") << "192.168.1.5" << true;
    QTest::newRow("172.16") << "172.16.0.1" << true;
    QTest::newRow("172.31") << "172.31.255.1" << true;
    QTest::newRow("172.32 is public") << "172.32.0.1" << false;
    QTest::newRow("172.15 is public") << "172.15.0.1" << false;
    QTest::newRow("public ip") << "8.8.8.8" << false;
    QTest::newRow("name") << "api.example.com" << false;
  }
  void privateHosts() {
    QFETCH(QString, host);
    QFETCH(bool, isPrivate);
    QCOMPARE(proxy_rules::isPrivateOrLoopbackHost(host), isPrivate);
  }

  void routingTest_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("ws");
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("routed");
    const QString tls = QStringLiteral("https://api.example.com");
    const QString tlsWs = QStringLiteral("wss://api.example.com");
    QTest::newRow("tiktok cdn picture") << tls << tlsWs << "https://p16-sign-va.tiktokcdn.com/obj/a.jpeg" << true;
    QTest::newRow("bytedance image") << tls << tlsWs << "https://p3.byteimg.com/a.webp" << true;
    QTest::newRow("tiktok video host") << tls << tlsWs << "https://v16-webapp.tiktokv.com/video/1" << true;
    QTest::newRow("sticker path elsewhere") << tls << tlsWs << "https://cdn.example.com/sticker/1.png" << true;
    QTest::newRow("awebp") << tls << tlsWs << "https://cdn.example.com/a.awebp" << true;
    QTest::newRow("aweme path") << tls << tlsWs << "http://cdn.example.com/aweme/100x100/a.jpeg" << true;
    QTest::newRow("private host with sticker") << tls << tlsWs << "http://192.168.1.5/sticker/1.png" << false;
    QTest::newRow("localhost with tiktokcdn") << tls << tlsWs << "http://localhost:8080/tiktokcdn/a.png" << false;
    QTest::newRow("google translate") << tls << tlsWs << "https://translate.googleapis.com/translate_a/single" << true;
    QTest::newRow("google translate subdomain") << tls << tlsWs << "https://clients5.translate.google.com/x" << true;
    QTest::newRow("not google") << tls << tlsWs << "https://nottranslate.google.com.evil.example/x" << false;
    QTest::newRow("backend over https") << tls << tlsWs << "https://API.example.com/api/v1/me" << true;
    QTest::newRow("backend websocket over wss") << tls << tlsWs << "wss://api.example.com/ws" << true;
    QTest::newRow("separate ws host") << tls << "wss://ws.example.com"
                                      << "wss://ws.example.com/ws" << true;
    QTest::newRow("plain http to the https backend host")
        << tls << tlsWs << "http://api.example.com/api/v1/me" << false;
    QTest::newRow("plain-http backend stays direct") << "http://api.example.com"
                                                     << "ws://api.example.com"
                                                     << "http://api.example.com/api/v1/me" << false;
    QTest::newRow("plain ws backend stays direct") << "http://api.example.com"
                                                   << "ws://api.example.com"
                                                   << "ws://api.example.com/ws" << false;
    QTest::newRow("loopback backend stays direct") << "https://127.0.0.1:8787"
                                                   << ""
                                                   << "https://127.0.0.1:8787/api/v1/me" << false;
    QTest::newRow("other public host") << tls << tlsWs << "https://www.example.org/" << false;
    QTest::newRow("ftp scheme") << tls << tlsWs << "ftp://p16.tiktokcdn.com/a" << false;
  }
  void routingTest() {
    QFETCH(QString, origin);
    QFETCH(QString, ws);
    QFETCH(QString, url);
    QFETCH(bool, routed);
    const QStringList hosts = proxy_rules::routableBackendHosts(origin, ws);
    QCOMPARE(proxy_rules::shouldProxyCompatibilityTraffic(QUrl(url), hosts), routed);

    ProxyRouting routing;
    routing.setBackend(origin, ws);
    QCOMPARE(routing.findProxyForUri(QUrl(url)), QStringLiteral("DIRECT"));  // no route yet
    DesktopResourceProxyRoute route;
    route.host = QStringLiteral("127.0.0.1");
    route.port = 7890;
    route.source = Source::localhostProbe;
    routing.setRoute(route);
    QCOMPARE(routing.findProxyForUri(QUrl(url)),
             routed ? QStringLiteral("PROXY 127.0.0.1:7890; DIRECT") : QStringLiteral("DIRECT"));
    if (routed) {
      const QList<QNetworkProxy> proxies = routing.proxiesFor(QNetworkProxyQuery(QUrl(url)));
      QCOMPARE(proxies.size(), 2);
      QCOMPARE(proxies[0].type(), QNetworkProxy::HttpProxy);
      QCOMPARE(proxies[0].hostName(), QStringLiteral("127.0.0.1"));
      QCOMPARE(proxies[0].port(), quint16(7890));
      QCOMPARE(proxies[1].type(), QNetworkProxy::NoProxy);
      QCOMPARE(routing.proxyFor(QUrl(url)).type(), QNetworkProxy::HttpProxy);
    }
  }

  void privateHostsAlwaysDirect() {
    ProxyRouting routing;
    DesktopResourceProxyRoute route;
    route.host = QStringLiteral("127.0.0.1");
    route.port = 7890;
    routing.setRoute(route);
    for (const char *url : {"http://127.0.0.1:8787/api/v1/me", "ws://localhost/ws", "http://10.0.0.8/sticker"}) {
      const QList<QNetworkProxy> proxies = routing.proxiesFor(QNetworkProxyQuery(QUrl(QLatin1String(url))));
      QCOMPARE(proxies.size(), 1);
      QCOMPARE(proxies[0].type(), QNetworkProxy::NoProxy);
    }
  }

  void credentialsTravelWithTheProxy() {
    QStringList notes;
    const auto route = proxy_rules::readProxyValue("http://op:s%3Acret@10.9.8.7:3128", "x", Source::environment, notes);
    QVERIFY(route);
    const QNetworkProxy proxy = route->toNetworkProxy();
    QCOMPARE(proxy.user(), QStringLiteral("op"));
    QCOMPARE(proxy.password(), QStringLiteral("s:cret"));
    ProxyRouting routing;
    routing.setRoute(route);
    routing.markRouteUnreachable();
    // An unreachable route is skipped by the connections until the next discovery.
    QVERIFY(routing.proxyFor(QUrl("https://p16.tiktokcdn.com/a.jpg")).hostName() != QLatin1String("10.9.8.7"));
    routing.setRoute(route);
    QCOMPARE(routing.proxyFor(QUrl("https://p16.tiktokcdn.com/a.jpg")).type(), QNetworkProxy::HttpProxy);
  }
};

QTEST_GUILESS_MAIN(ProxyRulesTest)
#include "tst_proxy_rules.moc"
