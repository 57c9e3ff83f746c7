/*
 * Parses ISO 8601 texts in parseIsoDateTimeAsReceived() and lets the other two parsers only
 * convert its result, so all three accept the same texts and mean the same instant.
 */
#include "core/json/iso_time.h"

namespace json {

std::optional<QDateTime> parseIsoDateTimeAsReceived(const QString &text) {
  QString t = text.trimmed();
  if (t.isEmpty()) return std::nullopt;
  // "2024-01-02 03:04:05" is accepted like "2024-01-02T03:04:05".
  if (t.size() > 10 && t.at(10) == QLatin1Char(' ')) t[10] = QLatin1Char('T');
  QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
  if (!dt.isValid()) dt = QDateTime::fromString(t, Qt::ISODate);
  if (!dt.isValid()) {
    const QDate d = QDate::fromString(t, Qt::ISODate);
    // The day's first local moment, which is later than 00:00 where a clock change skips midnight.
    if (d.isValid()) dt = d.startOfDay();
  }
  if (!dt.isValid()) return std::nullopt;
  return dt;
}

std::optional<QDateTime> parseIsoDateTime(const QString &text) {
  const std::optional<QDateTime> dt = parseIsoDateTimeAsReceived(text);
  if (!dt) return std::nullopt;
  return dt->toLocalTime();
}

std::optional<QDateTime> parseIsoDateTimeUtc(const QString &text) {
  const std::optional<QDateTime> dt = parseIsoDateTimeAsReceived(text);
  if (!dt) return std::nullopt;
  return dt->toUTC();
}

QString formatLocalIso(const QDateTime &dt) {
  // No zone is written; parseIsoDateTime() reads such a text back as local time.
  return dt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

}  // namespace json
