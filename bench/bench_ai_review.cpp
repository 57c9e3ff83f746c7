// The AI review's rules on the paths they run: what one realtime run event costs (the
// pending list rebuilt and ranked, the recent list merged and cut, the focus candidates
// ranked), what a load's three replies cost to read and merge, and the merge of much longer
// lists than the backend sends, to show it grows linearly.
//
// Run: bench_ai_review   (prints one line per figure)
#include <QCoreApplication>
#include <cstdio>

#include "bench_measure.h"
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

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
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
  return 0;
}
