#pragma once

#include <QString>
#include <boost/json.hpp>
#include <initializer_list>
#include <optional>
#include <string_view>

// Readers of the session list's rows. They are looser than the account record's readers in
// some places and stricter in others (only the text "null" counts as absent, "yes" is no
// flag), so they carry names of their own and nothing else uses them by accident.
namespace session_json {

// The first of `keys` that is present and not JSON null; the second key is read only when
// the first is missing or null (an empty text under the first key wins).
const boost::json::value *firstNonNull(const boost::json::object &row, std::initializer_list<std::string_view> keys);

// Any value as trimmed text: texts as they are, integers exactly, other numbers in their
// shortest form, flags "true"/"false", lists and maps as their JSON text; none or null "".
QString textOf(const boost::json::value *v);

// The row id: an integer as is, another number truncated toward zero, anything else as its
// trimmed text parsed as an integer; 0 when that fails or the value is none.
qint64 readId(const boost::json::value *v);

// Text or none: none for null, for "" after trimming and for the text null in any case.
std::optional<QString> readNullableText(const boost::json::value *v);

// Integer or none: an integer as is, another number truncated toward zero; a text trimmed:
// an integer text gives its value, a decimal number text ("1.9e3", "12.7") that number
// truncated toward zero; anything else (and numbers outside the 64-bit range) none.
std::optional<qint64> readNullableInt(const boost::json::value *v);

// Flag or none: a flag as is; a number is true when not 0; a text trimmed and lower-cased:
// "true"/"1" true, "false"/"0" false; anything else none.
std::optional<bool> readNullableBool(const boost::json::value *v);

}  // namespace session_json
