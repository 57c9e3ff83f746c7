/*
 * Supplies the parts an update test needs: a fully wired UpdateService, a way to run its
 * coroutines and a builder for the server's version answer. UpdateWindow creates the service's
 * dependencies, seeds the backend, hands raw pointers over in Deps and then configures the
 * service. A test starts a task with start() and reads done, value or error from the shared
 * Outcome. The digest from md5Hex() can be passed straight to versionJson().
 */
#pragma once

#include <QCryptographicHash>
#include <QFile>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "core/services/global_prefs.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/update_service.h"
#include "task_outcome.h"
#include "test_clock.h"
#include "tls_test_server.h"
#include "update_fakes.h"

template <class T>
struct Outcome {
  bool done = false;
  // std::optional<void> is not allowed, so a task without a result gets a bool here.
  std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
  QString error;
};

template <class T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T> task) {
  return testsupport::startCapturing<Outcome<T>>(std::move(task));
}

// One window's update service against the local TLS server, with the process-wide
// preferences in memory (seeded with `stored`), the download folder in a temporary folder,
// and recording ports. The running version is 4.0.6+1.
struct UpdateWindow {
  // The service keeps a pointer to the clock, so the clock must outlive this object.
  UpdateWindow(TestClock &clock, TlsTestServer &server, const QString &folder, bool primary = true,
               QVariantMap stored = {})
      : backend(std::make_unique<MemoryPreferenceBackend>()),
        fallback(std::make_unique<FallbackPreferenceStore>(clock, QString())),
        prefs(std::make_unique<GlobalPrefs>(clock, *backend, *fallback)),
        network(std::make_unique<QNetworkAccessManager>()),
        launcher(std::make_unique<RecordingInstallerLauncher>()),
        shutdown(std::make_unique<RecordingShutdown>()) {
    backend->setImmediate(true);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) backend->seed(it.key(), it.value());
    UpdateService::Deps deps;
    deps.clock = &clock;
    deps.prefs = prefs.get();
    deps.network = network.get();
    deps.launcher = launcher.get();
    deps.shutdown = shutdown.get();
    deps.isPrimaryWindow = [primary] { return primary; };
    service = std::make_unique<UpdateService>(std::move(deps));
    service->configure(server.url(QString()).toString());
    service->setCaCertificates(server.authorities());
    service->setDownloadFolder(folder);
    service->setVersionSource([] { return std::make_pair(QStringLiteral("4.0.6"), QStringLiteral("1")); });
    service->setProcessId(4242);
  }

  std::optional<QVariant> stored(const char *key) const { return backend->value(QLatin1String(key)); }
  // A missing key and a stored empty text both give an empty string; stored() tells them apart.
  QString storedText(const char *key) const { return stored(key).value_or(QVariant()).toString(); }

  // Declared in order of dependence: prefs is built from backend and fallback, and reverse
  // destruction removes the service before everything it points to.
  std::unique_ptr<MemoryPreferenceBackend> backend;
  std::unique_ptr<FallbackPreferenceStore> fallback;
  std::unique_ptr<GlobalPrefs> prefs;
  std::unique_ptr<QNetworkAccessManager> network;
  std::unique_ptr<RecordingInstallerLauncher> launcher;
  std::unique_ptr<RecordingShutdown> shutdown;
  std::unique_ptr<UpdateService> service;
};

inline QByteArray md5Hex(const QByteArray &bytes) {
  return QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex();
}

inline QByteArray versionJson(const QString &version, const QString &url, const QByteArray &md5, bool force = false) {
  // The four values go in during one pass, so a "%20" in the url is left alone. Nothing is escaped
  // for JSON.
  return QStringLiteral(R"({"version":"%1","download_url":"%2","md5":"%3","force":%4,"size":5})")
      .arg(version, url, QString::fromLatin1(md5), force ? QStringLiteral("true") : QStringLiteral("false"))
      .toUtf8();
}
