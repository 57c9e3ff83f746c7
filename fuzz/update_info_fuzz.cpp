// Fuzz entry for the update server's answer: one input is any byte string, taken as the body
// of version.json. It is parsed as the check parses it and read strictly into UpdateInfo (a
// type error is the one failure allowed); the record is written back as the stored copy the
// preferences keep and read again, which must give the same record; its version goes through
// the version rules, the package file name and the installer script. Nothing may crash, hang
// or read out of bounds.
#include <QByteArray>
#include <QString>
#include <boost/json.hpp>
#include <cstddef>
#include <cstdint>

#include "core/json/json.h"
#include "core/models/update_info.h"
#include "core/utils/update_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const auto decoded = json::tryParse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
  if (!decoded || !decoded->is_object()) return 0;
  UpdateInfo info;
  try {
    info = UpdateInfo::fromJson(decoded->get_object());
  } catch (const UpdateInfoTypeError &) {
    return 0;
  }
  // The stored copy reads back as the same record.
  const std::string stored = boost::json::serialize(info.toJson());
  const auto again = json::tryParse(QByteArray::fromStdString(stored));
  if (!again || !again->is_object()) __builtin_trap();
  try {
    if (!(UpdateInfo::fromJson(again->get_object()) == info)) __builtin_trap();
  } catch (const UpdateInfoTypeError &) {
    __builtin_trap();
  }
  const QString version = update_rules::normalizeVersion(info.version);
  (void)update_rules::versionParts(version);
  (void)update_rules::isNewerVersion(QStringLiteral("4.0.6+1"), version);
  (void)update_rules::isNewerVersion(version, update_rules::normalizeVersion(info.minVersion));
  // The package's name never leaves its folder.
  const QString name = update_rules::packageFileName(info.version, QStringLiteral(".run"));
  if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))) __builtin_trap();
  (void)update_rules::installerScript(QStringLiteral("/u/") + name, {info.downloadUrl, info.md5}, 42);
  return 0;
}
