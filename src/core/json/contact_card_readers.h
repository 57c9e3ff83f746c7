#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <optional>

// The contact card's readers. Card replies, card events and the card form read every value
// through these, so a value reads the same wherever it comes from. They differ on purpose
// from the chat readers (chat_readers.h) and the general ones (json.h): a text "null" stays
// the text "null", a flag is true only for "1", "true", "yes", "on" (any case, blanks
// around) or a number that does not truncate to 0, and an integer text must be all digits.
// None of them throws, whatever the input.
namespace card_json {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// Null (or nothing) reads ""; any other value reads as its text form, trimmed (objects and
// lists as their JSON text).
QString text(const value *v);
// Null reads absent; an integer reads as itself; another number truncated toward zero (absent
// when not finite or out of range); anything else its trimmed text form parsed as a decimal
// integer, absent when that fails ("31岁", "28.5", "" read absent).
std::optional<qint64> optionalInt(const value *v);
// optionalInt with absent read as 0.
qint64 integer(const value *v);
// A boolean as itself; a number true unless it truncates to 0; anything else true when its
// trimmed, lower-cased text form is "1", "true", "yes" or "on" (so "2" and null are false).
bool flag(const value *v);
// An ISO 8601 date or date-time ("T" or a blank between date and time, optional fraction,
// optional "Z" or offset). A text with a zone gives a moment held in UTC, one without a local
// moment; null, "" and anything unparsable read absent.
std::optional<QDateTime> moment(const value *v);
std::optional<QDateTime> momentFromText(const QString &text);
// Not a list reads empty; otherwise each element's trimmed text form, empty ones dropped,
// order kept.
QStringList textList(const value *v);
// An object reads as itself; anything else absent.
std::optional<object> map(const value *v);

// The wire form of a moment, always as a UTC instant: "yyyy-MM-ddTHH:mm:ss.zzzZ". Writing
// the offset keeps colleagues in other time zones reading the same moment.
QString formatMoment(const QDateTime &moment);

// The member `key` of `o`, or nullptr.
const value *member(const object &o, std::string_view key);

}  // namespace card_json
