/*
 * Turns proxy settings into a host-and-port route and decides which connections take it. Text from
 * `netsh` is first cut down to its server value; readProxyValue then narrows a per-protocol list
 * to one address and records a note for what it rejects. ProxyRouting keeps the resulting route,
 * the backend hosts and an unreachable flag behind one mutex. Its per-connection queries combine
 * that state with the URL rules, which refuse private and loopback hosts whatever else matches.
 */
#include "core/services/proxy_route.h"

#include <QCoreApplication>
#include <QHash>
#include <QNetworkProxyFactory>
#include <QRegularExpression>

// The Chinese text is also the lookup key within the "ProxyRoute" context, so rewording it here
// detaches existing translations. The switch has no default, which lets the compiler warn when a
// new source has no label.
QString proxySourceTitleLabel(DesktopResourceProxySource source) {
  switch (source) {
    case DesktopResourceProxySource::manualGlobal:
      return QCoreApplication::translate("ProxyRoute", "应用全局代理");
    case DesktopResourceProxySource::windowsSystem:
      return QCoreApplication::translate("ProxyRoute", "Windows 系统代理");
    case DesktopResourceProxySource::environment:
      return QCoreApplication::translate("ProxyRoute", "环境变量代理");
    case DesktopResourceProxySource::winHttp:
      return QCoreApplication::translate("ProxyRoute", "WinHTTP 代理");
    case DesktopResourceProxySource::localhostProbe:
      return QCoreApplication::translate("ProxyRoute", "自动探测到的本地代理端口");
  }
  return {};
}

// These labels stay untranslated, like the note texts they are joined with in this file.
QString proxySourceNoteLabel(DesktopResourceProxySource source) {
  switch (source) {
    case DesktopResourceProxySource::manualGlobal:
      return QStringLiteral("全局代理");
    case DesktopResourceProxySource::windowsSystem:
      return QStringLiteral("Windows 系统代理");
    case DesktopResourceProxySource::environment:
      return QStringLiteral("环境变量代理");
    case DesktopResourceProxySource::winHttp:
      return QStringLiteral("WinHTTP 代理");
    case DesktopResourceProxySource::localhostProbe:
      return QStringLiteral("本地代理端口");
  }
  return {};
}

QNetworkProxy DesktopResourceProxyRoute::toNetworkProxy() const {
  QNetworkProxy proxy(QNetworkProxy::HttpProxy, host, quint16(port));
  if (username) {
    proxy.setUser(*username);
    proxy.setPassword(password.value_or(QString()));
  }
  return proxy;
}

namespace proxy_rules {

namespace {

QStringList splitLines(const QString &text) {
  QStringList lines = text.split(QLatin1Char('\n'));
  for (QString &line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
  }
  return lines;
}

QString decodePercent(const QString &text) { return QUrl::fromPercentEncoding(text.toUtf8()); }

std::optional<DesktopResourceProxyRoute> readSingleAddress(const QString &value, const QString &label,
                                                           DesktopResourceProxySource source, QStringList &notes) {
  const QString text = value.contains(QLatin1String("://")) ? value : QStringLiteral("http://") + value;
  const QUrl url(text, QUrl::TolerantMode);
  if (!url.isValid() || url.host().trimmed().isEmpty()) {
    notes << label + QStringLiteral(" 格式无法识别，已跳过。");
    return std::nullopt;
  }
  const QString scheme = url.scheme().trimmed().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
    if (scheme.startsWith(QLatin1String("socks"))) {
      notes << label +
                   QStringLiteral(
                       " 当前是 SOCKS 端口；桌面资源兼容优先跟随 HTTP/Mixed 端口，请在代理客户端开启对应端口后重试。");
    } else {
      notes << label + QStringLiteral(" 协议 \"") + scheme + QStringLiteral("\" 当前不受支持，已跳过。");
    }
    return std::nullopt;
  }
  // A missing port falls back to the scheme's default, 443 or 80; an explicit port 0 is rejected
  // below.
  const int port = url.port(scheme == QLatin1String("https") ? 443 : 80);
  if (port <= 0) {
    notes << label + QStringLiteral(" 端口无效，已跳过。");
    return std::nullopt;
  }
  DesktopResourceProxyRoute route;
  route.host = url.host().trimmed();
  route.port = port;
  route.source = source;
  // The user info stays encoded until it is split at the first colon, so an encoded colon remains
  // part of the name: "a%3Ab:c" gives user "a:b" and password "c".
  const QString userInfo = url.userInfo(QUrl::FullyEncoded);
  if (!userInfo.isEmpty()) {
    const qsizetype colon = userInfo.indexOf(QLatin1Char(':'));
    const QString user = decodePercent(colon < 0 ? userInfo : userInfo.left(colon));
    const QString password = colon < 0 ? QString() : decodePercent(userInfo.mid(colon + 1));
    // A password without a user is dropped. A user without a colon gets an empty password, not an
    // absent one.
    if (!user.isEmpty()) {
      route.username = user;
      route.password = password;
    }
  }
  return route;
}

}  // namespace

