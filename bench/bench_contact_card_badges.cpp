// Contact-card badges of a long conversation list: 1,000 conversations of one account
// against the in-process stand-in. The first pass asks every row's status (one request per
// conversation is the budget, rows asking twice included); then the hot path that every row
// rebuild runs while the list scrolls: the watch lookup and a status check of a fresh key,
// which must make no request and cost well under a microsecond or two per row.
//
// Run: bench_contact_card_badges   (prints one line per figure)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "bench_measure.h"
#include "core/config/app_config.h"
#include "core/services/auth_token_source.h"
#include "core/services/conversation_contact_card_status_service.h"
#include "core/window/window_runtime.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "core/utils/local_time_zone.h"

namespace {

constexpr int kConversations = 1000;
constexpr int kScrollPasses = 200;

int cardGets(const devbackend::Server &server) {
  int n = 0;
  for (const auto &r : server.requests())
    if (r.method == QLatin1String("GET") && r.path.endsWith(QLatin1String("/contact-card"))) ++n;
  return n;
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  devbackend::DemoOptions options;
  options.accounts = 1;
  options.conversationsPerAccount = kConversations;
  options.messagesPerConversation = 1;
  devbackend::DemoData demo(options);
  devbackend::Server server;
  server.installDemoRoutes(demo);
  if (!server.listen()) return 1;

  WindowRuntime runtime(AppWindowScope::primary());
  runtime.provide<AppConfig>(AppConfig::forOrigin(server.origin()));
  runtime.provide<AuthTokenSource>(std::make_unique<InMemoryAuthTokenSource>(QStringLiteral("tok-bench")));
  ConversationContactCardStatusService &statuses = runtime.service<ConversationContactCardStatusService>();

  const QString account = QString::number(demo.accounts().first().id);
  QStringList ids;
  for (const auto &c : demo.conversations(demo.accounts().first().id)) ids << c.id;
  const qint64 rssBefore = bench::residentKb();

  // First pass: every row asks twice (a row built, then rebuilt before the reply).
  QElapsedTimer first;
  first.start();
  for (int pass = 0; pass < 2; ++pass)
    for (const QString &id : ids) {
      statuses.watch(account, id);
      statuses.ensureStatus(account, id, {});
    }
  const double askMs = double(first.nsecsElapsed()) / 1e6;
  auto loading = [&] {
    for (const QString &id : ids)
      if (statuses.isLoading(account, id)) return true;
    return false;
  };
  while (loading() && first.elapsed() < 120'000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
  const double loadedMs = double(first.nsecsElapsed()) / 1e6;
  const int requests = cardGets(server);

  // The scroll: rows rebuilt again and again over fresh statuses.
  const double perPassMs = bench::perPassMs(kScrollPasses, [&] {
    for (const QString &id : ids) {
      statuses.watch(account, id);
      statuses.ensureStatus(account, id, {});
    }
  });
  const int requestsAfterScroll = cardGets(server);

  std::printf("conversations                         %d\n", kConversations);
  std::printf("first pass: asking (2 per row)         %.2f ms\n", askMs);
  std::printf("first pass: all statuses loaded        %.0f ms\n", loadedMs);
  std::printf("first pass: card requests              %d (budget %d)\n", requests, kConversations);
  std::printf("scroll: per pass over every row        %.3f ms (%.0f ns per row)\n", perPassMs,
              perPassMs * 1e6 / kConversations);
  std::printf("scroll: new requests over %d passes   %d\n", kScrollPasses, requestsAfterScroll - requests);
  std::printf("memory: resident growth                %lld KiB\n",
              static_cast<long long>(bench::residentKb() - rssBefore));
  server.close();
  return requests == kConversations && requestsAfterScroll == requests ? 0 : 2;
}
