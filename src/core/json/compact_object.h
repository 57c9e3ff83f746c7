#pragma once

#include <boost/json/object.hpp>
#include <cstddef>
#include <span>
#include <string_view>

// An object held for long, many of them alike (a backend row's keys kept per conversation):
// the copy puts its table, its keys and its long texts into one block made to their size,
// where the default storage makes one allocation for each key and each text longer than a
// short text. Reading and changing it is as for any object; a later change that needs more
// room, and a copy (which shares the storage), take it from the default storage and give it
// back as usual: the block itself takes nothing once made.
//
// An object's storage goes with it on a move but a move assignment copies into the target's
// storage: put a compact object into a held optional with reset() and emplace(), never `=`.
namespace json {

boost::json::object compactCopy(const boost::json::object &source);

// The compact object of these entries, in this order (keys distinct), each value copied.
struct CompactEntry {
  std::string_view key;
  const boost::json::value *value;
};
boost::json::object compactObject(std::span<const CompactEntry> entries);

// The bytes compactCopy's block holds for `source` (what the copy asks of its storage).
std::size_t compactBytes(const boost::json::object &source);

}  // namespace json
