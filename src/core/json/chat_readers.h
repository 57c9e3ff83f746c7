#pragma once

#include <QString>
#include <QStringView>
#include <boost/json.hpp>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

// The chat store's loose readers. Conversation, message, notice and configuration
// payloads are loosely typed: a field may be a map or the JSON text of one, a number or its
// digits as text, a flag as a boolean, a number or a word, a time in seconds, milliseconds
// or microseconds or as ISO text. Every chat rule reads such values through these
// functions, so the same input gives the same value everywhere.
//
// None of them throws or reads the clock: times are epoch milliseconds (UTC) and "now" is
// passed in by the caller. Several readers look alike but differ on purpose (which words a
// flag accepts, whether hex or stray characters are allowed); each has its own name, named
// for where it is used, and must not be swapped for another.
namespace chat_json {

using boost::json::array;
using boost::json::object;
using boost::json::value;

// A map read loosely: either a map inside the caller's document (not a copy) or one decoded
// from JSON text and owned here. Never null: an unreadable value reads as the empty map.
class MapRef {
 public:
  MapRef() = default;
  // A borrowed map; `keepAlive` holds the document it lives in when that was decoded here.
  explicit MapRef(const object *o, std::shared_ptr<const void> keepAlive = {}) : _o(o), _owner(std::move(keepAlive)) {}
  explicit MapRef(object decoded);

  const object &operator*() const { return *get(); }
  const object *operator->() const { return get(); }
  const object *get() const;
  bool empty() const { return get()->empty(); }
  // The value under `key`, or nullptr.
  const value *find(std::string_view key) const;
  // What keeps a decoded map alive (null for a borrowed one); maps and lists found inside
  // it hold it too.
  const std::shared_ptr<const void> &owner() const { return _owner; }

 private:
  const object *_o = nullptr;
  std::shared_ptr<const void> _owner;
};

// A list read loosely, like MapRef: borrowed from the caller's document or owned (decoded
// from JSON text, or kept alive with the map it was found in). Never null.
class ListRef {
 public:
  ListRef() = default;
  explicit ListRef(const array *a, std::shared_ptr<const void> owner = {}) : _a(a), _owner(std::move(owner)) {}
  explicit ListRef(array decoded);

  const array &operator*() const { return *get(); }
  const array *operator->() const { return get(); }
  const array *get() const;
  bool empty() const { return get()->empty(); }

 private:
  const array *_a = nullptr;
  std::shared_ptr<const void> _owner;
};

// A map is itself; a text that, trimmed, begins with "{", ends with "}" and decodes to a
// JSON object is that object; anything else (none, numbers, lists, other texts, JSON that
// does not decode or is not an object) is the empty map.
MapRef asMap(const value *v);
// The same for a value found inside `container`: a map in it is borrowed and keeps the
// container's document alive.
MapRef asMapIn(const MapRef &container, const value *v);

// A list is itself; a text that, trimmed, begins with "[", ends with "]" and decodes to a
// JSON list is that list; anything else is the empty list.
ListRef asList(const value *v);
ListRef asListIn(const MapRef &container, const value *v);

// The value of `key` in `o`, or nullptr.
const value *find(const object &o, std::string_view key);
// The value exists and is not null.
inline bool isPresent(const value *v) { return v && !v->is_null(); }
// The first of `keys` whose value is present, or nullptr.
const value *firstPresent(const object &o, std::initializer_list<std::string_view> keys);
// `a`'s value when present, else `b`'s ("a, else b": an empty text under `a` still wins).
const value *presentOr(const object &o, std::string_view a, std::string_view b);

// The text form of a value: texts as they are (not trimmed), integers in decimal, other
// numbers in decimal without a trailing ".0" when whole, flags "true"/"false", lists and
// maps as compact JSON; none and null give "".
QString textOf(const value *v);
inline QString trimmedTextOf(const value *v) { return textOf(v).trimmed(); }

// The first entry that is not empty after trimming, trimmed; "" when there is none.
QString firstNonEmptyText(std::initializer_list<QStringView> texts);
// The same over the text forms of the values of `keys` in `o`.
QString firstNonEmptyText(const object &o, std::initializer_list<std::string_view> keys);

// The store's flag: a flag as is, a number when it is not zero, otherwise the trimmed,
// lower-cased text form must be "true", "1" or "yes" ("on", "y" and "2" are false).
bool parseBool(const value *v);
// The relationship panel's flag: like parseBool, with a number true when its integer part
// is not zero and the text "y" accepted as well.
bool parseRelationshipFlag(const value *v);

// A whole integer in text: blanks around it, an optional sign, then decimal digits within
// the signed 64-bit range or "0x" and up to 16 hexadecimal digits. "12.5", "12a" and ""
// do not read.
std::optional<qint64> readWholeInteger(QStringView text);
// The store's integer: none gives `fallback`, an integer itself, another number its
// integer part (towards zero), anything else its text form read by readWholeInteger,
// `fallback` when that fails.
qint64 parseInt(const value *v, qint64 fallback = 0);
// Strict decimal: the value's text form read as an optional sign and decimal digits
// (blanks around allowed); fractions ("12.5"), hex and flags give nullopt. Used where a
// record says "parsed as a decimal integer" (reply types, reaction times).
std::optional<qint64> parseDecimalInt(const value *v);
// A count of a media part: an integer as is, another number truncated, a decimal text
// its number, 0 for anything else.
qint64 parseLooseCount(const value *v);
// A profile count that may be missing: null is none, an integer itself, another number
// truncated, a text read by readWholeInteger; nothing is stripped, so "1,234" is none.
std::optional<qint64> parseProfileCount(const value *v);
// The peer profile's lenient integer: like parseProfileCount, but a text that does not
// read whole has every character other than digits and "-" removed first ("1,234" is
// 1234); none when nothing readable remains.
std::optional<qint64> parseProfileInt(const value *v);

// 1 January 2000, 00:00 local time, in epoch milliseconds.
qint64 year2000LocalMs();
// A time counts as plausible from 1 January 2000 00:00 local time up to one day after
// `nowMs`, both bounds included.
bool isPlausibleEpochMs(qint64 ms, qint64 nowMs);
// An epoch time in seconds, milliseconds, microseconds or nanoseconds: divided by 1000
// while above 10^12, then read as whole seconds. Below 1, or not plausible, gives `nowMs`.
qint64 normalizeEpochTimestamp(qint64 value, qint64 nowMs);
// A time given as text: a whole integer goes through normalizeEpochTimestamp; otherwise
// ISO 8601 (a date alone, or date and time with "T" or a blank, optional fractions,
// optional "Z" or offset, local time without a zone). Empty or unreadable gives `nowMs`.
qint64 normalizeTime(QStringView text, qint64 nowMs);
// The same over a value's text form (none gives `nowMs`).
inline qint64 normalizeTime(const value *v, qint64 nowMs) { return normalizeTime(textOf(v), nowMs); }

// Every two-part key of the chat store (account and conversation, account and uid): the
// two trimmed parts joined by "|".
QString pairKey(QStringView a, QStringView b);

}  // namespace chat_json
