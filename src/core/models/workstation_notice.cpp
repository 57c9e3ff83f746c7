#include "core/models/workstation_notice.h"

#include "core/json/chat_readers.h"
#include "core/utils/stable_hash.h"

namespace workstation_notice {

namespace cj = chat_json;

QString resolveCategory(const QString &type, const QString &source) {
  const QString s = source.trimmed().toLower();
  if (s == QLatin1String("cs_supervisor") || s == QLatin1String("owner_management")) return QStringLiteral("supervisor");
  const QString t = type.toLower();
  if (t.contains(QLatin1String("supervisor")) || t.contains(QLatin1String("broadcast")))
    return QStringLiteral("supervisor");
  return QStringLiteral("system");
}

bool isSupervisorCategory(const QString &category) {
  return category == QLatin1String("supervisor") || category == QLatin1String("broadcast");
}

bool readFlag(const json::value *v) {
  if (!v) return false;
  if (v->is_bool()) return v->as_bool();
  if (v->is_int64()) return v->as_int64() == 1;
  if (v->is_uint64()) return v->as_uint64() == 1;
  if (v->is_double()) return v->as_double() == 1.0;
  if (v->is_string()) {
    const QString text = cj::textOf(v);
    return text == QLatin1String("1") || text.toLower() == QLatin1String("read");
  }
  return false;
}

namespace {

QString hashId(const char *prefix, const WorkstationNotice &n) {
  stable_hash::Fnv1a64 h;
  h.text(n.category).text(n.title).text(n.content).number(quint64(n.timeMs)).text(n.accountName.value_or(QString()));
  h.text(n.accountId.value_or(QString())).text(n.source).text(n.groupKey);
  return QString::fromLatin1(prefix) + QString::number(h.value(), 16);
}

std::optional<QString> nonEmpty(const QString &text) {
  if (text.isEmpty()) return std::nullopt;
  return text;
}

}  // namespace

WorkstationNotice normalize(const json::value &value, qint64 nowMs) {
  WorkstationNotice n;
  const json::object *map = value.if_object();
  if (!map) {
    n.title = QCoreApplication::translate("WorkstationNotice", "系统消息");
    n.content = cj::textOf(&value);
    n.timeMs = nowMs;
    n.category = QStringLiteral("system");
    n.groupKey = QStringLiteral("system");
    n.accountName = QCoreApplication::translate("WorkstationNotice", "系统");
    n.id = hashId("unknown-", n);
    return n;
  }
  const json::object &o = *map;
  n.id = cj::textOf(cj::firstPresent(o, {"id", "message_id", "msg_id"})).trimmed();
  const QString type = cj::textOf(cj::firstPresent(o, {"type", "category", "message_type"})).toLower();
  const json::value *source = cj::find(o, "source");
  if (!cj::isPresent(source))
    if (const json::object *meta = json::asObject(cj::find(o, "metadata"))) source = cj::find(*meta, "source");
  n.source = cj::textOf(source).toLower();
  n.category = resolveCategory(type, n.source);
  n.read = readFlag(cj::firstPresent(o, {"read", "is_read", "isRead", "status"}));
  const json::value *title = cj::firstPresent(o, {"title", "subject", "typeName"});
  n.title = title ? cj::textOf(title) : QCoreApplication::translate("WorkstationNotice", "系统消息");
  n.content = cj::textOf(cj::firstPresent(o, {"content", "message", "body"}));
  const json::value *sender = cj::firstPresent(o, {"account_name", "accountName", "sender", "sender_name"});
  if (!sender)
    if (const json::object *meta = json::asObject(cj::find(o, "metadata"))) sender = cj::firstPresent(*meta, {"sender_name"});
  n.accountName = nonEmpty(sender ? cj::textOf(sender) : (n.isSupervisor() ? QCoreApplication::translate("WorkstationNotice", "管理员") : QCoreApplication::translate("WorkstationNotice", "系统")));
  n.accountId = nonEmpty(cj::textOf(cj::firstPresent(o, {"account_id", "accountId"})).trimmed());
  const json::value *group = cj::firstPresent(o, {"conversation_id", "conversationId", "group_key", "groupKey"});
  n.groupKey = group ? cj::textOf(group) : n.category;
  n.timeMs = cj::normalizeTime(cj::firstPresent(o, {"time", "created_at", "createdAt", "timestamp"}), nowMs);
  if (const json::value *priority = cj::firstPresent(o, {"priority"})) n.priority = cj::textOf(priority);
  if (n.id.isEmpty()) n.id = hashId("auto-", n);
  return n;
}

WorkstationNotificationItem toItem(const WorkstationNotice &notice) {
  WorkstationNotificationItem item;
  item.id = notice.id;
  item.section = notice.section();
  const bool supervisor = item.section == NotificationCenterSectionType::supervisor;
  item.title = notice.title.trimmed();
  if (item.title.isEmpty()) item.title = supervisor ? QCoreApplication::translate("WorkstationNotice", "主管消息") : QCoreApplication::translate("WorkstationNotice", "系统消息");
  item.content = notice.content;
  item.senderName = notice.accountName.value_or(QString()).trimmed();
  if (item.senderName.isEmpty()) item.senderName = supervisor ? QCoreApplication::translate("WorkstationNotice", "管理员") : QCoreApplication::translate("WorkstationNotice", "系统");
  item.source = notice.source;
  item.priority = notice.priority.value_or(QString());
  item.timeMs = notice.timeMs;
  item.isRead = notice.read;
  return item;
}

namespace {
std::optional<qint64> readCount(const json::object &o, std::string_view a, std::string_view b) {
  const qint64 n = cj::parseInt(cj::firstPresent(o, {a, b}), 0);
  if (n < 0) return std::nullopt;
  return n;
}
}  // namespace

ListReply readListReply(const json::object &body, qint64 nowMs) {
  // The list stands at the top of the reply; a reply in the common envelope carries the same
  // keys inside its `data` map.
  const json::object *from = &body;
  const json::value *list = cj::firstPresent(body, {"notifications", "list", "data"});
  if (list && !list->is_array())
    if (const json::object *data = json::asObject(cj::find(body, "data"))) {
      from = data;
      list = cj::firstPresent(*data, {"notifications", "list", "data"});
    }
  ListReply out;
  if (list && list->is_array()) {
    for (const json::value &v : list->get_array()) {
      WorkstationNotice n = normalize(v, nowMs);
      (n.isSupervisor() ? out.supervisor : out.system).append(std::move(n));
    }
  }
  out.unreadTotal = readCount(*from, "unread_count", "unreadCount");
  out.unreadSystem = readCount(*from, "system_unread_count", "systemUnreadCount");
  out.unreadSupervisor = readCount(*from, "supervisor_unread_count", "supervisorUnreadCount");
  return out;
}

}  // namespace workstation_notice
