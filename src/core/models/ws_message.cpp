#include "core/models/ws_message.h"

#include "core/utils/app_exception.h"

namespace {

std::optional<QString> optionalText(const json::object &o, std::string_view key, const char *field) {
  const json::value *v = json::find(o, key);
  if (!v || v->is_null()) return std::nullopt;
  if (!v->is_string()) throw AppException(QStringLiteral("WSMessage.%1 不是文本").arg(QString::fromLatin1(field)));
  return json::toQString(v->as_string());
}

}  // namespace

WSMessage WSMessage::fromJson(const json::object &object, qint64 nowMs) {
  WSMessage m;
  const std::optional<QString> type = optionalText(object, "type", "type");
  m.type = type ? *type : QStringLiteral("unknown");
  if (const json::value *p = json::find(object, "payload")) m.payload = *p;
  m.timestamp = nowMs;
  if (const json::value *t = json::find(object, "timestamp")) {
    if (t->is_int64()) {
      m.timestamp = t->as_int64();
    } else if (t->is_uint64()) {
      m.timestamp = qint64(t->as_uint64());
    } else if (t->is_string()) {
      bool ok = false;
      const qint64 parsed = json::toQString(t->as_string()).trimmed().toLongLong(&ok);
      if (ok) m.timestamp = parsed;
    }
  }
  m.id = optionalText(object, "id", "id");
  m.version = optionalText(object, "version", "version");
  return m;
}

json::object WSMessage::toJson() const {
  json::object o;
  o["type"] = json::str(type);
  o["payload"] = payload;
  o["timestamp"] = timestamp;
  if (id) o["id"] = json::str(*id);
  if (version) o["version"] = json::str(*version);
  return o;
}

QByteArray WSMessage::toText() const { return json::serialize(toJson()); }

const json::object &WSMessage::payloadObject() const {
  static const json::object empty;
  if (const json::object *o = payload.if_object()) return *o;
  return empty;
}
