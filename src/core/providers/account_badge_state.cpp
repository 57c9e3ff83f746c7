#include "core/providers/account_badge_state.h"

#include "core/utils/account_realtime.h"

#include <cmath>
#include <limits>

namespace account_badges {

qint64 parseInt(const json::value *v) { return account_realtime::readCount(v); }

std::optional<QList<PersistedAccountBadgeState>> decodeStoredState(const QString &text, const QString &scope,
                                                                   qint64 nowMs) {
  if (text.trimmed().isEmpty()) return std::nullopt;
  const auto parsed = json::tryParse(text.toUtf8());
  if (!parsed || !parsed->is_object()) return std::nullopt;
  const json::object &root = parsed->get_object();
  const json::value *owner = json::find(root, "owner_scope");
  const QString ownerScope = owner && owner->is_string() ? json::toQString(owner->get_string()).trimmed()
                                                         : (owner ? json::text(owner) : QString());
  if (ownerScope.isEmpty() || ownerScope != scope) return std::nullopt;
  const json::array *accounts = json::asArray(json::find(root, "accounts"));
  if (!accounts) return std::nullopt;

  QList<PersistedAccountBadgeState> out;
  QHash<QString, int> indexById;
  auto survives = [nowMs](qint64 count, qint64 ageStamp) {
    return count >= 1 && ageStamp >= 1 && nowMs - ageStamp <= kStoredLifetimeMs;
  };
  for (const json::value &item : *accounts) {
    const json::object *o = item.if_object();
    if (!o) continue;
    const PersistedAccountBadgeState e = PersistedAccountBadgeState::fromJson(*o);
    if (e.accountId.isEmpty()) continue;
    const qint64 unreadAge = e.unreadVisibleAtMs >= 1 ? e.unreadVisibleAtMs : e.unreadUpdatedAtMs;
    const qint64 notificationAge =
        e.notificationVisibleAtMs >= 1 ? e.notificationVisibleAtMs : e.notificationUpdatedAtMs;
    const bool unread = survives(e.unreadCount, unreadAge);
    const bool notification = survives(e.notificationCount, notificationAge);
    if (!unread && !notification) continue;
    PersistedAccountBadgeState kept;
    kept.accountId = e.accountId;
    if (unread) {
      kept.unreadCount = e.unreadCount;
      kept.unreadUpdatedAtMs = e.unreadUpdatedAtMs;
      kept.unreadVisibleAtMs = unreadAge;
    }
    if (notification) {
      kept.notificationCount = e.notificationCount;
      kept.notificationUpdatedAtMs = e.notificationUpdatedAtMs;
      kept.notificationVisibleAtMs = notificationAge;
    }
    auto it = indexById.constFind(kept.accountId);
    if (it != indexById.constEnd()) {
      out[*it] = kept;
    } else {
      indexById.insert(kept.accountId, int(out.size()));
      out.append(kept);
    }
  }
  return out;
}

QString encodeStoredState(const QString &scope, qint64 nowMs, const QList<PersistedAccountBadgeState> &entries) {
  json::array list;
  for (const auto &e : entries)
    if (e.unreadCount >= 1 || e.notificationCount >= 1) list.push_back(e.toJson());
  if (list.empty()) return {};
  json::object root;
  root["owner_scope"] = json::str(scope);
  root["saved_at_ms"] = nowMs;
  root["accounts"] = std::move(list);
  return QString::fromUtf8(json::serialize(root));
}

void StoredEntries::put(const PersistedAccountBadgeState &entry) {
  auto it = _entries.find(entry.accountId);
  if (it != _entries.end()) {
    if (*it == entry) return;
    *it = entry;
    _encoded.remove(entry.accountId);
    return;
  }
  _entries.insert(entry.accountId, entry);
  _seqById.insert(entry.accountId, ++_seq);
  _idBySeq.emplace(_seq, entry.accountId);
}

void StoredEntries::remove(const QString &accountId) {
  if (!_entries.remove(accountId)) return;
  _idBySeq.erase(_seqById.take(accountId));
  _encoded.remove(accountId);
}

void StoredEntries::clear() {
  _entries.clear();
  _seqById.clear();
  _idBySeq.clear();
  _encoded.clear();
}

const PersistedAccountBadgeState *StoredEntries::find(const QString &accountId) const {
  auto it = _entries.constFind(accountId);
  return it == _entries.constEnd() ? nullptr : &*it;
}

QList<PersistedAccountBadgeState> StoredEntries::ordered() const {
  QList<PersistedAccountBadgeState> out;
  out.reserve(qsizetype(_idBySeq.size()));
  for (const auto &[seq, id] : _idBySeq) out.append(_entries.value(id));
  return out;
}

QString StoredEntries::text(const QString &scope, qint64 nowMs) const {
  // The same bytes as serialising the whole object: {"owner_scope":…,"saved_at_ms":…,"accounts":[…]}.
  QByteArray out;
  bool any = false;
  for (const auto &[seq, id] : _idBySeq) {
    const PersistedAccountBadgeState &e = *_entries.constFind(id);
    if (e.unreadCount < 1 && e.notificationCount < 1) continue;
    auto enc = _encoded.find(id);
    if (enc == _encoded.end()) enc = _encoded.insert(id, json::serialize(boost::json::value(e.toJson())));
    if (!any) {
      out.reserve(qsizetype(_idBySeq.size()) * (enc->size() + 1) + 96);
      out += "{\"owner_scope\":";
      out += json::serialize(json::str(scope));
      out += ",\"saved_at_ms\":";
      out += QByteArray::number(nowMs);
      out += ",\"accounts\":[";
    } else {
      out += ',';
    }
    any = true;
    out += *enc;
  }
  if (!any) return {};
  out += "]}";
  return QString::fromUtf8(out);
}

}  // namespace account_badges

PersistedAccountBadgeState PersistedAccountBadgeState::fromJson(const json::object &o) {
  using account_badges::parseInt;
  PersistedAccountBadgeState e;
  if (const json::value *id = json::find(o, "account_id"); id && !id->is_null())
    e.accountId = id->is_string() ? json::toQString(id->get_string()).trimmed() : json::text(id);
  e.unreadCount = parseInt(json::find(o, "unread_count"));
  e.unreadUpdatedAtMs = parseInt(json::find(o, "unread_updated_at_ms"));
  e.unreadVisibleAtMs = parseInt(json::find(o, "unread_visible_at_ms"));
  e.notificationCount = parseInt(json::find(o, "notification_count"));
  e.notificationUpdatedAtMs = parseInt(json::find(o, "notification_updated_at_ms"));
  e.notificationVisibleAtMs = parseInt(json::find(o, "notification_visible_at_ms"));
  return e;
}

json::object PersistedAccountBadgeState::toJson() const {
  json::object o;
  o["account_id"] = json::str(accountId);
  o["unread_count"] = unreadCount;
  o["unread_updated_at_ms"] = unreadUpdatedAtMs;
  o["unread_visible_at_ms"] = unreadVisibleAtMs;
  o["notification_count"] = notificationCount;
  o["notification_updated_at_ms"] = notificationUpdatedAtMs;
  o["notification_visible_at_ms"] = notificationVisibleAtMs;
  return o;
}
