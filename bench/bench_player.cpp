// The player window's comment column on its hot paths: a page of 20 backend comments read
// and merged into lists of growing length (the de-duplication keeps it linear in the list),
// and what QML's reads of the rows on screen cost (names, initials, relative times).
//
// Run: bench_player   (prints one line per figure)
#include <QCoreApplication>
#include <cstdio>

#include "bench_measure.h"
#include "core/utils/avatar_utils.h"
#include "features/player/player_rules.h"
#include "features/player/video_comment_list_model.h"
#include "core/utils/local_time_zone.h"

namespace {

// Each i gives a cid of its own, while the 97 viewers repeat. Times step 90 seconds back with each
// i, so comment 40 is 3,600 seconds older than comment 0.
json::object commentObject(int i) {
  return json::object{{"cid", json::str(QStringLiteral("c-%1").arg(i))},
                      {"text", json::str(QStringLiteral("这个颜色还有货吗？ %1").arg(i))},
                      {"create_time", 1'765'000'000 - i * 90},
                      {"user", json::object{{"nickname", json::str(QStringLiteral("viewer%1").arg(i % 97))},
                                            {"unique_id", json::str(QStringLiteral("viewer.%1").arg(i % 97))},
                                            {"avatar", json::str(QStringLiteral("https://p16.example/a/%1.jpg").arg(i % 97))}}},
                      {"digg_count", i % 50},
                      {"reply_comment_total", i % 4},
                      {"user_digged", i % 3 == 0 ? 1 : 0}};
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  const MediaUrlContext ctx{QStringLiteral("http://127.0.0.1:8787"), QStringLiteral("v1"), {}, {}};
  // The same instant as comment 0's create_time, in milliseconds where create_time is in seconds.
  // Being fixed, it gives the comments the same ages in every run.
  const qint64 now = 1'765'000'000'000LL;

  QList<json::object> page;
  // Ids from 1,000,000 up lie beyond the highest listed one, 49,999, so no comment of the page
  // repeats one already in the list.
  for (int i = 0; i < 20; ++i) page << commentObject(1'000'000 + i);
  for (int listed : {0, 1'000, 10'000, 50'000}) {
    QList<json::object> objects;
    for (int i = 0; i < listed; ++i) objects << commentObject(i);
    // Built outside the timed lambda, so the figure holds the merge of the page and not the making
    // of the list.
    const QList<VideoComment> list = player_rules::newComments({}, objects, now, ctx);
    const double ms = bench::perPassMs(listed >= 10'000 ? 20 : 200, [&] {
      const QList<VideoComment> added = player_rules::newComments(list, page, now, ctx);
      Q_UNUSED(added);
    });
    std::printf("page of 20 merged into %d listed comments: %.3f ms\n", listed, ms);
  }

  QList<json::object> many;
  for (int i = 0; i < 10'000; ++i) many << commentObject(i);
  // One pass reads all 10,000 comments, so a pass of 20 ms would print 500,000 per second.
  const double readMs = bench::perPassMs(5, [&] { player_rules::newComments({}, many, now, ctx); });
  std::printf("comments read (fromJson + de-duplication): %.0f per second\n", 10'000 / (readMs / 1000));

  VideoCommentListModel model;
  // A clock that stands still keeps the relative times the same on every pass.
  model.setNow([now] { return now; });
  model.replaceAll(player_rules::newComments({}, many, now, ctx));
  const QList<int> roles{VideoCommentListModel::NameRole, VideoCommentListModel::InitialRole,
                         VideoCommentListModel::TimeRole, VideoCommentListModel::TextRole,
                         VideoCommentListModel::LikeCountRole};
  // One pass makes 20 x 5 = 100 data() calls, straight on the model with no QML engine in between.
  const double rowsMs = bench::perPassMs(200, [&] {
    for (int row = 0; row < 20; ++row)
      for (int role : roles) model.data(model.index(row), role);
  });
  std::printf("20 visible rows, 5 roles each, read by QML: %.3f ms\n", rowsMs);
  return 0;
}
