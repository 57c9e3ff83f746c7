/*
 * Turns the build's endpoint macros, or an origin given at run time, into the REST, WebSocket and
 * update server addresses. Raw strings are gathered in an AppConfigBuildSettings and pass through
 * loadFrom into initialize, which stores their normalised forms. The accessors at the end only
 * join these stored parts, so they rely on the origin no longer carrying an /api suffix or a final
 * slash that the normalisers strip.
 */
#include "core/config/app_config.h"

#include <QRegularExpression>
#include <memory>

// The endpoints this build was configured with (the build folder's endpoints/app_endpoints.h);
// programs that take this source without the application's build settings (the fuzz
// targets) read none.
#if __has_include("app_endpoints.h")
#include "app_endpoints.h"
#endif
#ifndef RAVOVOD_API_ORIGIN
#define RAVOVOD_API_ORIGIN ""
#endif
#ifndef RAVOVOD_API_VERSION
#define RAVOVOD_API_VERSION ""
#endif
#ifndef RAVOVOD_WS_BASE
#define RAVOVOD_WS_BASE ""
#endif
#ifndef RAVOVOD_UPDATE_SERVER
#define RAVOVOD_UPDATE_SERVER ""
#endif
#ifndef RAVOVOD_UPDATE_CA_FILE
#define RAVOVOD_UPDATE_CA_FILE ""
#endif

namespace {

bool startsWithCi(const QString &text, QLatin1String prefix) { return text.startsWith(prefix, Qt::CaseInsensitive); }

}  // namespace

AppConfigBuildSettings AppConfigBuildSettings::fromBuild() {
  AppConfigBuildSettings s;
  // QStringLiteral needs a string literal, so each macro has to be defined with its quotes.
  s.apiBaseUrl = QStringLiteral(RAVOVOD_API_ORIGIN);
  s.apiVersion = QStringLiteral(RAVOVOD_API_VERSION);
  s.wsBaseUrl = QStringLiteral(RAVOVOD_WS_BASE);
  s.updateServerUrl = QStringLiteral(RAVOVOD_UPDATE_SERVER);
  s.updateAuthorityFile = QStringLiteral(RAVOVOD_UPDATE_CA_FILE);
  return s;
}

// The shipped build points at the local stand-in; a release for a real backend sets
// RAVOVOD_API_ORIGIN at configure time.
QString AppConfig::builtInApiOrigin() { return QStringLiteral("http://127.0.0.1:8787"); }

// Built on the built-in origin, not the configured one: setting another API origin alone does not
// move the update server.
QString AppConfig::builtInUpdateServerUrl() { return builtInApiOrigin() + QStringLiteral("/updates"); }

AppConfig::AppConfig() : _apiOrigin(builtInApiOrigin()) {}

// The runtime argument is not read; it selects the constructor that loads the build's settings at
// once, while the default one leaves loading to its caller, as forOrigin does.
AppConfig::AppConfig(WindowRuntime &) : AppConfig() { loadFromEnvironment(); }

