/*
 * Finds a proxy for the application's traffic and publishes it to a shared routing object that
 * answers the questions of single requests. initialize() and configure() install the resolver and
 * start refresh(), which runs discover() over several sources and stores the route and notes it
 * yields. Whether a route exists also decides how display addresses are built: without one, TikTok
 * media go through the backend's image proxy. The service may be destroyed while a coroutine
 * waits, so a QPointer is checked before members are used again.
 */
#include "core/services/desktop_resource_proxy_service.h"

#include <QPointer>
#include <QStringDecoder>

#include "core/config/app_config.h"
#include "core/services/network_access.h"
#include "core/services/process_port.h"
#include "core/services/proxy_port_probe.h"
#include "core/services/registry_port.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/app_exception.h"
#include "core/utils/logging.h"
#include "core/utils/media_url.h"
#include "core/window/window_runtime.h"

namespace {
// Limit in milliseconds handed to the process port for the netsh.exe query, so 2 seconds.
constexpr int kProcessTimeLimitMs = 2000;
}

DesktopResourceProxyService::DesktopResourceProxyService(WindowRuntime &runtime)
    : QObject(nullptr),
      _runtime(runtime),
      _routing(std::make_shared<ProxyRouting>()),
      _env([](const char *name) { return qEnvironmentVariable(name); }),
      _probePorts(LocalProxyPortProbe::kDefaultPorts),
      _probeAttemptLimitMs(LocalProxyPortProbe::kDefaultAttemptLimitMs) {
  // The collaborators exist before this service so that they outlive it.
  runtime.service<AppConfig>();
  runtime.service<ProcessPort>();
  runtime.service<RegistryPort>();
  runtime.service<NetworkAvatarFailures>();
  // Gives the routing its backend addresses before any detection has run.
  publishRouting();
}

DesktopResourceProxyService::~DesktopResourceProxyService() = default;

QString DesktopResourceProxyService::backendOrigin() const {
  const QString origin = _runtime.service<AppConfig>().apiOrigin().trimmed();
  // An origin made only of spaces is empty after trimming and gives the built-in one.
  return origin.isEmpty() ? AppConfig::builtInApiOrigin() : origin;
}

QString DesktopResourceProxyService::apiVersion() const { return _runtime.service<AppConfig>().apiVersion(); }

void DesktopResourceProxyService::publishRouting() {
  // Copies the current _route, so a caller that changes the route must assign it before calling
  // this.
  _routing->setRoute(_route);
  const AppConfig &config = _runtime.service<AppConfig>();
  _routing->setBackend(config.apiOrigin(), config.wsBaseUrl());
}

void DesktopResourceProxyService::installOverrides() {
  if (_overridesInstalled) return;
  _overridesInstalled = true;
  publishRouting();
  // The resolver shares ownership of the routing and does not capture the service, so it stays
  // valid after the service is gone. Later calls of publishRouting() update this same object,
  // which is why the resolver is installed only once.
  std::shared_ptr<const ProxyRouting> routing = _routing;
  _runtime.service<NetworkProxyRouter>().setResolver(
      [routing](const QNetworkProxyQuery &query) { return routing->proxiesFor(query); });
}

QCoro::Task<void> DesktopResourceProxyService::removeRetiredPreferenceKeys() {
  ScopedPrefs *prefs = _runtime.find<ScopedPrefs>();
  if (!prefs) co_return;
  QStringList present;
  for (const QString &key : kRetiredPreferenceKeys) {
    if (prefs->containsKey(key)) present << key;
  }
  // Only keys that are present are passed on, and with none of them no removal is requested.
  if (!present.isEmpty()) co_await prefs->removeKeysCurrentNamespace(present);
}

QCoro::Task<void> DesktopResourceProxyService::initialize() {
  QPointer<DesktopResourceProxyService> self(this);
  installOverrides();
  if (_initialized) co_return;
  try {
    co_await removeRetiredPreferenceKeys();
  } catch (const std::exception &e) {
    // A failed cleanup is only logged; detection goes on.
    qCWarning(lcProxy).noquote() << "旧的代理设置未能清除:" << exceptionText(e);
  }
  if (!self) co_return;
  _globalProxyValue.clear();
  co_await refresh();
  if (!self) co_return;
  // Set after the first refresh(), so that buildStatusTitle() can show its detecting text
  // meanwhile. refresh() emitted its last change with this still false, hence one more signal. If
  // another detection was already running, refresh() returned at once and this is set before that
  // one ends.
  _initialized = true;
  emit changed();
}

