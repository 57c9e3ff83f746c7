// Fuzz entry for the statistics and dashboard replies: one input is any byte string, taken as
// the statistics overview (at the top or under `data`) and as the account rows the dashboard
// shows (a list at the top, or under `accounts`, `items` or `data`). Nothing may crash, hang
// or read out of bounds.
#include <QByteArray>
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/json/json.h"
#include "core/models/account.h"
#include "core/models/cs_statistics.h"

namespace {

void readAccounts(const json::array &rows) {
  for (const json::value &row : rows)
    if (const json::object *o = json::asObject(&row)) (void)Account::fromJson(*o);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  try {
    const std::optional<json::value> parsed = json::tryParse(bytes);
    if (!parsed) return 0;
    if (const json::array *rows = json::asArray(&*parsed)) readAccounts(*rows);
    if (const json::object *reply = json::asObject(&*parsed)) {
      (void)CSStatisticsOverview::fromJson(*reply);
      if (const json::object *inner = json::asObject(json::find(*reply, "data")))
        (void)CSStatisticsOverview::fromJson(*inner);
      for (const char *key : {"accounts", "items", "data", "list"})
        if (const json::array *rows = json::asArray(json::find(*reply, key))) readAccounts(*rows);
    }
  } catch (const std::exception &) {
    // A reader may refuse an input; it must not crash on it.
  }
  return 0;
}
