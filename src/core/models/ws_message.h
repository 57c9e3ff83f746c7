#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "core/json/json.h"

// The realtime envelope of every frame and every local event.
struct WSMessage {
  QString type = QStringLiteral("unknown");
  json::value payload;   // any JSON value as received; null when absent
  qint64 timestamp = 0;  // epoch ms
  std::optional<QString> id;
  std::optional<QString> version;

  // Reads an envelope. `nowMs` stands in for a timestamp that is not an integer (or an
  // integer text). Throws AppException when `type`, `id` or `version` is present but not a
  // text.
  static WSMessage fromJson(const json::object &object, qint64 nowMs);
  // Keys in the order type, payload, timestamp, then id and version when present.
  json::object toJson() const;
  QByteArray toText() const;

  // The payload when it is an object; an empty object otherwise.
  const json::object &payloadObject() const;
};
