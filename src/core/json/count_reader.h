#pragma once

#include "core/json/json.h"

namespace json {

// A count as the player window's records read it: an integer as it is, another number
// truncated, anything else by its text as a decimal integer ("12" gives 12; "3.7", "true"
// and the boolean true give 0); absent or unparseable gives 0. Stricter than toInt, which
// reads "3.7" as 3 and true as 1.
qint64 readCount(const value *v);

}  // namespace json