namespace {

// One step of reading a per-protocol list ("http=…;https=…;socks=…"): the setting it
// chooses, or none (`socksOnly` tells whether the list named only a SOCKS entry).
std::optional<QString> chooseListSetting(const QString &list, bool &socksOnly) {
  // Keys are lower-cased and a repeated key keeps its last setting. An entry with no "=", or with
  // "=" as its first character, is stored whole as "default".
  QHash<QString, QString> settings;
  for (const QString &raw : list.split(QLatin1Char(';'))) {
    const QString entry = raw.trimmed();
    if (entry.isEmpty()) continue;
    const qsizetype eq = entry.indexOf(QLatin1Char('='));
    if (eq > 0) {
      const QString key = entry.left(eq).trimmed().toLower();
      const QString setting = entry.mid(eq + 1).trimmed();
      if (!key.isEmpty() && !setting.isEmpty()) settings.insert(key, setting);
    } else {
      settings.insert(QStringLiteral("default"), entry);
    }
  }
  // The order here decides, not the order in the list: "http=a:1;https=b:2" yields "b:2".
  for (const char *key : {"https", "http", "proxy", "default"}) {
    const QString chosen = settings.value(QLatin1String(key));
    if (!chosen.isEmpty()) return chosen;
  }
  socksOnly = settings.contains(QStringLiteral("socks"));
  return std::nullopt;
}

bool looksLikeList(const QString &value) {
  return value.contains(QLatin1Char(';')) || value.contains(QLatin1Char('='));
}

}  // namespace

std::optional<DesktopResourceProxyRoute> readProxyValue(const QString &value, const QString &label,
                                                        DesktopResourceProxySource source, QStringList &notes) {
  // A list's chosen setting is read again by the same rules, and so on: the chain of
  // values is walked in a loop. Each chosen setting is a strict part of the value it came
  // from, or the walk stops (a setting that chooses itself, such as "=" or "=host:port",
  // is read as an address), so the walk ends for every input; real settings nest once,
  // and the walk goes no deeper than a few levels.
  constexpr int kMaxLevels = 8;
  QStringList chain;
  QString current = value.trimmed();
  if (current.isEmpty()) return std::nullopt;
  bool endsWithSocksOnly = false;
  while (true) {
    chain << current;
    if (!looksLikeList(current) || chain.size() >= kMaxLevels) break;
    bool socksOnly = false;
    const std::optional<QString> chosen = chooseListSetting(current, socksOnly);
    if (!chosen) {
      endsWithSocksOnly = socksOnly;
      break;
    }
    const QString next = chosen->trimmed();
    if (next.isEmpty() || next.size() >= current.size()) break;
    current = next;
  }
  // The innermost value first; each outer one is read as a single address when the
  // reading inside it yielded nothing.
  for (qsizetype i = chain.size() - 1; i >= 0; --i) {
    if (i == chain.size() - 1 && endsWithSocksOnly) {
      notes << label + QStringLiteral(" 只暴露了 SOCKS 端口；桌面资源兼容不会直接使用 SOCKS，请改用 HTTP/Mixed 端口。");
      if (i == 0) return std::nullopt;
      continue;
    }
    if (auto route = readSingleAddress(chain.at(i), label, source, notes)) return route;
  }
  return std::nullopt;
}

