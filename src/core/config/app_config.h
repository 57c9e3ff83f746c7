#pragma once

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

class WindowRuntime;

// The build-time endpoint settings, as the build supplies them (each may be empty).
struct AppConfigBuildSettings {
  QString apiBaseUrl;       // bare origin, origin + "/api", or origin + "/api/<version>"
  QString apiVersion;       // "v1", "/api/v2/", ...
  QString wsBaseUrl;        // empty: derived from the API origin
  QString updateServerUrl;  // empty: the built-in update server
  // A PEM file of certificates the update check and download trust besides the system's
  // authorities (a local update server's own); empty: the system's authorities only.
  QString updateAuthorityFile;

  // The values compiled into this build (RAVOVOD_API_ORIGIN, RAVOVOD_API_VERSION,
  // RAVOVOD_WS_BASE, RAVOVOD_UPDATE_SERVER, RAVOVOD_UPDATE_CA_FILE).
  static AppConfigBuildSettings fromBuild();
};

// The backend and update-server addresses of one window. One instance per window
// (runtime.service<AppConfig>()); tests point a window at a stand-in with
// runtime.provide<AppConfig>(AppConfig::forOrigin(server.origin())) before first use.
class AppConfig {
 public:
  // The built-in defaults that apply when a build-time setting is empty.
  static QString builtInApiOrigin();
  static QString builtInUpdateServerUrl();

  // Initial values only (built-in origin, "v1", no WebSocket override, no update server).
  AppConfig();
  // A window's instance: created with the initial values, then loaded from the build.
  explicit AppConfig(WindowRuntime &runtime);

  // A configuration whose REST base is `origin` + "/api/" + `version` (tests, stand-in).
  static std::unique_ptr<AppConfig> forOrigin(const QUrl &origin, const QString &version = QStringLiteral("v1"));

  // Loads the build-time settings: the update server URL (trimmed; the built-in one when
  // empty), then initialize().
  void loadFromEnvironment();
  // Same with explicit settings (tests and tools).
  void loadFrom(const AppConfigBuildSettings &settings);
  // Fills the four fields from `settings` and the given update server URL.
  void initialize(const QString &updateServerUrl, const AppConfigBuildSettings &settings);

  const QString &apiOrigin() const { return _apiOrigin; }
  const QString &apiVersion() const { return _apiVersion; }
  const std::optional<QString> &wsBaseUrlOverride() const { return _wsBaseUrlOverride; }
  const QString &updateServerUrl() const { return _updateServerUrl; }
  const QString &updateAuthorityFile() const { return _updateAuthorityFile; }

  // The WebSocket base: the override when set, else the origin with http -> ws, https -> wss.
  QString wsBaseUrl() const;
  // The REST base: apiOrigin + "/api/" + apiVersion.
  QString restBase() const;

  // Normalisation steps (exposed for tests).
  struct ResolvedApiConfig {
    QString origin;
    QString version;
  };
  static ResolvedApiConfig resolveApiConfig(const QString &apiBaseUrl, const QString &apiVersion);
  static QString normalizeBaseUrl(const QString &value, const QString &fallback);
  static QString normalizeApiVersion(const QString &value);
  static std::optional<QString> normalizeOptionalBaseUrl(const QString &value);
  static std::optional<QString> normalizeWsBaseUrl(const QString &value);
  static QString normalizeUpdateServerUrl(const QString &value);

 private:
  QString _apiOrigin;
  QString _apiVersion = QStringLiteral("v1");
  std::optional<QString> _wsBaseUrlOverride;
  QString _updateServerUrl;
  QString _updateAuthorityFile;
};
