// The update flow's hot path: one package downloaded over HTTPS from a local TLS server,
// written chunk by chunk, hashed and moved into place (64 and 256 MiB), with the time, the
// throughput and the memory the process gains meanwhile (the package must never be held
// whole). Also the version comparison and the strict reading of version.json.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

#include <qcoro/qcorotask.h>

#include "bench_measure.h"
#include "core/json/json.h"
#include "core/models/update_info.h"
#include "core/services/global_prefs_backend.h"
#include "core/services/preferences_file_fallback_store.h"
#include "core/services/update_service.h"
#include "core/utils/update_rules.h"
#include "core/services/global_prefs.h"
#include "core/utils/clock.h"
#include "tls_test_server.h"
#include "update_fakes.h"
#include "core/utils/local_time_zone.h"

namespace {

// main() times the version comparison and the JSON reading first, then passes one running TLS
// server to two benchDownload() calls, each of which sets the /package route anew. benchDownload()
// builds a fresh UpdateService over in-memory preferences and recording fakes, starts this
// coroutine and turns the event loop until it reports back. The result travels through two flags
// on benchDownload()'s stack, so that function must not return before done is set; ok is written
// first and may be read only after that.
QCoro::Task<void> download(UpdateService &service, UpdateInfo info, bool *ok, bool *done) {
  *ok = co_await service.downloadUpdate(info);
  *done = true;
}

void benchDownload(TlsTestServer &server, qint64 megabytes) {
  QTemporaryDir folder;
  MemoryPreferenceBackend backend;
  backend.setImmediate(true);
  FallbackPreferenceStore fallback(*Clock::system(), QString());
  GlobalPrefs prefs(*Clock::system(), backend, fallback);
  QNetworkAccessManager network;
  RecordingInstallerLauncher launcher;
  RecordingShutdown shutdown;
  // Deps holds plain pointers to the locals above. Declared before the service, they are destroyed
  // after it.
  UpdateService::Deps deps{Clock::system(), &prefs, &network, &launcher, &shutdown, [] { return true; }};
  UpdateService service(std::move(deps));
  service.setCaCertificates(server.authorities());
  service.setDownloadFolder(folder.path());

  const qint64 bytes = megabytes * 1024 * 1024;
  TlsTestServer::Route route;
  route.streamBytes = bytes;
  server.setRoute(QStringLiteral("/package"), route);
  QCryptographicHash hash(QCryptographicHash::Md5);
  const QByteArray chunk(64 * 1024, 'x');
  // The expected MD5 is built from one reused 64 KiB chunk, so the benchmark never holds the
  // package either: 64 MiB takes 1024 rounds. This runs before the timer starts and stays out of
  // the figure.
  for (qint64 left = bytes; left > 0; left -= chunk.size()) hash.addData(chunk);
  UpdateInfo info;
  info.version = QStringLiteral("9.9.9");
  info.md5 = QString::fromLatin1(hash.result().toHex());
  info.downloadUrl = server.url(QStringLiteral("/package")).toString();

  const qint64 rssBefore = bench::residentKb();
  bool ok = false;
  bool done = false;
  QElapsedTimer t;
  t.start();
  // The returned task is dropped: the coroutine runs to its first suspension here and is resumed
  // by the loop below.
  download(service, info, &ok, &done);
  qint64 peakRss = rssBefore;
  while (!done) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Memory is sampled between event passes, so a rise that comes and goes within a single pass
    // is missed.
    peakRss = std::max(peakRss, bench::residentKb());
  }
  const double seconds = double(t.nsecsElapsed()) / 1e9;
  std::printf("download %lld MiB: %s in %.2f s (%.1f MiB/s), resident +%lld KiB at most\n", megabytes,
              ok ? "verified" : "FAILED", seconds, double(megabytes) / seconds, peakRss - rssBefore);
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  TlsTestServer server;
  if (!server.start()) {
    std::printf("TLS server: %s\n", qPrintable(server.errorString()));
    return 1;
  }
  const QStringList versions{"4.0.6+1", "4.0.7", "v1.2.3-beta.5", "1.2.3.10", "2.0.0-rc1", "abc"};
  int newer = 0;
  // One pass compares all six versions, hence the division below: 0.006 ms a pass would print as 1
  // us each. The count adds up across passes.
  const double compareMs = bench::perPassMs(200000, [&] {
    for (const QString &a : versions) newer += update_rules::isNewerVersion(a, QStringLiteral("4.0.6+2")) ? 1 : 0;
  });
  std::printf("version comparison: %.3f us each (%d)\n", compareMs * 1000 / versions.size(), newer);
  const QByteArray document =
      R"({"version":"4.1.0","publish_date":"2026-12-01","release_notes":"notes","force":false,"min_version":"4.0.0",)"
      R"("download_url":"https://u.example.com/p.run","features":["a","b","c"],"md5":"0123456789abcdef0123456789abcdef",)"
      R"("size":123456,"changelog":[{"type":"fix","description":"d"},{"type":"feature","description":"e"}],)"
      R"("notice":{"title":"t","content":"c","important":true}})";
  // Each pass parses the text again, so the figure covers both the JSON parsing and the checks in
  // fromJson().
  const double readMs = bench::perPassMs(20000, [&] { UpdateInfo::fromJson(json::parse(document).get_object()); });
  std::printf("version.json read: %.2f us each\n", readMs * 1000);
  benchDownload(server, 64);
  benchDownload(server, 256);
  return 0;
}