std::optional<QString> extractWinHttpProxyServer(const QString &output) {
  for (const QString &raw : splitLines(output)) {
    const QString line = raw.trimmed();
    if (line.isEmpty()) continue;
    // A direct-access phrase ends the search at once, whatever the later lines hold.
    if (line.toLower().contains(QLatin1String("direct access")) || line.contains(QStringLiteral("直接访问")) ||
        line.contains(QStringLiteral("没有代理"))) {
      return std::nullopt;
    }
    const qsizetype ascii = line.indexOf(QLatin1Char(':'));
    const qsizetype wide = line.indexOf(QChar(0xFF1A));
    qsizetype separator = -1;
    if (ascii >= 0 && wide >= 0) {
      separator = std::min(ascii, wide);
    } else {
      separator = ascii >= 0 ? ascii : wide;
    }
    if (separator < 0) continue;
    const QString label = line.left(separator).trimmed().toLower();
    const QString value = line.mid(separator + 1).trimmed();
    if ((label.contains(QLatin1String("proxy server")) || label.contains(QStringLiteral("代理服务器"))) &&
        !value.isEmpty()) {
      return value;
    }
  }
  return std::nullopt;
}

std::optional<qint64> parseRegistryNumber(const QString &text) {
  const QString t = text.trimmed().toLower();
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  // The prefix selects the base: "0x10" reads as 16 and "10" as 10. A bare "0x" leaves no digits
  // and fails.
  const qint64 value = t.startsWith(QLatin1String("0x")) ? t.mid(2).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
  if (!ok) return std::nullopt;
  return value;
}

// Works on the text alone, without a name lookup, so a host name that resolves to a private
// address still returns false. In the 172 range a second number of 20 passes and 32 does not.
bool isPrivateOrLoopbackHost(const QString &host) {
  const QString h = host.trimmed().toLower();
  if (h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") || h == QLatin1String("::1")) return true;
  static const QRegularExpression ipv4(QStringLiteral("^(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})\\.(\\d{1,3})$"));
  const QRegularExpressionMatch m = ipv4.match(h);
  if (!m.hasMatch()) return false;
  const int a = m.captured(1).toInt();
  const int b = m.captured(2).toInt();
  return a == 10 || a == 127 || (a == 192 && b == 168) || (a == 172 && b >= 16 && b <= 31);
}

const QStringList &mediaHostFragments() {
  // Image and video delivery of TikTok and ByteDance: tiktokcdn(-us/-eu).com, *.byteimg.com
  // and *.ibyteimg.com, *.ibytedtos.com, *.muscdn.com, *.byteoversea.com, *.tiktokv.com.
  static const QStringList fragments{QStringLiteral("tiktokcdn"),   QStringLiteral("byteimg"),
                                     QStringLiteral("ibytedtos"),   QStringLiteral("muscdn"),
                                     QStringLiteral("byteoversea"), QStringLiteral("tiktokv")};
  return fragments;
}

const QStringList &googleTranslationHosts() {
  static const QStringList hosts{QStringLiteral("translate.googleapis.com"), QStringLiteral("translate.google.com"),
                                 QStringLiteral("translation.googleapis.com")};
  return hosts;
}

// Matches anywhere in the lower-cased text, path and query included. The path markers catch media
// served from hosts outside the fragment list.
bool isTikTokMediaUri(const QString &uriText) {
  const QString text = uriText.toLower();
  for (const QString &fragment : mediaHostFragments()) {
    if (text.contains(fragment)) return true;
  }
  return text.contains(QLatin1String(".awebp")) || text.contains(QLatin1String("sticker")) ||
         text.contains(QLatin1String("/aweme/"));
}

bool isGoogleTranslationHost(const QString &host) {
  const QString h = host.trimmed().toLower();
  for (const QString &name : googleTranslationHosts()) {
    // The added dot keeps the match on a label boundary: "a.translate.google.com" matches,
    // "mytranslate.google.com" does not.
    if (h == name || h.endsWith(QLatin1Char('.') + name)) return true;
  }
  return false;
}

QStringList routableBackendHosts(const QString &apiOrigin, const QString &wsBaseUrl) {
  QStringList hosts;
  for (const QString &configured : {apiOrigin, wsBaseUrl}) {
    const QString text = configured.trimmed();
    if (text.isEmpty()) continue;
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid()) continue;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("wss")) continue;
    const QString host = url.host().trimmed().toLower();
    // Hosts are kept once and in lower case, without port or path, so an API origin and a
    // WebSocket base on the same host give one entry.
    if (host.isEmpty() || isPrivateOrLoopbackHost(host) || hosts.contains(host)) continue;
    hosts << host;
  }
  return hosts;
}

