// Fuzz entry for the TikTok activity notices: one input is any byte string, taken as a reply
// of the notice endpoints. Its records (a page's list under the keys the backend uses, or the
// reply itself) are read as notices, the sync reply's snapshot, unread counts and affected
// accounts are read, and the input is also taken as the notice cache file. Every notice read
// goes through the cache form and back. Nothing may crash, hang or read out of bounds.
#include <QByteArray>
#include <QString>
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/json/json.h"
#include "core/models/tiktok_notice.h"

namespace {

constexpr qint64 kNow = 1'765'000'000'000;

void readRecord(const json::value &v) {
  const json::object *record = json::asObject(&v);
  if (!record) return;
  if (const std::optional<TikTokNotice> n = tiktok_notice::fromRecord(*record, kNow)) {
    (void)n->selectionKey();
    (void)n->withRead(!n->isRead);
    (void)tiktok_notice::fromCacheJson(tiktok_notice::toCacheJson(*n));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  try {
    (void)tiktok_notice::decodeCache(bytes);
    const std::optional<json::value> parsed = json::tryParse(bytes);
    if (!parsed) return 0;
    readRecord(*parsed);
    if (const json::object *reply = json::asObject(&*parsed)) {
      (void)tiktok_notice::syncSnapshotOf(*reply, QStringLiteral("1001"));
      (void)tiktok_notice::unreadCountOf(*reply);
      (void)tiktok_notice::unreadCountsOf(*reply);
      (void)tiktok_notice::affectedAccountIdsOf(*reply);
      const json::object *data = json::asObject(json::find(*reply, "data"));
      for (const json::object *holder : {reply, data}) {
        if (!holder) continue;
        for (const char *key : {"items", "notifications", "list", "records"})
          if (const json::array *list = json::asArray(json::find(*holder, key)))
            for (const json::value &item : *list) readRecord(item);
      }
    } else if (const json::array *list = json::asArray(&*parsed)) {
      for (const json::value &item : *list) readRecord(item);
    }
  } catch (const std::exception &) {
    // A reader may refuse an input; it must not crash on it.
  }
  return 0;
}
