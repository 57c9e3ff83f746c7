#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// What a click on a desktop notification carries, and the rules that decide where it leads:
// a workstation notice opens the notification panel in its section; a chat message opens its
// conversation in the account it belongs to.
//
// On a toast it travels as one text: the five fields joined by "|" in this order, an absent
// field as an empty text, every "|" inside a field written as "/".
struct NotificationTapPayload {
  QString messageId;  // never empty in a decoded payload
  QString conversationId;
  QString accountName;
  QString accountId;
  QString category;

  // The toast's text: the message id as given (bars replaced), the other four trimmed.
  static QString encode(const QString &accountId, const QString &accountName, const QString &category,
                        const QString &conversationId, const QString &messageId);
  QString encode() const { return encode(accountId, accountName, category, conversationId, messageId); }
  // Decodes a toast's text: none when it is blank or its first piece is blank; pieces are
  // trimmed, empty ones stay empty, pieces beyond the fifth are ignored.
  static std::optional<NotificationTapPayload> fromRaw(const QString &raw);
  bool operator==(const NotificationTapPayload &) const = default;
};

// An account as the tap matches it by name.
struct TapAccount {
  QString id;
  QString alias;
  QString username;
  QString tiktokId;
};

// Where the home screen opens after a tap.
struct TapHomeRoute {
  QString initialAccountId;  // empty: no choice
  bool openNotifications = false;
  QString initialNotificationId;
  QString section;  // "tiktok", "system" or "supervisor"
  bool operator==(const TapHomeRoute &) const = default;
};

namespace notification_tap {

inline const QString kSupervisor = QStringLiteral("supervisor");
inline const QString kSystem = QStringLiteral("system");
inline const QString kTikTok = QStringLiteral("tiktok");
inline const QString kOfflinePrefix = QStringLiteral("offline-cs-chat:");

// "supervisor" and "broadcast" (trimmed, any case): the supervisor section; "system": the
// system section; anything else: none (empty).
QString sectionForCategory(const QString &category);

// The first text that is not empty once trimmed, trimmed; empty when there is none.
QString firstNonEmpty(const QStringList &texts);

// The id of the first account (in the given order) whose id, alias (its username when the
// alias is empty), username or TikTok id, each trimmed and skipped when empty, equals the
// name or the name without one leading "@"; empty when none does or the name is blank.
QString accountIdByName(const QString &name, const QList<TapAccount> &accounts);

}  // namespace notification_tap
