/*
 * Turns loosely typed JSON event payloads into plain values: ids, counts, flags, a binding delta
 * and a notification key. The readers hold no state beyond one constant list of types, so they can
 * be called in any order. Text goes through scalarText, which makes numbers and strings
 * comparable, and whole numbers go through readCount. Bad or missing input yields an empty text,
 * 0, false or a delta of kind None rather than an error.
 */
#include "core/utils/account_realtime.h"

#include <QSet>
#include <cmath>
#include <limits>

#include "core/utils/dm_notice_text.h"

namespace account_realtime {

namespace {

// Text of a scalar, untrimmed; containers and null give "".
QString scalarText(const json::value *v) {
  // Accepts the null pointer of an absent key, so callers can pass a lookup result straight in.
  if (!v) return {};
  switch (v->kind()) {
    case boost::json::kind::string:
      return json::toQString(v->get_string());
    case boost::json::kind::int64:
      return QString::number(v->get_int64());
    case boost::json::kind::uint64:
      return QString::number(v->get_uint64());
    case boost::json::kind::double_: {
      const double d = v->get_double();
      // A whole double prints as an integer, so 12.0 gives "12" and matches the same id sent as an
      // integer or text. The 9.0e15 bound stays below 2^53, where doubles still hold every integer
      // exactly.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9.0e15) return QString::number(qint64(d));
      return QString::number(d, 'g', 17);
    }
    case boost::json::kind::bool_:
      return v->get_bool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return {};
  }
}

// Appends the ids of one value or of a list. `seen` is shared between calls, so an id repeated
// under another key keeps its first position. Containers nested in a list have no scalar text and
// are skipped.
void collectIds(const json::value *v, QStringList &out, QSet<QString> &seen) {
  if (!v || v->is_null()) return;
  auto add = [&](const json::value &item) {
    const QString id = scalarText(&item).trimmed();
    if (id.isEmpty() || seen.contains(id)) return;
    seen.insert(id);
    out.append(id);
  };
  if (const json::array *list = v->if_array()) {
    for (const json::value &item : *list) add(item);
  } else {
    add(*v);
  }
}

bool looksLikeDirectMessageAt(const json::value &v, int depth) {
  // Bounds the recursion on deeply nested payloads; the root is depth 0, so levels 0 to 64 are
  // examined.
  if (depth > 64) return false;
  if (const json::object *o = v.if_object()) {
    const json::value *awe = json::find(*o, "aweType");
    const json::value *text = json::find(*o, "text");
    // readCount also gives 0 for an absent aweType, so a non-blank text alone is enough to match
    // here.
    if (readCount(awe) == 0 && text && !scalarText(text).trimmed().isEmpty()) return true;
    for (const auto &kv : *o)
      if (looksLikeDirectMessageAt(kv.value(), depth + 1)) return true;
    return false;
  }
  if (const json::array *a = v.if_array()) {
    for (const json::value &item : *a)
      if (looksLikeDirectMessageAt(item, depth + 1)) return true;
    return false;
  }
  if (v.is_string()) return dm_notice_text::textHoldsDirectDMFragment(json::toQString(v.get_string()));
  return false;
}

// The order of `keys` is the priority; a blank value counts as absent and the next key is tried.
QString firstNonEmpty(const json::object &o, std::initializer_list<std::string_view> keys) {
  for (auto key : keys) {
    const QString t = scalarText(json::find(o, key)).trimmed();
    if (!t.isEmpty()) return t;
  }
  return {};
}

}  // namespace

const QStringList &handledEventTypes() {
  static const QStringList types = {
      QStringLiteral("cs_account_created"),
      QStringLiteral("cs_account_updated"),
      QStringLiteral("cs_account_deleted"),
      QStringLiteral("cs_account_bind"),
      QStringLiteral("cs_account_unbind"),
      QStringLiteral("cs_account_bindings_changed"),
      QStringLiteral("cs_account_unread_updated"),
      QStringLiteral("tiktok_dm_notification_received"),
      QStringLiteral("cs_account_sync_complete"),
      QStringLiteral("account_list_update"),
      QStringLiteral("account_added"),
      QStringLiteral("account_updated"),
      QStringLiteral("account_deleted"),
      QStringLiteral("account_batch_deleted"),
      QStringLiteral("account_login_success"),
      QStringLiteral("account_banned"),
      QStringLiteral("account_recover_success"),
      QStringLiteral("account_status_changed"),
      QStringLiteral("account_status_change"),
      QStringLiteral("connection_state_changed"),
  };
  return types;
}

// Works by exclusion: a type added to handledEventTypes becomes a refresh event unless it is also
// ruled out here.
bool isRefreshEvent(const QString &type) {
  return handledEventTypes().contains(type) && type != QLatin1String("cs_account_unread_updated") &&
         type != QLatin1String("tiktok_dm_notification_received") && type != QLatin1String("connection_state_changed");
}

BindingDelta readBindingDelta(const QString &eventType, const json::object &payload) {
  BindingDelta delta;
  const QString sourceEvent = scalarText(json::find(payload, "source_event")).trimmed();
  // A wrapping event may name the event that caused it; that name then decides between bind and
  // unbind.
  const QString source = sourceEvent.isEmpty() ? eventType : sourceEvent;
  const json::object *inner = json::asObject(json::find(payload, "payload"));
  const json::object &body = (inner && !inner->empty()) ? *inner : payload;
  QString action = scalarText(json::find(body, "action")).trimmed();
  // Only the action falls back to the outer object; the ids are read from the chosen body alone.
  if (action.isEmpty()) action = scalarText(json::find(payload, "action")).trimmed();
  action = action.toLower();

  QStringList ids;
  QSet<QString> seen;
  collectIds(json::find(body, "tiktok_account_id"), ids, seen);
  collectIds(json::find(body, "tiktok_account_ids"), ids, seen);
  collectIds(json::find(body, "account_id"), ids, seen);
  collectIds(json::find(body, "account_ids"), ids, seen);
  if (ids.isEmpty()) return delta;

  // A missing action is accepted, but a contradicting one is not: cs_account_bind with action
  // "unbind" leaves the kind None and the ids empty.
  if (source == QLatin1String("cs_account_unbind") &&
      (action.isEmpty() || action == QLatin1String("unbind") || action == QLatin1String("batch_unbind"))) {
    delta.kind = BindingDelta::Unbind;
  } else if (source == QLatin1String("cs_account_bind") && (action.isEmpty() || action == QLatin1String("bind"))) {
    delta.kind = BindingDelta::Bind;
  } else {
    return delta;
  }
  delta.accountIds = ids;
  return delta;
}

qint64 readCount(const json::value *v) {
  if (!v || v->is_null()) return 0;
  if (v->is_int64()) return v->get_int64();
  if (v->is_uint64()) {
    const auto u = v->get_uint64();
    // Counts beyond the signed range become 0 instead of wrapping to a negative number.
    return u > quint64(std::numeric_limits<qint64>::max()) ? 0 : qint64(u);
  }
  if (v->is_double()) {
    const double d = v->get_double();
    // The bound lies just under 2^63 (about 9.22e18), because converting a double outside the
    // qint64 range is undefined.
    return (std::isfinite(d) && std::fabs(d) < 9.2e18) ? qint64(d) : 0;
  }
  if (v->is_string()) {
    bool ok = false;
    // The whole text must be an integer: " 12 " gives 12, while "12.5" gives 0.
    const qint64 n = json::toQString(v->get_string()).trimmed().toLongLong(&ok);
    return ok ? n : 0;
  }
  return 0;
}

bool isTruthy(const json::value *v) {
  if (!v || v->is_null()) return false;
  if (v->is_bool()) return v->get_bool();
  // Numbers are compared by their text, so 1 and 1.0 are true and 2 is false.
  const QString t = scalarText(v).trimmed().toLower();
  return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes");
}

bool looksLikeDirectMessage(const json::value &payload) { return looksLikeDirectMessageAt(payload, 0); }

QString notificationEventKey(const QString &accountId, const json::object &payload) {
  QStringList parts;
  // Each group contributes its first non-blank value, and empty groups leave no gap. Account 7
  // with event_id 55 and content "hi" gives "7|55|hi". Reordering groups or keys changes the
  // resulting keys.
  for (const QString &value : {firstNonEmpty(payload, {"interaction_id", "event_id", "notification_id"}),
                               firstNonEmpty(payload, {"target_id", "actor_user_id", "conversation_id"}),
                               firstNonEmpty(payload, {"action_type", "notification_type"}),
                               firstNonEmpty(payload, {"content", "created_at"})}) {
    if (!value.isEmpty()) parts << value;
  }
  if (parts.isEmpty()) return {};
  return accountId + QLatin1Char('|') + parts.join(QLatin1Char('|'));
}

bool isConnectedState(const json::value *newState) {
  if (!newState || !newState->is_string()) return false;
  const QString t = json::toQString(newState->get_string()).trimmed().toLower();
  // The dot in the suffix matters: "state.connected" passes, while "disconnected" does not.
  return t == QLatin1String("connected") || t.endsWith(QLatin1String(".connected"));
}

}  // namespace account_realtime
