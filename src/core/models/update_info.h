#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

#include "core/json/json.h"

// The update server's `version.json` read into a record, and the same record as the
// process-wide preferences keep it while a downloaded package waits for installation.
//
// Reading is strict, unlike the backend's tolerant readers: each field must have its JSON
// type or be null (texts are texts, `force` a boolean, `size` an integer, the lists lists),
// and any other type fails the whole read with UpdateInfoTypeError. Nothing is coerced.
// toJson writes the keys in the file's order, `notice` last and only when there is one.

// A value of the wrong JSON type; what() names the key and the expected type.
class UpdateInfoTypeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct UpdateNotice {
  QString title;
  QString content;
  bool important = false;

  static UpdateNotice fromJson(const json::object &o);
  json::object toJson() const;
  bool operator==(const UpdateNotice &) const = default;
};

struct ChangelogItem {
  QString type = QStringLiteral("feature");
  QString description;

  static ChangelogItem fromJson(const json::object &o);
  json::object toJson() const;
  bool operator==(const ChangelogItem &) const = default;
};

struct UpdateInfo {
  QString version = QStringLiteral("0.0.0");
  QString publishDate;
  QString releaseNotes;
  bool force = false;
  QString minVersion = QStringLiteral("0.0.0");
  QString downloadUrl;
  QStringList features;
  QString md5;
  qint64 size = 0;
  QList<ChangelogItem> changelog;
  std::optional<UpdateNotice> notice;

  // Throws UpdateInfoTypeError on a value of the wrong type.
  static UpdateInfo fromJson(const json::object &o);
  json::object toJson() const;
  bool operator==(const UpdateInfo &) const = default;
};
