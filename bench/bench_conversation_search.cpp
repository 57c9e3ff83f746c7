// Add-conversation search figures: 50 pages of 20 users each (the wire reply parsed, read
// into candidates, merged by uid with the rows already shown) and the result model taking
// each page as inserted rows, plus the rebuild of a 1,000-row list from scratch for
// comparison. Every third page repeats five users of the page before it.
//
// Run: bench_conversation_search   (prints one line per figure, times in ms)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "core/json/json.h"
#include "core/models/cs_conversation_search_candidate.h"
#include "core/services/api_service.h"
#include "features/home/tiktok_workspace/search/conversation_search_candidate_model.h"
#include "features/home/tiktok_workspace/search/conversation_search_rules.h"
#include "core/utils/local_time_zone.h"

namespace {

constexpr int kPages = 50;
constexpr int kPageSize = 20;

QByteArray pageReply(int pageIndex) {
  boost::json::array list;
  const int first = pageIndex * kPageSize - (pageIndex % 3 == 2 ? 5 : 0);
  for (int i = 0; i < kPageSize; ++i) {
    const int n = first + i;
    const std::string uid = "7" + std::to_string(100000 + n);
    list.push_back(boost::json::object{
        {"uid", uid},
        {"sec_uid", "MS4wLjABAAAA" + uid},
        {"unique_id", "user_" + std::to_string(n)},
        {"nickname", "用户 " + std::to_string(n)},
        {"avatar", "https://p16.tiktokcdn.example/avatar/" + uid + ".jpeg"},
        {"follower_count", n * 37},
        {"following_count", n % 500},
        {"aweme_count", n % 90},
        {"total_favorited", n * 1234},
        {"signature", "Shop updates, new arrivals every week · 每周上新"},
        {"region", n % 2 ? "US" : "GB"},
        {"verification_type", n % 7 == 0 ? 1 : 0},
        {"follower_relation", boost::json::object{{"synced", true}, {"relation_type", n % 4 ? "" : "follower"},
                                                  {"is_follower", n % 4 == 0}, {"source_type", "search"}}}});
  }
  boost::json::object body{{"code", "success"},
                           {"data", boost::json::object{{"list", std::move(list)},
                                                        {"has_more", pageIndex + 1 < kPages},
                                                        {"next_offset", (pageIndex + 1) * kPageSize}}}};
  const std::string text = boost::json::serialize(body);
  return QByteArray(text.data(), qsizetype(text.size()));
}

double medianMs(int runs, const std::function<void()> &fn) {
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    fn();
    times.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  QList<QByteArray> replies;
  for (int p = 0; p < kPages; ++p) replies << pageReply(p);

  int shown = 0;
  int signalsSeen = 0;
  // Parse → read → merge → model, page after page, as the panel does while scrolling.
  const double all = medianMs(15, [&] {
    ConversationSearchCandidateModel model;
    QObject::connect(&model, &QAbstractItemModel::rowsInserted, &model, [&] { ++signalsSeen; });
    QList<CSConversationSearchCandidate> rows;
    for (const QByteArray &bytes : replies) {
      const auto page = ApiService::readSearchReply(json::parse(bytes));
      QList<CSConversationSearchCandidate> incoming;
      incoming.reserve(page.candidates.size());
      for (const json::object &item : page.candidates) incoming.append(CSConversationSearchCandidate::fromJson(item));
      rows = conversation_search::mergeCandidatesByUid(rows, incoming);
      model.setCandidates(rows);
    }
    shown = model.count();
  });

  // Merging alone (already read candidates), the last page onto 980 shown rows.
  QList<QList<CSConversationSearchCandidate>> pages;
  for (const QByteArray &bytes : replies) {
    QList<CSConversationSearchCandidate> list;
    for (const json::object &item : ApiService::readSearchReply(json::parse(bytes)).candidates)
      list.append(CSConversationSearchCandidate::fromJson(item));
    pages << list;
  }
  QList<CSConversationSearchCandidate> before;
  for (int p = 0; p + 1 < kPages; ++p) before = conversation_search::mergeCandidatesByUid(before, pages[p]);
  const double lastMerge = medianMs(51, [&] { (void)conversation_search::mergeCandidatesByUid(before, pages.last()); });

  // Model: the last page as inserted rows vs. the same rows as a reset.
  const QList<CSConversationSearchCandidate> after = conversation_search::mergeCandidatesByUid(before, pages.last());
  std::vector<double> inserts;
  for (int i = 0; i < 51; ++i) {
    ConversationSearchCandidateModel model;
    model.setCandidates(before);
    QElapsedTimer t;
    t.start();
    model.setCandidates(after);
    inserts.push_back(double(t.nsecsElapsed()) / 1e6);
  }
  std::sort(inserts.begin(), inserts.end());
  const double insertLast = inserts[inserts.size() / 2];
  const double fullReset = medianMs(51, [&] {
    ConversationSearchCandidateModel model;
    model.setCandidates({after.first()});
    model.setCandidates(after);  // a different list: reset
  });
  // Reading every role of every row once (what a full list of delegates asks for).
  ConversationSearchCandidateModel model;
  model.setCandidates(after);
  const QList<int> roles = model.roleNames().keys();
  const double readAll = medianMs(15, [&] {
    for (int r = 0; r < model.count(); ++r)
      for (int role : roles) (void)model.data(model.index(r), role);
  });

  std::printf("search: %d pages x %d, %d shown (%d insert signals per pass)\n", kPages, kPageSize, shown,
              signalsSeen / 15);
  std::printf("parse+read+merge+model, all pages: %.2f ms (%.3f ms per page)\n", all, all / kPages);
  std::printf("merge last page onto %lld rows: %.3f ms\n", qlonglong(before.size()), lastMerge);
  std::printf("model: insert last page after %lld rows: %.3f ms; 1 row then all (reset, incl. both sets): %.3f ms\n",
              qlonglong(before.size()), insertLast, fullReset);
  std::printf("model: every role of %d rows: %.2f ms\n", model.count(), readAll);
  return 0;
}
