/*
 * Reads an update description from JSON into plain records and writes those records back. The
 * small readers at the top fetch one key at a time: a missing key and a null count alike as absent
 * and give a default, while a value of another type ends in typeError. UpdateInfo::fromJson runs
 * its fields through them and passes nested objects to ChangelogItem and UpdateNotice, so an
 * exception from any depth abandons the record being built and the caller gets nothing half
 * filled.
 */
#include "core/models/update_info.h"

namespace {

// Being noreturn, it lets readInteger end in a call to it without a return value. A "force"
// holding "yes" gives "TypeError: 'force' is not a boolean".
[[noreturn]] void typeError(std::string_view key, const char *expected) {
  throw UpdateInfoTypeError("TypeError: '" + std::string(key) + "' is not " + expected);
}

const json::value *present(const json::object &o, std::string_view key) {
  const json::value *v = json::find(o, key);
  return v && !v->is_null() ? v : nullptr;
}

// Only absence brings in the fallback: a "version" of null becomes "0.0.0", but an empty string
// stays empty.
QString readText(const json::object &o, std::string_view key, const QString &fallback) {
  const json::value *v = present(o, key);
  if (!v) return fallback;
  if (!v->is_string()) typeError(key, "a string");
  return json::toQString(v->get_string());
}

bool readFlag(const json::object &o, std::string_view key) {
  const json::value *v = present(o, key);
  if (!v) return false;
  if (!v->is_bool()) typeError(key, "a boolean");
  return v->get_bool();
}

qint64 readInteger(const json::object &o, std::string_view key) {
  const json::value *v = present(o, key);
  if (!v) return 0;
  if (v->is_int64()) return v->get_int64();
  // An unsigned value is taken only while it fits qint64; 9223372036854775808 is one too large and
  // falls through to the error, as does a fraction or a double like 5.0.
  if (v->is_uint64() && v->get_uint64() <= quint64(std::numeric_limits<qint64>::max())) return qint64(v->get_uint64());
  typeError(key, "an integer");
}

// Null stands for an absent list, which callers skip. Otherwise the pointer refers to the array
// inside the parsed value, so it must not outlive it.
const json::array *readList(const json::object &o, std::string_view key) {
  const json::value *v = present(o, key);
  if (!v) return nullptr;
  if (!v->is_array()) typeError(key, "a list");
  return &v->get_array();
}

}  // namespace

UpdateNotice UpdateNotice::fromJson(const json::object &o) {
  UpdateNotice n;
  n.title = readText(o, "title", {});
  n.content = readText(o, "content", {});
  n.important = readFlag(o, "important");
  return n;
}

json::object UpdateNotice::toJson() const {
  json::object o;
  o["title"] = json::str(title);
  o["content"] = json::str(content);
  o["important"] = important;
  return o;
}

ChangelogItem ChangelogItem::fromJson(const json::object &o) {
  ChangelogItem c;
  c.type = readText(o, "type", QStringLiteral("feature"));
  c.description = readText(o, "description", {});
  return c;
}

json::object ChangelogItem::toJson() const {
  json::object o;
  o["type"] = json::str(type);
  o["description"] = json::str(description);
  return o;
}

UpdateInfo UpdateInfo::fromJson(const json::object &o) {
  UpdateInfo info;
  info.version = readText(o, "version", QStringLiteral("0.0.0"));
  info.publishDate = readText(o, "publish_date", {});
  info.releaseNotes = readText(o, "release_notes", {});
  info.force = readFlag(o, "force");
  info.minVersion = readText(o, "min_version", QStringLiteral("0.0.0"));
  info.downloadUrl = readText(o, "download_url", {});
  if (const json::array *features = readList(o, "features")) {
    for (const json::value &f : *features) {
      // Elements do not pass through present(), so a null inside the list is an error, unlike a
      // null in place of the list.
      if (!f.is_string()) typeError("features", "a list of strings");
      info.features << json::toQString(f.get_string());
    }
  }
  info.md5 = readText(o, "md5", {});
  info.size = readInteger(o, "size");
  if (const json::array *changelog = readList(o, "changelog")) {
    for (const json::value &c : *changelog) {
      // A wrong type inside an entry is reported under the inner key, such as 'description', not
      // under 'changelog'.
      if (!c.is_object()) typeError("changelog", "a list of objects");
      info.changelog << ChangelogItem::fromJson(c.get_object());
    }
  }
  // An empty object still makes a notice, with empty texts and important false; only a missing key
  // or null leaves it unset.
  if (const json::value *notice = present(o, "notice")) {
    if (!notice->is_object()) typeError("notice", "an object");
    info.notice = UpdateNotice::fromJson(notice->get_object());
  }
  return info;
}

json::object UpdateInfo::toJson() const {
  json::object o;
  o["version"] = json::str(version);
  o["publish_date"] = json::str(publishDate);
  o["release_notes"] = json::str(releaseNotes);
  o["force"] = force;
  o["min_version"] = json::str(minVersion);
  o["download_url"] = json::str(downloadUrl);
  json::array features;
  // The local array hides the member of the same name, hence this->.
  for (const QString &f : this->features) features.push_back(json::str(f));
  o["features"] = std::move(features);
  o["md5"] = json::str(md5);
  o["size"] = size;
  json::array changelog;
  for (const ChangelogItem &c : this->changelog) changelog.push_back(c.toJson());
  o["changelog"] = std::move(changelog);
  // Leaving the key out reads back as no notice, so a round trip keeps the two states apart.
  if (notice) o["notice"] = notice->toJson();
  return o;
}
