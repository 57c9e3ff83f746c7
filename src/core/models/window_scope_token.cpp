/*
 * Packs a window's scope into one launch argument and restores it when the window starts.
 * encodeArgumentToken writes the scope as JSON, encodes that as URL-safe Base64 and puts the
 * prefix in front; extractArgumentToken finds such an argument and strips the prefix, and decode
 * checks and reads the rest. A token that cannot be used yields the primary scope with ok false.
 * The two launch functions then set rejected if there are signs that the window was opened by a
 * host, and otherwise treat it as an ordinary primary start.
 */
#include "core/models/window_scope_token.h"

#include <algorithm>
#include <cmath>

#include "core/json/json.h"

namespace {

const QString kPrefix = QString::fromLatin1(WindowScopeToken::kTokenPrefix);

// The text of a token field: strings as they are, other scalars in their text form,
// absent or null as empty.
QString fieldText(const json::value *v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return json::toQString(v->as_string());
  // A container becomes its JSON text, so as a role it matches no known name.
  if (v->is_object() || v->is_array()) return QString::fromUtf8(json::serialize(*v));
  return json::text(v);
}

// An integer as it is, another number truncated, a text of decimal digits (trimmed).
std::optional<qint64> optionalInt(const json::value *v) {
  if (!v) return std::nullopt;
  if (v->is_int64()) return v->as_int64();
  if (v->is_uint64()) return qint64(v->as_uint64());
  if (v->is_double()) {
    const double d = v->as_double();
    if (!std::isfinite(d)) return std::nullopt;
    return qint64(std::trunc(d));
  }
  if (v->is_string()) {
    bool ok = false;
    const qint64 n = json::toQString(v->as_string()).trimmed().toLongLong(&ok, 10);
    if (ok) return n;
  }
  // Null, booleans, containers and unparsable texts end here, and decode then uses index 1.
  return std::nullopt;
}

// The token's scope with `ok` false when the token is not a usable scope.
WindowScopeToken decode(const QString &tokenText, const QString &windowId, bool &ok) {
  // Cleared first so that each early return reports failure; only the two complete scopes below
  // set it.
  ok = false;
  const WindowScopeToken primary = WindowScopeToken::primary(windowId);
  // Without the abort flag Qt skips characters outside the alphabet, and a damaged token could
  // decode to other bytes.
  const auto bytes = QByteArray::fromBase64Encoding(
      tokenText.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
  if (!bytes || tokenText.isEmpty()) return primary;
  // Bytes that are not UTF-8 are refused (the JSON parser would otherwise take them as is).
  const QString utf8 = QString::fromUtf8(*bytes);
  // fromUtf8 replaces a bad byte with U+FFFD, so encoding again gives different bytes: FF comes
  // back as EF BF BD.
  if (utf8.toUtf8() != *bytes) return primary;
  const std::optional<json::value> parsed = json::tryParse(*bytes);
  if (!parsed || !parsed->is_object()) return primary;
  const json::object &o = parsed->as_object();
  const QString role = fieldText(json::find(o, "role")).trimmed().toLower();
  const QString ns = fieldText(json::find(o, "storage_namespace")).trimmed();
  const qint64 index = optionalInt(json::find(o, "workspace_index")).value_or(1);
  const QString source = fieldText(json::find(o, "bootstrap_source_window_id")).trimmed();
  std::optional<QVariantMap> payload;
  if (const json::value *p = json::find(o, "player"); p && p->is_object()) payload = json::toVariant(*p).toMap();

  WindowScopeToken scope;
  // The id comes from the caller; the "window_id" written by toJson is not read back.
  scope.windowId = windowId;
  scope.sourceWindowId = source;
  // Player scopes get a fixed namespace and index 0 whatever the token says. This must come before
  // the check below, which refuses an index under 1. The payload stays empty when "player" is no
  // object.
  if (role == QLatin1String("player")) {
    scope.role = WindowRole::player;
    scope.storageNamespace = QStringLiteral("player");
    scope.index = 0;
    scope.player = payload;
    ok = true;
    return scope;
  }
  // A missing index has already become 1 and passes; an explicit 0 or an empty namespace is
  // refused.
  if (ns.isEmpty() || index < 1) return primary;
  // An unknown role is still accepted, as primary.
  scope.role = role == QLatin1String("child") ? WindowRole::child : WindowRole::primary;
  scope.storageNamespace = ns;
  // The upper bound keeps the value within int before the narrowing: 5000000 becomes 1000000.
  scope.index = int(std::clamp<qint64>(index, 1, 1'000'000));
  ok = true;
  return scope;
}

}  // namespace

QByteArray WindowScopeToken::toJson() const {
  json::object o;
  o["window_id"] = json::str(windowId);
  o["role"] = json::str(roleName(role));
  o["storage_namespace"] = json::str(storageNamespace);
  o["workspace_index"] = index;
  // Null and an empty text mean the same to decode, which reads null back as empty.
  if (sourceWindowId.isEmpty())
    o["bootstrap_source_window_id"] = nullptr;
  else
    o["bootstrap_source_window_id"] = json::str(sourceWindowId);
  if (player) o["player"] = json::fromVariant(*player);
  return json::serialize(o);
}

QString WindowScopeToken::encodeArgumentToken() const {
  // The trailing "=" padding is kept, and decode accepts it.
  return kPrefix + QString::fromLatin1(toJson().toBase64(QByteArray::Base64UrlEncoding));
}

std::optional<QString> WindowScopeToken::extractArgumentToken(const QStringList &launchArguments,
                                                            const QString &controllerArguments) {
  QStringList candidates;
  // The controller's text goes first, so its token wins over one in the launch arguments.
  if (const QString c = controllerArguments.trimmed(); !c.isEmpty()) candidates << c;
  for (const QString &arg : launchArguments)
    if (const QString a = arg.trimmed(); !a.isEmpty()) candidates << a;
  // The prefix must open the argument. A bare prefix returns an empty text, not nullopt, and
  // decode then refuses it.
  for (const QString &c : candidates)
    if (c.startsWith(kPrefix)) return c.mid(kPrefix.size()).trimmed();
  return std::nullopt;
}

// Expects the engine marker as the first argument and the window id as the second; anything else,
// or a blank id, gives nullopt.
std::optional<QString> WindowScopeToken::windowIdFromEngineArguments(const QStringList &launchArguments) {
  if (launchArguments.size() < 2) return std::nullopt;
  if (launchArguments.at(0).trimmed() != QLatin1String(kEngineArgument)) return std::nullopt;
  const QString id = launchArguments.at(1).trimmed();
  if (id.isEmpty()) return std::nullopt;
  return id;
}

WindowScopeToken WindowScopeToken::fromLaunchArguments(const QStringList &launchArguments, const QString &windowId,
                                                   const QString &controllerArguments) {
  const bool openedByHost = !controllerArguments.trimmed().isEmpty();
  const std::optional<QString> token = extractArgumentToken(launchArguments, controllerArguments);
  bool ok = false;
  WindowScopeToken scope = token ? decode(*token, windowId, ok) : primary(windowId);
  // ok is also false when no token was found. Hence blank controller arguments and no token give a
  // plain primary scope, while controller text without a usable token gives a rejected one.
  if (!ok && openedByHost) scope.rejected = true;
  return scope;
}

WindowScopeToken WindowScopeToken::fallbackFromLaunchArguments(const QStringList &launchArguments) {
  const std::optional<QString> id = windowIdFromEngineArguments(launchArguments);
  const std::optional<QString> token = extractArgumentToken(launchArguments);
  bool ok = false;
  WindowScopeToken scope = token ? decode(*token, id.value_or(QStringLiteral("primary")), ok)
                               : primary(id.value_or(QStringLiteral("primary")));
  // Here the engine's window id is the sign of a hosted window. With an id but no usable token the
  // scope is rejected; with neither, it is an ordinary primary scope under the id "primary".
  if (!ok && id) scope.rejected = true;
  return scope;
}