bool shouldProxyCompatibilityTraffic(const QUrl &url, const QStringList &backendHosts) {
  const QString scheme = url.scheme().toLower();
  const bool tls = scheme == QLatin1String("https") || scheme == QLatin1String("wss");
  if (!tls && scheme != QLatin1String("http") && scheme != QLatin1String("ws")) return false;
  const QString host = url.host().trimmed().toLower();
  // This check comes before the media test, which looks at the whole URL and could otherwise match
  // a local address by its path.
  if (host.isEmpty() || isPrivateOrLoopbackHost(host)) return false;
  if (isTikTokMediaUri(url.toString())) return true;
  if (isGoogleTranslationHost(host)) return true;
  // An exact comparison, which relies on `backendHosts` being lower-cased as routableBackendHosts
  // returns them. Media and translation hosts above also qualify over plain http or ws.
  return tls && backendHosts.contains(host);
}

}  // namespace proxy_rules

void ProxyRouting::setRoute(std::optional<DesktopResourceProxyRoute> route) {
  QMutexLocker lock(&_mutex);
  _route = std::move(route);
  // A new route starts with a clean flag; otherwise an earlier failure would keep it unused.
  _unreachable = false;
}

void ProxyRouting::setBackend(const QString &apiOrigin, const QString &wsBaseUrl) {
  // The parsing is done before locking, so connections on other threads wait only for the
  // assignment.
  const QStringList hosts = proxy_rules::routableBackendHosts(apiOrigin, wsBaseUrl);
  QMutexLocker lock(&_mutex);
  _backendHosts = hosts;
}

void ProxyRouting::markRouteUnreachable() {
  QMutexLocker lock(&_mutex);
  // The route itself is kept, so route() still returns it while routeUsable() turns false.
  _unreachable = true;
}

std::optional<DesktopResourceProxyRoute> ProxyRouting::route() const {
  QMutexLocker lock(&_mutex);
  return _route;
}

bool ProxyRouting::routeUsable() const {
  QMutexLocker lock(&_mutex);
  return _route && !_unreachable;
}

QString ProxyRouting::findProxyForUri(const QUrl &url) const {
  QMutexLocker lock(&_mutex);
  if (_route && proxy_rules::shouldProxyCompatibilityTraffic(url, _backendHosts)) return _route->proxyDirective();
  return QStringLiteral("DIRECT");
}

QList<QNetworkProxy> ProxyRouting::proxiesFor(const QNetworkProxyQuery &query) const {
  const QUrl url = query.url();
  const QString host = url.isEmpty() ? query.peerHostName() : url.host();
  // Answered before the route and the environment are consulted, so local connections stay direct
  // under both.
  if (proxy_rules::isPrivateOrLoopbackHost(host)) return {QNetworkProxy(QNetworkProxy::NoProxy)};
  {
    // The inner scope releases the mutex before the system proxy lookup, which can be slow and
    // would hold up other threads. A query without a URL skips the route, since the rules need a
    // scheme and host.
    QMutexLocker lock(&_mutex);
    if (_route && !_unreachable && !url.isEmpty() && proxy_rules::shouldProxyCompatibilityTraffic(url, _backendHosts)) {
      return {_route->toNetworkProxy(), QNetworkProxy(QNetworkProxy::NoProxy)};
    }
  }
  QList<QNetworkProxy> environment = QNetworkProxyFactory::systemProxyForQuery(query);
  if (environment.isEmpty()) environment << QNetworkProxy(QNetworkProxy::NoProxy);
  return environment;
}

QNetworkProxy ProxyRouting::proxyFor(const QUrl &url) const {
  QNetworkProxyQuery query(url);
  // Only the first choice is returned, so the direct fallback behind a route is lost to the
  // caller. After markRouteUnreachable the next call gets the environment's choice instead.
  return proxiesFor(query).value(0, QNetworkProxy(QNetworkProxy::NoProxy));
}
