#pragma once

#include <QDateTime>
#include <QString>
#include <boost/json.hpp>
#include <optional>

// Readers of the statistics overview. Its integers and texts follow the chat store's
// readers (chat_json::parseInt, chat_json::trimmedTextOf); its flag, its maps and its
// times have rules of their own, named here so that nothing else reads them by accident.
namespace stats_json {

// The overview's flag: none or null is false; a flag as is; a number is truncated toward
// zero and is true when that is not 0 (0.4 is false, 2.5 is true); anything else by its
// trimmed, lower-cased text form: true only for "true", "1", "yes" and "on".
bool parseFlag(const boost::json::value *v);

// The overview's map: a map as is; anything else (none, a list, a text, even the JSON
// text of a map) is the empty map.
const boost::json::object &objectOrEmpty(const boost::json::value *v);

// The overview's time: the value's text form, trimmed; empty or not ISO 8601 gives none.
std::optional<QDateTime> parseTime(const boost::json::value *v);

}  // namespace stats_json
