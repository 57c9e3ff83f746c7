// Quick-replies panel figures over 2,000 templates (ten times the one page the panel
// loads): reading the list reply, filtering and ordering for a keystroke of the search
// (no query, a common word, a rare word, a category plus a word), the category options,
// and handing a filtered list to the view's model (in place and as a new list).
//
// Run: bench_quick_replies       (prints one line per figure, times in ms, median of runs)
#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>

#include "core/json/json.h"
#include "features/home/quick_replies/quick_reply_models.h"
#include "features/home/quick_replies/quick_reply_rules.h"
#include "core/utils/local_time_zone.h"

namespace {

constexpr int kTemplates = 2000;

// The fields are derived from i by remainders, with nothing random, so each run measures the same
// data. Text and category cycle at different lengths (6 and 8) and their pairing repeats every 24
// templates: template 42 has 42 % 6 = 0 and 42 % 8 = 2, which puts the 您好 text in 物流, the pair the
// "category + word" case looks for.
json::object listReply() {
  static const char *const categories[] = {"通用", "售后", "物流", "Sales", "Returns", "常用", "VIP", "Shipping"};
  static const char *const words[] = {"您好，请问有什么可以帮您？", "Your parcel left the warehouse today.",
                                      "感谢您的耐心等待，我们马上为您处理。", "Please share your order number.",
                                      "退换货请在七天内提交申请。", "We have refunded the amount to your card."};
  boost::json::array list;
  for (int i = 1; i <= kTemplates; ++i) {
    // Every ninth template is inactive, and only five sort_order values exist, so many rows tie on
    // it. The day in updated_at runs from 10 to 27, which keeps it at two digits and the date
    // valid.
    list.push_back(boost::json::object{
        {"id", i},
        {"title", "模板 Template " + std::to_string(i)},
        {"content", std::string(words[i % 6]) + " #" + std::to_string(i * 7919 % 10007)},
        {"category", categories[i % 8]},
        {"language", "auto"},
        {"is_active", i % 9 != 0},
        {"sort_order", i % 5},
        {"usage_count", i * 31 % 97},
        {"updated_at", "2026-03-" + std::to_string(10 + i % 18) + "T08:00:00Z"}});
  }
  boost::json::array names;
  for (const char *c : categories) names.push_back(c);
  return boost::json::object{{"list", std::move(list)}, {"categories", std::move(names)}};
}

// Takes the middle of the sorted times, so a few slow runs don't shift the figure: 21 runs give
// index 10. An odd count has a true middle, and runs must be at least 1, as an empty list has no
// element to return.
double medianMs(int runs, const std::function<void()> &fn) {
  QList<double> times;
  for (int i = 0; i < runs; ++i) {
    QElapsedTimer t;
    t.start();
    fn();
    times << double(t.nsecsElapsed()) / 1e6;
  }
  std::sort(times.begin(), times.end());
  return times.at(times.size() / 2);
}

}  // namespace

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QCoreApplication app(argc, argv);
  namespace qr = quick_replies;
  const json::object body = listReply();
  qr::ListReply reply;
  std::printf("templates: %d\n", kTemplates);
  // The last run's result stays in reply, and the measurements below work on it.
  std::printf("read list reply: %.3f ms\n", medianMs(21, [&] { reply = qr::readList(body); }));
  // Volatile, so the sizes added to it must really be computed and written.
  volatile qsizetype sink = 0;
  struct Case {
    const char *name;
    QString category, query;
  };
  const QList<Case> cases{{"no filter", QStringLiteral("all"), {}},
                          {"common word", QStringLiteral("all"), QStringLiteral("order")},
                          {"rare word", QStringLiteral("all"), QStringLiteral("#9973")},
                          {"Chinese word", QStringLiteral("all"), QStringLiteral("退换货")},
                          {"category + word", QStringLiteral("物流"), QStringLiteral("您好")}};
  for (const Case &c : cases) {
    qsizetype shown = 0;
    const double ms = medianMs(51, [&] {
      const QList<qr::Item> out = qr::filterItems(reply.items, true, c.category, c.query);
      shown = out.size();
      sink = sink + shown;
    });
    std::printf("filter+sort (%s): %.3f ms, %lld shown\n", c.name, ms, qlonglong(shown));
  }
  // A search typed letter by letter: one filter per keystroke.
  const QString typed = QStringLiteral("warehouse");
  // Each timed run filters for all nine prefixes, from "w" to "warehouse", so the figure is for
  // the whole word and not for one keystroke.
  std::printf("search typed (%lld keystrokes): %.3f ms\n", qlonglong(typed.size()), medianMs(21, [&] {
                for (qsizetype n = 1; n <= typed.size(); ++n)
                  sink = sink + qr::filterItems(reply.items, false, QStringLiteral("all"), typed.left(n)).size();
              }));
  QStringList recent{QStringLiteral("VIP"), QStringLiteral("物流")};
  std::printf("category options: %.4f ms\n",
              medianMs(101, [&] { sink = sink + qr::displayCategories(reply.categories, recent).size(); }));

  QuickReplyListModel model;
  const QList<qr::Item> all = qr::filterItems(reply.items, true, QStringLiteral("all"), {});
  const QList<qr::Item> some = qr::filterItems(reply.items, true, QStringLiteral("all"), QStringLiteral("order"));
  // Starting at false, the runs alternate between the filtered list and the full one, so each
  // hands over a list different from the one before.
  bool flip = false;
  std::printf("model handoff, no view attached (new list): %.3f ms\n", medianMs(51, [&] {
                model.setItems(flip ? all : some);
                flip = !flip;
              }));
  // The 51 runs above end on the filtered list. Setting the full one here, untimed, makes each
  // timed call below hand over the rows the model already holds.
  model.setItems(all);
  std::printf("model handoff, no view attached (same rows in place): %.3f ms\n", medianMs(51, [&] { model.setItems(all); }));
  // Template ids start at 1, so these multiples of 3, from 3 to 150, all belong to existing
  // templates.
  QList<qint64> ticked;
  for (int i = 1; i <= 50; ++i) ticked << i * 3;
  // Clearing the marks lets the next run start unmarked again, so the figure covers both calls.
  std::printf("model: 50 ticks marked: %.3f ms\n", medianMs(51, [&] { model.setMarks(ticked, {}); model.setMarks({}, {}); }));
  return sink < 0 ? 1 : 0;
}
