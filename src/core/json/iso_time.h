#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// ISO 8601 texts of wire data, shared by every record reader.
namespace json {

// An ISO 8601 date ("2024-03-01") or date-time ("T" or a blank between date and time,
// optional fractions, optional "Z" or offset; without a zone it is local time), as local
// time; nullopt when the text is none of these.
std::optional<QDateTime> parseIsoDateTime(const QString &text);
// The same texts held in UTC: reading the epoch back and comparing never consult the time
// zone (a text without a zone is local time and is converted once, here).
std::optional<QDateTime> parseIsoDateTimeUtc(const QString &text);
// The same texts, keeping the offset the text carries (the wall-clock time as received).
std::optional<QDateTime> parseIsoDateTimeAsReceived(const QString &text);
// Local time as "yyyy-MM-ddTHH:mm:ss.zzz".
QString formatLocalIso(const QDateTime &dt);

}  // namespace json
