#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <optional>

#include "core/json/json.h"

// One TikTok account that the backend binds to the signed-in operator. An immutable value:
// the account store replaces a record by a modified copy (copyWith), never edits it.
//
// Reading is tolerant (snake_case and camelCase aliases, numbers as text, text as
// numbers). Optional text fields hold a null QString when absent; a present optional text
// is never empty.
//
// Credentials: the backend row carries the account's live TikTok session cookie (`cookie`)
// and its fingerprint parameter (`param`). The workstation never needs their values, only
// whether they are present and whether they changed, so the record keeps a presence flag
// and a fixed 64-bit digest of each and drops the text itself. Neither value is ever
// serialised, logged or handed to QML.
struct Account {
  // 1-3: identity
  QString id;        // the row's `id` as text, not trimmed; "" when absent
  QString username;  // `name`, `username`
  QString tiktokId;  // `tkId`, `tiktokId`
  // 4-10: public profile
  QString email;
  QString autograph;
  QString avatar;  // slashes repaired, relative upload paths kept relative
  QString avatarLarger;
  QString alias;
  QString bioUrl;
  QString bioEmail;
  bool isProAccount = false;
  std::optional<QDateTime> usernameUpdatedAt;
  std::optional<QDateTime> nicknameUpdatedAt;
  // 14-22: backend state
  bool isLoggedIn = false;
  qint64 unreadCount = 0;
  QString status = QStringLiteral("off");  // letter case as sent
  QString areaName;
  QString areaCode;
  QString labelName;
  QString type;  // normalised: "business", "ordinary", "personal" or the lower-cased text
  QString proxyMode = QStringLiteral("disabled");
  QString proxy;
  // 23-24: credentials, presence and digest only (see above)
  bool hasCookie = false;
  quint64 cookieDigest = 0;
  bool hasFingerprintParam = false;
  quint64 fingerprintParamDigest = 0;
  // 25-45
  bool isPinned = false;
  bool canViewStatistics = true;
  qint64 sortOrder = 0;
  bool isDangerous = false;
  std::optional<QDateTime> lastLoginTime;
  std::optional<QDateTime> lastActiveAt;
  bool isAiAutoReply = false;
  qint64 notificationCount = 0;
  bool hasFingerprint = false;
  bool hasCloudFingerprint = false;
  qint64 sentMessageCount = 0;
  qint64 followerCount = 0;
  qint64 followingCount = 0;
  qint64 videoCount = 0;
  qint64 heartCount = 0;
  qint64 likeCount = 0;
  qint64 commentCount = 0;
  qint64 viewCount = 0;
  qint64 saveCount = 0;
  QString updateTime;
  QString groupId;

  // Builds the record from one account-list row. Throws AppException when an epoch value
  // lies beyond the representable range (the store skips such a row).
  static Account fromJson(const json::object &row);

  // The 45 fields under their field names, in declared order. Date-times are local ISO
  // 8601 text with milliseconds and no zone; absent values are null. `cookie` and
  // `fingerprintParam` are always null: the record does not hold them.
  json::object toJson() const;

  struct Changes {
    std::optional<qint64> unreadCount;
    std::optional<bool> isPinned;
    std::optional<qint64> sortOrder;
    std::optional<QDateTime> lastActiveAt;  // replaces, never clears
    std::optional<qint64> notificationCount;
  };
  Account copyWith(const Changes &changes) const;

  // `alias` when present, else `username`.
  QString displayName() const { return alias.isEmpty() ? username : alias; }

  // Normal-online: signed in and status "on" (trimmed, lower-cased).
  bool isNormalOnline() const;

  // The status trimmed and lower-cased, as one of the words the rules over the list know.
  enum class StatusWord : quint8 { Unread, Other, On, Off, Active, Limited, Expired, Arrears, Ban, Banned };
  static StatusWord statusWordOf(const QString &status);
  // Read once by fromJson, with the record: a summary over 10,000 records then need not
  // read (for the first time, on the window's thread) every record's status text. A record
  // built field by field keeps Unread and statusWord() reads `status` itself.
  StatusWord readStatusWord = StatusWord::Unread;
  StatusWord statusWord() const {
    return readStatusWord != StatusWord::Unread ? readStatusWord : statusWordOf(status);
  }

  // Milliseconds since the epoch of lastActiveAt, 0 when absent.
  qint64 lastActiveMs() const { return lastActiveAt ? lastActiveAt->toMSecsSinceEpoch() : 0; }

  // A value changed by every fromJson and copyWith: two records with the same revision
  // are identical, so list diffs can skip the field-by-field comparison.
  quint64 revision = 0;

  // Field-by-field equality (the revision is ignored).
  bool sameContent(const Account &other) const;
};

Q_DECLARE_METATYPE(Account)

namespace account_json {
// Epoch rule of the record: a number or integer text is seconds below 1e12, milliseconds
// from it on, absent below 1; other text is ISO 8601. Throws beyond 8.64e15 ms.
std::optional<QDateTime> readEpoch(const json::value *v);
// ISO 8601 date-time text (a space between date and time is accepted); nullopt otherwise.
std::optional<QDateTime> parseIsoDateTime(const QString &text);
// The same, keeping the zone or offset the text names (no conversion to local time).
std::optional<QDateTime> parseIsoDateTimeAsReceived(const QString &text);
// Local time as "yyyy-MM-ddTHH:mm:ss.zzz".
QString formatLocalIso(const QDateTime &dt);
// FNV-1a 64-bit over UTF-8: the same on every run and machine.
quint64 fnv1a64(const QByteArray &bytes);
}  // namespace account_json
