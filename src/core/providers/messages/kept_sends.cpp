/*
 * Turns the stored text of kept sends into groups and back, and edits those groups in memory. Both
 * decoders leave out what they cannot read instead of failing, and decode passes its groups
 * through merge, which joins those of one known owner. Storage and the clock are not touched here:
 * the caller supplies text and time, and has to encode and store the groups again for a merge,
 * take or expiry to last.
 */
#include "core/providers/messages/kept_sends.h"

#include <algorithm>

#include "core/json/chat_readers.h"

namespace kept_sends {

namespace {

json::array objectsOf(const json::value *v) {
  json::array out;
  if (const json::array *list = json::asArray(v))
    for (const json::value &element : *list)
      if (element.is_object()) out.push_back(element);
  return out;
}

}  // namespace

QList<Group> decode(const QString &text, qint64 nowMs) {
  QList<Group> groups;
  if (text.trimmed().isEmpty()) return groups;
  const std::optional<json::value> parsed = json::tryParse(text.toUtf8());
  const json::array *list = parsed ? json::asArray(json::find(*parsed, "groups")) : nullptr;
  if (!list) return groups;
  for (const json::value &element : *list) {
    const json::object *o = element.if_object();
    if (!o) continue;
    Group g;
    g.owner = chat_json::trimmedTextOf(json::find(*o, "owner"));
    // A time missing or ahead of the clock reads as now: the group's age starts again.
    const qint64 at = chat_json::parseInt(json::find(*o, "stored_at_ms"), 0);
    // With nowMs at 1000, a stored 400 stays 400, while 1200 and a missing time, which parseInt
    // gives as 0, become 1000.
    g.storedAtMs = at > 0 && at <= nowMs ? at : nowMs;
    g.sends = objectsOf(json::find(*o, "sends"));
    if (!g.sends.empty()) merge(groups, std::move(g));
  }
  return groups;
}

QList<Group> decodeLegacy(const QString &list, const QString &owner, qint64 nowMs) {
  QList<Group> groups;
  if (list.trimmed().isEmpty()) return groups;
  const std::optional<json::value> parsed = json::tryParse(list.toUtf8());
  Group g;
  g.owner = owner.trimmed();
  g.storedAtMs = nowMs;
  g.sends = parsed ? objectsOf(&*parsed) : json::array();
  if (!g.sends.empty()) groups.append(std::move(g));
  return groups;
}

QString encode(const QList<Group> &groups) {
  json::array list;
  for (const Group &g : groups)
    list.push_back(json::object{{"owner", json::str(g.owner)}, {"stored_at_ms", g.storedAtMs}, {"sends", g.sends}});
  return QString::fromUtf8(json::serialize(json::object{{"groups", std::move(list)}}));
}

void merge(QList<Group> &groups, Group group) {
  if (group.sends.empty()) return;
  if (!group.owner.isEmpty())
    for (Group &held : groups)
      if (held.owner == group.owner) {
        // held.sends grows during this loop, so repeats within the incoming group are caught too:
        // a, b held and b, c, c coming in gives a, b, c. A send without an id cannot be compared
        // and is always added.
        for (json::value &send : group.sends) {
          const QString id = chat_json::trimmedTextOf(json::find(send, "id"));
          bool present = false;
          for (const json::value &kept : held.sends)
            present = present || (!id.isEmpty() && chat_json::trimmedTextOf(json::find(kept, "id")) == id);
          if (!present) held.sends.push_back(std::move(send));
        }
        held.storedAtMs = std::min(held.storedAtMs, group.storedAtMs);
        return;
      }
  groups.append(std::move(group));
}

// The sends are moved out and their group erased, so a second call for the same owner finds
// nothing. An empty owner is turned away first, or it would match the groups whose operator is
// unknown.
json::array take(QList<Group> &groups, const QString &owner) {
  json::array out;
  if (owner.isEmpty()) return out;
  for (auto it = groups.begin(); it != groups.end();) {
    if (it->owner == owner) {
      for (json::value &send : it->sends) out.push_back(std::move(send));
      it = groups.erase(it);
    } else {
      ++it;
    }
  }
  return out;
}

int dropExpiredUnowned(QList<Group> &groups, qint64 nowMs) {
  int dropped = 0;
  for (auto it = groups.begin(); it != groups.end();) {
    // The comparison is strict, so a group exactly kUnownedKeepMs old stays. Groups with a known
    // owner are not dropped at any age.
    if (it->owner.isEmpty() && nowMs - it->storedAtMs > kUnownedKeepMs) {
      dropped += int(it->sends.size());
      it = groups.erase(it);
    } else {
      ++it;
    }
  }
  return dropped;
}

int unownedCount(const QList<Group> &groups) {
  int n = 0;
  for (const Group &g : groups)
    if (g.owner.isEmpty()) n += int(g.sends.size());
  return n;
}

}  // namespace kept_sends