QCoro::Task<void> DesktopResourceProxyService::configure() {
  QPointer<DesktopResourceProxyService> self(this);
  installOverrides();
  _globalProxyValue.clear();
  // The time is set by a detection that completes, even one that finds no proxy. After a failed
  // one it is still invalid, and the next configure() tries again.
  if (!_lastDetectedAt.isValid()) co_await refresh();
}

QCoro::Task<void> DesktopResourceProxyService::refresh() {
  // A call during a running detection returns at once and does not wait for its result.
  if (_isDetecting) co_return;
  QPointer<DesktopResourceProxyService> self(this);
  _isDetecting = true;
  emit changed();

  // Lives in this coroutine's frame. discover() and its helpers append to it by reference, which
  // holds because they are awaited here.
  QStringList notes;
  try {
    std::optional<DesktopResourceProxyRoute> found = co_await discover(notes);
    if (!self) co_return;
    // An empty result replaces the old route too, so a proxy that has disappeared is dropped.
    _route = std::move(found);
    _lastDetectedAt = _runtime.clock().now();
    _notes = notes.join(QLatin1Char(' '));
    publishRouting();
    qCInfo(lcProxy).noquote() << (_route ? QStringLiteral("proxy route: ") + _route->authority()
                                         : QStringLiteral("no proxy route"));
  } catch (const std::exception &e) {
    if (!self) co_return;
    const QString failure = exceptionText(e);
    // After a failure the previous route and detection time stay in force; only the note changes.
    _notes = QStringLiteral("代理探测失败: ") + failure;
    qCDebug(lcProxy).noquote() << QStringLiteral("⚠️ 桌面资源代理探测失败: ") + failure;
  }
  // Reached after success and failure alike; left set, the flag would turn every later refresh()
  // away.
  _isDetecting = false;
  emit changed();
}

QCoro::Task<std::optional<DesktopResourceProxyRoute>> DesktopResourceProxyService::discover(QStringList &notes) {
  QPointer<DesktopResourceProxyService> self(this);
  // The order is the priority: the manual value, the Windows settings, environment variables,
  // WinHTTP, then a probe of local ports. The first route found ends the search, and later sources
  // are not queried.
  if (auto route =
          proxy_rules::readProxyValue(_globalProxyValue, proxySourceNoteLabel(DesktopResourceProxySource::manualGlobal),
                                      DesktopResourceProxySource::manualGlobal, notes)) {
    co_return route;
  }
  if (auto route = co_await windowsSystemProxy(notes)) co_return route;
  // A found route is a local value and is returned without this check; going on to the next source
  // needs the service alive.
  if (!self) co_return std::nullopt;
  if (auto route = environmentProxy(notes)) co_return route;
  if (auto route = co_await winHttpProxy(notes)) co_return route;
  if (!self) co_return std::nullopt;
  co_return co_await localPortProbe(notes);
}

QCoro::Task<std::optional<DesktopResourceProxyRoute>> DesktopResourceProxyService::windowsSystemProxy(
    QStringList &notes) {
  QPointer<DesktopResourceProxyService> self(this);
  RegistryPort *registry = &_runtime.service<RegistryPort>();
  const std::optional<QString> enableText = co_await registry->queryInternetSetting(QStringLiteral("ProxyEnable"));
  if (!self) co_return std::nullopt;
  // A missing setting is parsed as empty text. Without a number, or with any number but 1, the
  // system proxy counts as off.
  const std::optional<qint64> enabled = proxy_rules::parseRegistryNumber(enableText.value_or(QString()));
  // Read whether or not the proxy is enabled, because it decides which note the user gets; the
  // script itself is not evaluated.
  const std::optional<QString> pac = co_await registry->queryInternetSetting(QStringLiteral("AutoConfigURL"));
  if (!self) co_return std::nullopt;
  const bool hasPac = pac && !pac->trimmed().isEmpty();

  if (enabled == 1) {
    const std::optional<QString> server = co_await registry->queryInternetSetting(QStringLiteral("ProxyServer"));
    if (!self) co_return std::nullopt;
    auto route = proxy_rules::readProxyValue(server.value_or(QString()),
                                             proxySourceNoteLabel(DesktopResourceProxySource::windowsSystem),
                                             DesktopResourceProxySource::windowsSystem, notes);
    if (!route && hasPac) {
      notes << QStringLiteral(
          "系统代理已开启，但当前可读到的固定代理端口无效，若客户端使用的是 PAC 模式，请改成 HTTP/Mixed 固定端口。");
    }
    // May be empty although the proxy is enabled; discover() then moves on to the environment.
    co_return route;
  }
  if (hasPac) {
    notes << QStringLiteral(
        "检测到 Windows PAC 脚本，但桌面资源兼容不会直接解析 PAC；建议在本应用填写 HTTP/Mixed 代理端口。");
  }
  co_return std::nullopt;
}

