// The AI review's rules on the paths they run: what one realtime run event costs (the
// pending list rebuilt and ranked, the recent list merged and cut, the focus candidates
// ranked), what a load's three replies cost to read and merge, and the merge of much longer
// lists than the backend sends, to show it grows linearly; and two pages of 26.7 MB (the
// same runs over and over) read as the window reads them, each way in a process of its own:
// "whole" parses the reply into a tree and maps every run (as the review did), "bounded"
// reads it with the bounded reader (its first 100 runs) and maps those. The time is what the
// read holds its thread for (the bounded read runs on the decode worker, the mapping of what
// it kept on the window's thread), the memory what the process holds with both pages' results
// (resident and RssAnon, against the same process before the pages were made).
//
// Run: bench_ai_review   (prints one line per figure)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_measure.h"
#include "core/json/bounded_reader.h"
#include "core/json/json.h"
#include "core/models/ai_auto_reply.h"
#include "core/utils/local_time_zone.h"

namespace {

AIRunRecord runOf(qint64 id, int minute, const QString &status, const QString &conversation) {
  AIRunRecord r;
  r.id = id;
  r.tiktokAccountId = 2001;
  r.status = status;
  r.conversationId = conversation;
  r.suggestionText = QStringLiteral("您好，感谢您的咨询！这款产品目前有现货，今天下单最快明天发货。");
  r.latestCustomerMessage = QStringLiteral("这个还有货吗？什么时候能发货？");
  r.participantLabel = QStringLiteral("Layla Mitchell");
  r.knowledgeHitTitles = {QStringLiteral("发货时效"), QStringLiteral("库存说明")};
  r.updatedAt = QDateTime::fromMSecsSinceEpoch(1'765'000'000'000LL + qint64(minute) * 60'000, Qt::UTC);
  return r;
}

QList<AIRunRecord> runs(int n, qint64 firstId, const QString &status) {
  QList<AIRunRecord> out;
  for (int i = 0; i < n; ++i) out << runOf(firstId + i, (i * 37) % n, status, QStringLiteral("c-%1").arg(i % 7));
  return out;
}

json::array wire(const QList<AIRunRecord> &list) {
  json::array a;
  for (const AIRunRecord &r : list) a.push_back(r.toJson());
  return a;
}

// A page of `bytes` or a little more: the envelope of the pending list with copies of 250
// runs, over and over.
QByteArray repeatedPage(qsizetype bytes) {
  QList<QByteArray> runs;
  for (int i = 0; i < 250; ++i) {
    AIRunRecord r = runOf(1 + i, i, QStringLiteral("pending_review"), QStringLiteral("c-%1").arg(i % 7));
    r.suggestionText = r.suggestionText.repeated(6);
    runs << json::serialize(r.toJson());
  }
  QByteArray page = R"({"code":"success","data":[)";
  page.reserve(bytes + 4096);
  for (int i = 0; page.size() < bytes; ++i) {
    if (i) page += ',';
    page += runs.at(i % runs.size());
  }
  page += R"(],"pagination":{"page":1,"page_size":20}})";
  return page;
}

// Reads two pages one way in this process and prints its figures.
int readPages(bool bounded) {
  const QByteArray first = repeatedPage(qsizetype(26.7 * 1024 * 1024));
  QByteArray copy = first;
  copy.detach();  // two pages in memory, as two replies are
  const qint64 rssBefore = bench::residentKb(), anonBefore = bench::statusKb("RssAnon:");
  bench::resetPeakResident();
  QList<QList<AIRunRecord>> held;
  double readMs = 0, mapMs = 0;
  qsizetype runsKept = 0;
  for (const QByteArray *page : std::initializer_list<const QByteArray *>{&first, &copy}) {
    QElapsedTimer t;
    t.start();
    json::value tree;
    if (bounded) {
      json::BoundedLimits limits;
      limits.lists = {QStringLiteral("data")};
      limits.maxElements = 100;
      limits.maxListBytes = 4 * 1024 * 1024;
      limits.maxTextBytes = AIRunRecord::kMaxTextUnits * 4 + 8;
      tree = std::move(json::readBounded(*page, limits)->value);
    } else {
      tree = json::parse(*page);
    }
    readMs = std::max(readMs, double(t.nsecsElapsed()) / 1e6);
    t.restart();
    held << ai_runs::parseList(json::find(tree, "data"));
    runsKept += held.last().size();
    if (!bounded) held.last() = ai_runs::dedupe(held.last());
    mapMs = std::max(mapMs, double(t.nsecsElapsed()) / 1e6);
    // The whole reading kept its tree until the runs were merged (the reply's map was copied
    // twice on the way); here it is gone with this pass.
  }
  const qint64 rss = bench::residentKb() - rssBefore, anon = bench::statusKb("RssAnon:") - anonBefore;
  const qint64 peak = bench::peakResidentKb() - rssBefore;
  std::printf("%s: page %.1f MB, runs mapped %lld, longest read %.0f ms, longest mapping %.0f ms, "
              "peak %lld KB resident, held %lld KB resident, %lld KB RssAnon (beside %lld / %lld KB before the pages)\n",
              bounded ? "bounded" : "whole", double(first.size()) / 1024 / 1024, (long long)runsKept, readMs, mapMs,
              (long long)peak, (long long)rss, (long long)anon, (long long)rssBefore, (long long)anonBefore);
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  if (argc > 1 && (std::strcmp(argv[1], "--pages=whole") == 0 || std::strcmp(argv[1], "--pages=bounded") == 0)) {
    QCoreApplication app(argc, argv);
    return readPages(std::strcmp(argv[1], "--pages=bounded") == 0);
  }
  QCoreApplication app(argc, argv);
  const QString open = QStringLiteral("c-3");
  const QList<AIRunRecord> pending = runs(20, 1, QStringLiteral("pending_review"));
  const QList<AIRunRecord> recent = runs(12, 100, QStringLiteral("sent"));

  // One realtime run event, as the review applies it.
  const AIRunRecord event = runOf(7, 999, QStringLiteral("sent"), open);
  const double eventMs = bench::perPassMs(20'000, [&] {
    QList<AIRunRecord> p = pending;
    p.removeIf([](const AIRunRecord &r) { return r.id == 7; });
    p = ai_runs::prioritize(p, open);
    const QList<AIRunRecord> r = ai_runs::mergeRecent(QList<AIRunRecord>{event} + recent);
    const auto focused = ai_runs::focused(ai_runs::focusCandidates(p, r, open), 7);
    Q_UNUSED(focused);
  });
  std::printf("one run event (20 pending, 12 recent): %.1f us\n", eventMs * 1000);

  // A load: three replies read from their text and merged.
  const QByteArray summary =
      json::serialize(json::object{{"overview", json::object{{"visible_account_count", 12}}},
                                   {"recent_runs", wire(runs(10, 100, QStringLiteral("sent")))}});
  const QByteArray accountPage = json::serialize(json::object{{"data", wire(pending)}});
  const QByteArray conversationPage = json::serialize(json::object{{"data", wire(pending.mid(0, 10))}});
  const double loadMs = bench::perPassMs(2'000, [&] {
    const json::value s = json::parse(summary), a = json::parse(accountPage), c = json::parse(conversationPage);
    const AIRuntimeOverview overview = AIRuntimeOverview::fromJson(&s);
    const QList<AIRunRecord> recentRuns = ai_runs::parseList(json::find(s, "recent_runs"));
    const QList<AIRunRecord> accountRuns = ai_runs::parseList(json::find(a, "data"));
    const QList<AIRunRecord> conversationRuns = ai_runs::parseList(json::find(c, "data"));
    const QList<AIRunRecord> p = ai_runs::prioritize(ai_runs::dedupe(conversationRuns + accountRuns), open);
    const QList<AIRunRecord> r = ai_runs::mergeRecent(recentRuns + accountRuns + conversationRuns);
    Q_UNUSED(overview);
    Q_UNUSED(ai_runs::focusCandidates(p, r, open));
  });
  std::printf("one load (summary with 10 recent, pages of 20 and 10): %.1f us\n", loadMs * 1000);

  // Longer lists than any reply, each id twice: merge time per run should stay flat.
  for (int n : {1'000, 10'000, 100'000}) {
    QList<AIRunRecord> doubled = runs(n, 1, QStringLiteral("sending"));
    doubled += runs(n, 1, QStringLiteral("sent"));
    const int passes = n >= 100'000 ? 3 : 20;
    const double ms = bench::perPassMs(passes, [&] { Q_UNUSED(ai_runs::mergeRecent(doubled)); });
    std::printf("merge %d runs (%d ids): %.2f ms, %.0f ns per run\n", 2 * n, n, ms, ms * 1e6 / (2 * n));
  }

  // Two pages of 26.7 MB, each way in a fresh process (the allocator keeps what one way freed).
  std::fflush(stdout);
  const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
  for (const char *way : {"--pages=whole", "--pages=bounded"}) {
    if (std::system(("'" + self + "' " + way).constData()) != 0) return 1;
  }
  return 0;
}
