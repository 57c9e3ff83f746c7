// Fuzz entry for the AI review: one input is any byte string, taken as a page of runs (read as
// the review reads it, then deduplicated, merged, ranked and previewed), as one run (through
// its cache form and back), and as the account summary and the runtime overview. Nothing may
// crash, hang or read out of bounds.
#include <QByteArray>
#include <QString>
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/json/json.h"
#include "core/models/ai_auto_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  try {
    const std::optional<json::value> parsed = json::tryParse(bytes);
    if (!parsed) return 0;
    const QList<AIRunRecord> runs = ai_runs::parseList(&*parsed);
    const QList<AIRunRecord> merged = ai_runs::mergeRecent(ai_runs::dedupe(runs));
    for (const AIRunRecord &r : ai_runs::prioritize(merged, QStringLiteral("0:1:a:b"))) {
      (void)ai_runs::preview(r);
      const json::value cached = r.toJson();
      (void)AIRunRecord::fromJson(&cached);
    }
    if (const std::optional<AIRunRecord> one = AIRunRecord::fromJson(&*parsed)) (void)ai_runs::preview(*one);
    (void)AIAccountSummary::fromJson(&*parsed);
    (void)AIRuntimeOverview::fromJson(&*parsed);
  } catch (const std::exception &) {
    // A reader may refuse an input; it must not crash on it.
  }
  return 0;
}