std::optional<DesktopResourceProxyRoute> DesktopResourceProxyService::environmentProxy(QStringList &notes) const {
  for (const char *name : kEnvironmentVariables) {
    const QString value = _env ? _env(name).trimmed() : QString();
    if (value.isEmpty()) continue;
    // A value that gives no route does not end the loop, so the next variable still gets its turn.
    if (auto route = proxy_rules::readProxyValue(value, proxySourceNoteLabel(DesktopResourceProxySource::environment),
                                                 DesktopResourceProxySource::environment, notes)) {
      return route;
    }
  }
  return std::nullopt;
}

QCoro::Task<std::optional<DesktopResourceProxyRoute>> DesktopResourceProxyService::winHttpProxy(QStringList &notes) {
  QPointer<DesktopResourceProxyService> self(this);
  ProcessPort *process = &_runtime.service<ProcessPort>();
  const QStringList arguments{QStringLiteral("winhttp"), QStringLiteral("show"), QStringLiteral("proxy")};
  const ProcessResult result = co_await process->run(QStringLiteral("netsh.exe"), arguments, kProcessTimeLimitMs);
  // A failed run, for instance where netsh.exe does not exist, means no route and leaves no note.
  if (!self || !result.succeeded()) co_return std::nullopt;
  // The output is raw bytes, read here in the system's encoding.
  QStringDecoder decode(QStringDecoder::System);
  const QString output = decode(result.standardOutput);
  const std::optional<QString> server = proxy_rules::extractWinHttpProxyServer(output);
  if (!server) co_return std::nullopt;
  co_return proxy_rules::readProxyValue(*server, proxySourceNoteLabel(DesktopResourceProxySource::winHttp),
                                        DesktopResourceProxySource::winHttp, notes);
}

QCoro::Task<std::optional<DesktopResourceProxyRoute>> DesktopResourceProxyService::localPortProbe(QStringList &notes) {
  QPointer<DesktopResourceProxyService> self(this);
  const std::optional<quint16> port =
      co_await LocalProxyPortProbe::probe(_runtime.clock(), _probePorts, _probeAttemptLimitMs);
  if (!self || !port) co_return std::nullopt;
  notes << QStringLiteral("已自动探测到本机代理端口 127.0.0.1:") + QString::number(*port) + QStringLiteral("。");
  DesktopResourceProxyRoute route;
  route.host = QStringLiteral("127.0.0.1");
  route.port = *port;
  route.source = DesktopResourceProxySource::localhostProbe;
  co_return route;
}

QString DesktopResourceProxyService::findProxyForUri(const QUrl &url) const { return _routing->findProxyForUri(url); }

QList<QNetworkProxy> DesktopResourceProxyService::proxiesFor(const QNetworkProxyQuery &query) const {
  return _routing->proxiesFor(query);
}

QNetworkProxy DesktopResourceProxyService::proxyFor(const QUrl &url) const { return _routing->proxyFor(url); }

// Marks the shared routing only. _route is kept, so status texts and display addresses do not
// change until a detection replaces it.
void DesktopResourceProxyService::reportRouteUnreachable() { _routing->markRouteUnreachable(); }

std::pair<QString, QString> DesktopResourceProxyService::stampDisplayMemo() const {
  const bool routed = _route.has_value();
  QString origin = backendOrigin();
  QString version = apiVersion();
  DisplayUrlMemo &memo = _displayMemo;
  // Remembered addresses hold for one combination of route presence, origin and version. Changing
  // from one proxy to another keeps routed true and the memo intact; losing the route clears it
  // and raises the generation, say from 4 to 5.
  if (memo.routed != routed || memo.origin != origin || memo.version != version) {
    memo.urls.clear();
    memo.routed = routed;
    memo.origin = origin;
    memo.version = version;
    ++memo.generation;
  }
  return {std::move(origin), std::move(version)};
}

quint64 DesktopResourceProxyService::displayRuleGeneration() const {
  // Stamps first, so a route or configuration changed since the last lookup is already counted in
  // the number returned.
  stampDisplayMemo();
  return _displayMemo.generation;
}

QString DesktopResourceProxyService::resolveDisplayUrl(const QString &url) const {
  const QString text = url.trimmed();
  if (text.isEmpty()) return text;
  // Must come before the lookup, because it empties the memo when the rule has changed.
  const auto [origin, version] = stampDisplayMemo();
  DisplayUrlMemo &memo = _displayMemo;
  // The memo is bounded by emptying it whole once it reaches its limit. This happens before the
  // lookup, so at that moment even a remembered address is computed again.
  if (memo.urls.size() >= kDisplayMemoSize) memo.urls.clear();
  if (const auto held = memo.urls.constFind(text); held != memo.urls.cend()) return *held;
  QString shown = computeDisplayUrl(text, origin, version);
  memo.urls.insert(text, shown);
  return shown;
}

