// Fuzz entry for the workstation notices: one input is any byte string, taken as the reply of
// the notice list (read as the store reads it, with the sections, the counts and each
// notice's item), and each element of a list in it as one notice record. Nothing may crash,
// hang or read out of bounds.
#include <QByteArray>
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/json/json.h"
#include "core/models/workstation_notice.h"

namespace {

constexpr qint64 kNow = 1'765'000'000'000;

void readList(const json::array &list) {
  for (const json::value &v : list) {
    const WorkstationNotice n = workstation_notice::normalize(v, kNow);
    (void)workstation_notice::toItem(n);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  try {
    const std::optional<json::value> parsed = json::tryParse(bytes);
    if (!parsed) return 0;
    (void)workstation_notice::normalize(*parsed, kNow);
    if (const json::object *body = json::asObject(&*parsed)) {
      const workstation_notice::ListReply reply = workstation_notice::readListReply(*body, kNow);
      for (const QList<WorkstationNotice> *section : {&reply.supervisor, &reply.system})
        for (const WorkstationNotice &n : *section) (void)workstation_notice::toItem(n);
      for (const char *key : {"notifications", "items", "list", "data"})
        if (const json::array *list = json::asArray(json::find(*body, key))) readList(*list);
    } else if (const json::array *list = json::asArray(&*parsed)) {
      readList(*list);
    }
  } catch (const std::exception &) {
    // A reader may refuse an input; it must not crash on it.
  }
  return 0;
}
