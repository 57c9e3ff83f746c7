#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/services/proxy_route.h"
#include "core/utils/avatar_utils.h"

class QNetworkAccessManager;
class WindowRuntime;

// Finds a local proxy route without any setting and routes the window's connections to
// TikTok/ByteDance media, Google translation and the (TLS) backend through it.
//
// Discovery looks, in order, at the Windows system proxy (registry), the proxy environment
// variables, the WinHTTP proxy and a few well-known local ports, and keeps the first usable
// route. Every HTTP connection of the window asks for its proxy through the window's
// NetworkProxyRouter (installed by initialize()/configure()); the WebSocket asks proxyFor()
// before it opens. Private and loopback hosts always go direct. While no route is known,
// TikTok pictures are loaded through the backend's image proxy (resolveDisplayUrl).
//
// One per window: runtime.service<DesktopResourceProxyService>().
class DesktopResourceProxyService : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isDetecting READ isDetecting NOTIFY changed)
  Q_PROPERTY(bool hasRoute READ hasRoute NOTIFY changed)
  Q_PROPERTY(QString routeAuthority READ routeAuthority NOTIFY changed)
  Q_PROPERTY(QString notes READ notes NOTIFY changed)
  Q_PROPERTY(QDateTime lastDetectedAt READ lastDetectedAt NOTIFY changed)

 public:
  static constexpr int kStartupBudgetMs = 4000;
  static inline const QStringList kRetiredPreferenceKeys{QStringLiteral("settings_proxy_mode"),
                                                         QStringLiteral("settings_global_proxy_url"),
                                                         QStringLiteral("settings_desktop_resource_proxy_enabled")};
  static inline const QList<const char *> kEnvironmentVariables{"HTTPS_PROXY", "https_proxy", "ALL_PROXY",
                                                                "all_proxy",   "HTTP_PROXY",  "http_proxy"};

  explicit DesktopResourceProxyService(WindowRuntime &runtime);
  ~DesktopResourceProxyService() override;

  // Start-up: installs the routing, removes retired preference keys (first time), runs a
  // discovery. The bootstrap runs it under a 4 s budget (StartupTaskRunner).
  QCoro::Task<void> initialize();
  // Installs the routing once; runs a discovery when none has completed yet.
  QCoro::Task<void> configure();
  // One discovery; returns at once when one is already running.
  QCoro::Task<void> refresh();

  // "PROXY host:port; DIRECT" when a route is known and `url` follows it; else "DIRECT".
  QString findProxyForUri(const QUrl &url) const;
  // The proxies for one HTTP connection (what the window's network managers use).
  QList<QNetworkProxy> proxiesFor(const QNetworkProxyQuery &query) const;
  // The proxy for a WebSocket connection to `url` (set with QWebSocket::setProxy before open).
  QNetworkProxy proxyFor(const QUrl &url) const;
  // A connection that followed the route could not reach the proxy: later connections go
  // direct until the next discovery.
  void reportRouteUnreachable();

  // The URL to load a picture from (TikTok media goes through the backend image proxy while
  // no route is known).
  Q_INVOKABLE QString resolveDisplayUrl(const QString &url) const;
  // Moves whenever resolveDisplayUrl may answer a text otherwise than before: a route found
  // or lost, another backend origin or API version.
  quint64 displayRuleGeneration() const;

  // The route's status texts in the UI language. A QML binding passes Qt.uiLanguage (not
  // used here): the binding then says the text again when the language changes
  // (docs/l10n.md).
  Q_INVOKABLE QString buildStatusTitle(const QString &uiLanguage = {}) const;
  Q_INVOKABLE QString buildStatusDetail(const QString &uiLanguage = {}) const;
  Q_INVOKABLE QString buildNote(const QString &uiLanguage = {}) const;

  static std::optional<QString> extractWinHttpProxyServer(const QString &text) {
    return proxy_rules::extractWinHttpProxyServer(text);
  }

  // Media URL helpers bound to this window (AppConfig origin and version, this service's
  // display rule, the window's failed-avatar set).
  MediaUrlContext mediaUrlContext() const;
  Q_INVOKABLE QString avatarUrl(const QString &value) const;
  Q_INVOKABLE QString serverProxiedAvatarUrl(const QString &value) const;
  Q_INVOKABLE bool canLoadNetworkAvatar(const QString &value) const;
  Q_INVOKABLE bool markNetworkAvatarLoadFailed(const QString &value);
  Q_INVOKABLE bool isExpiredOrMissingUrl(const QString &url) const;
  Q_INVOKABLE QString chatMediaUrl(const QString &accountId, const QString &conversationId,
                                   const QString &messageId) const;

  const std::optional<DesktopResourceProxyRoute> &route() const { return _route; }
  bool hasRoute() const { return _route.has_value(); }
  QString routeAuthority() const { return _route ? _route->authority() : QString(); }
  bool isDetecting() const { return _isDetecting; }
  QDateTime lastDetectedAt() const { return _lastDetectedAt; }
  const QString &notes() const { return _notes; }
  bool initialized() const { return _initialized; }
  bool overridesInstalled() const { return _overridesInstalled; }

  // Injection points (tests): where environment variables are read, which local ports are
  // probed and each attempt's time limit.
  void setEnvironmentReader(std::function<QString(const char *)> reader) { _env = std::move(reader); }
  void setProbePorts(QList<quint16> ports) { _probePorts = std::move(ports); }
  void setProbeAttemptLimitMs(int ms) { _probeAttemptLimitMs = ms; }
  // The routing state the window's connections consult (shared with the network managers).
  std::shared_ptr<const ProxyRouting> routing() const { return _routing; }

 signals:
  void changed();

 private:
  QCoro::Task<std::optional<DesktopResourceProxyRoute>> discover(QStringList &notes);
  QCoro::Task<std::optional<DesktopResourceProxyRoute>> windowsSystemProxy(QStringList &notes);
  std::optional<DesktopResourceProxyRoute> environmentProxy(QStringList &notes) const;
  QCoro::Task<std::optional<DesktopResourceProxyRoute>> winHttpProxy(QStringList &notes);
  QCoro::Task<std::optional<DesktopResourceProxyRoute>> localPortProbe(QStringList &notes);
  QCoro::Task<void> removeRetiredPreferenceKeys();
  void installOverrides();
  void publishRouting();
  QString backendOrigin() const;
  QString apiVersion() const;
  QString computeDisplayUrl(const QString &text, const QString &origin, const QString &version) const;

  WindowRuntime &_runtime;
  std::shared_ptr<ProxyRouting> _routing;
  std::optional<DesktopResourceProxyRoute> _route;
  // resolveDisplayUrl's answers: they depend on the text, on whether a route is known and on
  // the backend origin and API version, which stamp the memo (a peer's avatar address is
  // asked for with every message the peer sends). Emptied when full.
  static constexpr qsizetype kDisplayMemoSize = 4096;
  struct DisplayUrlMemo {
    bool routed = false;
    QString origin;
    QString version;
    quint64 generation = 0;  // moves with each change of the three above
    QHash<QString, QString> urls;
  };
  // The memo brought up to the route, origin and version of now; answers the origin and
  // the version.
  std::pair<QString, QString> stampDisplayMemo() const;
  mutable DisplayUrlMemo _displayMemo;
  bool _isDetecting = false;
  QDateTime _lastDetectedAt;
  QString _notes;
  bool _initialized = false;
  bool _overridesInstalled = false;
  QString _globalProxyValue;
  std::function<QString(const char *)> _env;
  QList<quint16> _probePorts;
  int _probeAttemptLimitMs;
};