QString DesktopResourceProxyService::computeDisplayUrl(const QString &text, const QString &origin,
                                                       const QString &version) const {
  const QUrl parsed(text, QUrl::TolerantMode);
  const QString scheme = parsed.scheme().toLower();
  if (!parsed.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) return text;
  const QString path = parsed.path(QUrl::FullyEncoded);
  // An address that already goes through the image proxy is not wrapped a second time.
  if (path.contains(QLatin1String("/image-proxy/")) || path.endsWith(QLatin1String("/image-proxy"))) return text;
  // With a route the address stays as it is, and the proxy can carry the request.
  if (!_route && proxy_rules::isTikTokMediaUri(text)) {
    return buildServerImageProxyUrl(origin, text, version);
  }
  return text;
}

QString DesktopResourceProxyService::buildStatusTitle(const QString &) const {
  // Only the first detection shows this text; during later ones the title keeps describing the
  // route held so far.
  if (_isDetecting && !_initialized) return tr("正在检测资源出口...");
  if (!_route) return tr("未检测到可用的本地代理出口");
  return tr("当前跟随%1").arg(proxySourceTitleLabel(_route->source));
}

QString DesktopResourceProxyService::buildStatusDetail(const QString &) const {
  if (!_route)
    return tr(
        "如果代理客户端已经开启，请确认它暴露了 HTTP 或 Mixed 端口，桌面端会自动探测并接管资源访问与工作台后端访问。");
  return tr("出口: %1").arg(_route->authority());
}

QString DesktopResourceProxyService::buildNote(const QString &) const {
  // Notes of the last detection take precedence over the general explanation.
  if (!_notes.trimmed().isEmpty()) return _notes;
  return tr(
      "头像、贴纸、聊天缩略图、Google 翻译/Google 兜底，以及工作台后端 API / WebSocket "
      "请求都会自动跟随这条出口访问，无需再依赖 TUN/全局模式。");
}

MediaUrlContext DesktopResourceProxyService::mediaUrlContext() const {
  MediaUrlContext ctx;
  const AppConfig &config = _runtime.service<AppConfig>();
  ctx.apiOrigin = config.apiOrigin();
  ctx.apiVersion = config.apiVersion();
  ctx.defaultApiOrigin = AppConfig::builtInApiOrigin();
  // The context is returned by value and may outlive the service, so its functions hold a weak
  // pointer and fall back once it is null.
  QPointer<const DesktopResourceProxyService> self(this);
  ctx.resolveDisplayUrl = [self](const QString &url) { return self ? self->resolveDisplayUrl(url) : url.trimmed(); };
  // Once the service is gone the rule is the trimmed text for good: a generation of its own.
  ctx.displayRuleGeneration = [self] { return self ? self->displayRuleGeneration() : ~quint64(0); };
  return ctx;
}

QString DesktopResourceProxyService::avatarUrl(const QString &value) const {
  return AvatarUtils::getAvatarUrl(value, mediaUrlContext());
}

QString DesktopResourceProxyService::serverProxiedAvatarUrl(const QString &value) const {
  return AvatarUtils::getServerProxiedAvatarUrl(value, mediaUrlContext());
}

bool DesktopResourceProxyService::canLoadNetworkAvatar(const QString &value) const {
  return AvatarUtils::canLoadNetworkAvatar(value, _runtime.service<NetworkAvatarFailures>());
}

bool DesktopResourceProxyService::markNetworkAvatarLoadFailed(const QString &value) {
  // Uses the same failure store that canLoadNetworkAvatar() consults.
  return AvatarUtils::markNetworkAvatarLoadFailed(value, _runtime.service<NetworkAvatarFailures>());
}

bool DesktopResourceProxyService::isExpiredOrMissingUrl(const QString &url) const {
  // Expiry is judged by the window's clock, which also stamps the detection time.
  return AvatarUtils::isExpiredOrMissingUrl(url, _runtime.clock().nowMs());
}

QString DesktopResourceProxyService::chatMediaUrl(const QString &accountId, const QString &conversationId,
                                                  const QString &messageId) const {
  const AppConfig &config = _runtime.service<AppConfig>();
  return buildBackendChatMediaUrl(config.apiOrigin(), config.apiVersion(), accountId, conversationId, messageId);
}
