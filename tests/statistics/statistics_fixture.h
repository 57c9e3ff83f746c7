#pragma once

// A window for the statistics suites: the account fixture's in-process stand-in, runtime
// and account store, plus the window's statistics holder and a fake resource monitor.
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include "../accounts/account_fixture.h"
#include "core/providers/cs_statistics_provider.h"
#include "core/providers/system_monitor_source.h"
#include "core/services/network_access.h"

namespace statstest {

struct Fixture : accounttest::Fixture {
  CSStatisticsProvider *stats = nullptr;
  FakeSystemMonitorSource *monitor = nullptr;
  int statsChanges = 0;

  Fixture() {
    auto fake = std::make_unique<FakeSystemMonitorSource>();
    monitor = fake.get();
    runtime->provide<SystemMonitorSource>(std::move(fake));
    stats = &runtime->service<CSStatisticsProvider>();
    QObject::connect(stats, &CSStatisticsProvider::changed, stats, [this] { ++statsChanges; });
  }

  QString overviewPath() const { return server.api(QStringLiteral("/cs-workstation/statistics/overview")); }
  int overviewRequests() const { return int(server.requestsTo(overviewPath()).size()); }
  QNetworkAccessManager &network() { return runtime->service<NetworkAccess>().manager(); }

  // Runs a fetch to its end.
  bool fetch() {
    auto out = accounttest::startVoid(stats->fetchOverview());
    const bool ok = accounttest::waitDone(out);
    accounttest::settle();
    return ok;
  }
  // Serves `data` as the overview's data object.
  void scriptOverview(const boost::json::object &data, int times = -1) {
    server.script(QStringLiteral("GET"), overviewPath(), devbackend::Reply::envelope(data), times);
  }
};

}  // namespace statstest
