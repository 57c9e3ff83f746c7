#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkProxy>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// The local proxy route of the desktop resource proxy, how proxy settings are read into one,
// and which connections follow it.

enum class DesktopResourceProxySource { manualGlobal, windowsSystem, environment, winHttp, localhostProbe };

// Labels: the status title's (in the UI language) and the one the source's notes use.
QString proxySourceTitleLabel(DesktopResourceProxySource source);
QString proxySourceNoteLabel(DesktopResourceProxySource source);

struct DesktopResourceProxyRoute {
  QString host;  // trimmed name or address
  int port = 0;  // 1 or more
  DesktopResourceProxySource source = DesktopResourceProxySource::manualGlobal;
  std::optional<QString> username;  // percent-decoded; absent when empty
  std::optional<QString> password;  // percent-decoded; absent whenever the user is absent

  QString authority() const { return host + QLatin1Char(':') + QString::number(port); }
  QString proxyDirective() const { return QStringLiteral("PROXY ") + authority() + QStringLiteral("; DIRECT"); }
  bool hasCredentials() const { return username && !username->trimmed().isEmpty(); }
  QNetworkProxy toNetworkProxy() const;

  bool operator==(const DesktopResourceProxyRoute &) const = default;
};

namespace proxy_rules {

// A proxy setting read into a route: a single address ("host:port", "http://user:pw@host:port")
// or a per-protocol list ("http=…;https=…;socks=…"). Settings that cannot become a route add
// a note (prefixed with `label`) to `notes`.
std::optional<DesktopResourceProxyRoute> readProxyValue(const QString &value, const QString &label,
                                                        DesktopResourceProxySource source, QStringList &notes);

// The proxy server in the output of `netsh winhttp show proxy`; nullopt for direct access.
std::optional<QString> extractWinHttpProxyServer(const QString &output);

// A registry number as reg.exe prints it ("0x1", "1"); nullopt when empty or unreadable.
std::optional<qint64> parseRegistryNumber(const QString &text);

// "localhost", "127.0.0.1", "::1", and dotted IPv4 addresses in 10/8, 127/8, 192.168/16 and
// 172.16/12.
bool isPrivateOrLoopbackHost(const QString &host);
// TikTok or ByteDance image and video delivery (by the whole URI text).
bool isTikTokMediaUri(const QString &uriText);
bool isGoogleTranslationHost(const QString &host);
// Host-name fragments of TikTok's and ByteDance's image and video delivery networks.
const QStringList &mediaHostFragments();
const QStringList &googleTranslationHosts();

// The backend hosts whose traffic may follow the route. Only TLS endpoints qualify (an
// https origin, a wss WebSocket base): a plain-http backend connection carries the
// operator token in clear, and must never pass through whatever listens on a local port.
// Empty, unparsable, host-less, private and loopback values are skipped.
QStringList routableBackendHosts(const QString &apiOrigin, const QString &wsBaseUrl);

// Whether a connection to `url` follows the route: an http(s)/ws(s) connection to a public
// host that is TikTok/ByteDance media, a Google translation host, or (over TLS) the backend.
bool shouldProxyCompatibilityTraffic(const QUrl &url, const QStringList &backendHosts);

}  // namespace proxy_rules

// The routing state every connection of a window consults: the current route and the
// backend hosts. Network managers may ask from their own threads, so the state is guarded.
class ProxyRouting {
 public:
  void setRoute(std::optional<DesktopResourceProxyRoute> route);
  void setBackend(const QString &apiOrigin, const QString &wsBaseUrl);
  // A routed connection failed to reach the proxy: later connections go direct until the
  // next discovery sets a route again.
  void markRouteUnreachable();

  std::optional<DesktopResourceProxyRoute> route() const;
  bool routeUsable() const;

  // "PROXY host:port; DIRECT" for a routed connection with a route, else "DIRECT".
  QString findProxyForUri(const QUrl &url) const;
  // The proxies for one connection, in order: [route, direct] when routed; [direct] for
  // private and loopback hosts; otherwise the environment's choice.
  QList<QNetworkProxy> proxiesFor(const QNetworkProxyQuery &query) const;
  // The single proxy for a connection that takes one (QWebSocket::setProxy).
  QNetworkProxy proxyFor(const QUrl &url) const;

 private:
  mutable QMutex _mutex;
  std::optional<DesktopResourceProxyRoute> _route;
  bool _unreachable = false;
  QStringList _backendHosts;
};