std::unique_ptr<AppConfig> AppConfig::forOrigin(const QUrl &origin, const QString &version) {
  auto config = std::make_unique<AppConfig>();
  AppConfigBuildSettings settings;
  // The path goes so that an /api/v2 in the given URL cannot override `version` in
  // resolveApiConfig; the port stays.
  settings.apiBaseUrl = origin.toString(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
  settings.apiVersion = version;
  config->loadFrom(settings);
  return config;
}

// The values are fixed at compile time; no process environment variable is read.
void AppConfig::loadFromEnvironment() { loadFrom(AppConfigBuildSettings::fromBuild()); }

void AppConfig::loadFrom(const AppConfigBuildSettings &settings) {
  QString updateServer = settings.updateServerUrl.trimmed();
  if (updateServer.isEmpty()) updateServer = builtInUpdateServerUrl();
  initialize(updateServer, settings);
}

void AppConfig::initialize(const QString &updateServerUrl, const AppConfigBuildSettings &settings) {
  const ResolvedApiConfig resolved = resolveApiConfig(settings.apiBaseUrl, settings.apiVersion);
  _apiOrigin = resolved.origin;
  _apiVersion = resolved.version;
  _wsBaseUrlOverride = normalizeWsBaseUrl(settings.wsBaseUrl);
  _updateServerUrl = normalizeUpdateServerUrl(updateServerUrl);
  _updateAuthorityFile = settings.updateAuthorityFile.trimmed();
}

AppConfig::ResolvedApiConfig AppConfig::resolveApiConfig(const QString &apiBaseUrl, const QString &apiVersion) {
  static const QRegularExpression withVersion(QStringLiteral("^(https?://.+?)/api/(v[^/]+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
  static const QRegularExpression withApi(QStringLiteral("^(https?://.+?)/api$"),
                                          QRegularExpression::CaseInsensitiveOption);
  const QString base = normalizeBaseUrl(apiBaseUrl, builtInApiOrigin());
  QString version = normalizeApiVersion(apiVersion);
  if (const auto m = withVersion.match(base); m.hasMatch()) {
    return {m.captured(1), normalizeApiVersion(m.captured(2))};
  }
  if (const auto m = withApi.match(base); m.hasMatch()) return {m.captured(1), version};
  return {base, version};
}

QString AppConfig::normalizeBaseUrl(const QString &value, const QString &fallback) {
  QString out = value.trimmed();
  if (out.isEmpty()) out = fallback.trimmed();
  // The patterns in resolveApiConfig are anchored at the end, so a final slash would keep them
  // from matching.
  if (out.endsWith(QLatin1Char('/'))) out.chop(1);
  return out;
}

// Accepts the version with slashes or an api/ prefix: "/api/v2/" becomes "api/v2", then "v2".
// Blank or slash-only text gives v1; other text is kept unchecked.
QString AppConfig::normalizeApiVersion(const QString &value) {
  static const QRegularExpression slashes(QStringLiteral("^/+|/+$"));
  static const QRegularExpression apiPrefixed(QStringLiteral("^api/(v[^/]+)$"),
                                              QRegularExpression::CaseInsensitiveOption);
  QString out = value.trimmed();
  out.remove(slashes);
  if (out.isEmpty()) return QStringLiteral("v1");
  if (const auto m = apiPrefixed.match(out); m.hasMatch()) return m.captured(1);
  return out;
}

// Blank text gives nullopt rather than a fallback, which lets wsBaseUrl tell an unset override
// from a set one.
std::optional<QString> AppConfig::normalizeOptionalBaseUrl(const QString &value) {
  QString out = value.trimmed();
  if (out.isEmpty()) return std::nullopt;
  if (out.endsWith(QLatin1Char('/'))) out.chop(1);
  return out;
}

std::optional<QString> AppConfig::normalizeWsBaseUrl(const QString &value) {
  std::optional<QString> base = normalizeOptionalBaseUrl(value);
  if (!base) return std::nullopt;
  QString out = *base;
  if (startsWithCi(out, QLatin1String("https://"))) {
    out = QStringLiteral("wss://") + out.mid(8);
  } else if (startsWithCi(out, QLatin1String("http://"))) {
    out = QStringLiteral("ws://") + out.mid(7);
  }
  if (out.endsWith(QLatin1String("/ws"), Qt::CaseInsensitive)) out.chop(3);
  return out;
}

QString AppConfig::normalizeUpdateServerUrl(const QString &value) {
  QString out = normalizeBaseUrl(value, builtInUpdateServerUrl());
  // 13 is the length of "/version.json"; the setting may name that file or its folder, and both
  // give the folder.
  if (out.endsWith(QLatin1String("/version.json"), Qt::CaseInsensitive)) out.chop(13);
  return out;
}

QString AppConfig::wsBaseUrl() const {
  if (_wsBaseUrlOverride) return *_wsBaseUrlOverride;
  const QString scheme = _apiOrigin.startsWith(QLatin1String("https")) ? QStringLiteral("wss") : QStringLiteral("ws");
  QString rest = _apiOrigin;
  if (rest.startsWith(QLatin1String("http://"))) {
    rest = rest.mid(7);
  } else if (rest.startsWith(QLatin1String("https://"))) {
    rest = rest.mid(8);
  }
  return scheme + QStringLiteral("://") + rest;
}

QString AppConfig::restBase() const { return _apiOrigin + QStringLiteral("/api/") + _apiVersion; }
