#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <boost/json.hpp>
#include <memory>
#include <optional>

// TikTok activity notices of the managed accounts (likes, comments, follows, mentions,
// profile views, favourites, account updates, system, promotion and message notices) as the
// backend hands them over: loose JSON records, each read into one immutable TikTokNotice,
// and the rules on them that the notice state holder (core/providers/tiktok_notice_provider)
// and the notice screens share. Everything here is pure: no clock (now is passed in), no
// store; texts are built in the language of the moment through Qt's translation system.
//
// Reading a record never fails: a record without an account, a record that only carries
// metadata and a record that is in fact a direct message give no notice.

struct TikTokNotice {
  QString id;               // unique together with accountId
  QString accountId;        // never empty
  QString actionType = QStringLiteral("notification");
  QString targetType = QStringLiteral("notification");
  QString targetId;
  QString actorUserId;
  QString actorNickname;
  QString conversationId;
  QString title;            // built when read, in the language of that moment
  QString content;          // cleaned, or built when the record had none
  qint64 createdAtMs = 0;   // epoch milliseconds
  bool isRead = false;
  // The whole backend record the notice was read from (shared: copies of a notice are cheap).
  std::shared_ptr<const boost::json::object> raw;

  // Raw `notification_type` when not blank, else actionType.
  QString notificationType() const;
  // notificationType() through tiktok_notice::normalizeTypeKey.
  QString typeKey() const;
  // The panels' filter: "system" for system, account_updates and promote, else typeKey().
  QString filterKey() const;
  QString rawText(const char *key) const;  // trimmed text of a raw key, "" when absent
  QString actorAvatar() const { return rawText("actor_avatar"); }
  QString actorUniqueId() const { return rawText("actor_unique_id"); }
  QString schema() const { return rawText("schema"); }
  QString videoTitle() const { return rawText("video_title"); }
  QString videoCover() const { return rawText("video_cover"); }
  // The video the notice is about (see tiktok_notice::videoIdOf), "" when none.
  QString videoId() const;
  // accountId is a positive integer and a video is known.
  bool hasVideo() const;
  // trimmed account id + "|" + trimmed id: the key of selections and local writes.
  QString selectionKey() const;
  TikTokNotice withRead(bool read) const;
  bool operator==(const TikTokNotice &o) const;
};

// The outcome of an account's last remote sync (what TikTok's inbox held), for the panels.
struct TikTokNoticeSyncSnapshot {
  qint64 inboxCount = 0;
  qint64 newItems = 0;
  QList<boost::json::object> cells;  // one per notice entrance (entrance_id, title)
  QStringList fetchErrors;
};

namespace tiktok_notice {

inline constexpr int kListLimit = 200;
inline constexpr const char *kCacheKey = "chat_tiktok_notification_cache_v1";
inline constexpr const char *kCacheOwnerKey = "chat_tiktok_notification_cache_owner_v1";

// One of like, comment, follow, mention, profile_view, favorite, account_updates, system,
// promote, message, other (reply -> comment, profile_visitor -> profile_view, anything
// unknown or blank -> other). Trimmed and lower-cased first.
QString normalizeTypeKey(QStringView type);
// What the backend is asked for when the panel filters by `typeKey` ("system" covers the
// three system-like types).
QString backendTypeQuery(const QString &typeKey);

// The notice text: trimmed; cut before the first "\n{" after the first character; a bare
// JSON object gives ""; line breaks become spaces.
QString cleanupContent(const QString &text);
// "0:1:" followed by two segments of letters, digits, "_" or "-" joined by ":".
bool looksLikeConversationId(const QString &text);

// Title and fallback text of an action, in the current language.
QString buildTitle(const QString &actionType, const QString &actorNickname, const QString &actorUserId);
QString buildFallbackContent(const QString &actionType, const QString &targetId);
// "收到 TikTok 通知" in the current language: the placeholder some records carry.
QString placeholderText();

// The video id rule: raw video_id of 1-32 digits; else the first "/video/<digits>",
// "aweme/detail/<digits>" or "aweme_id|item_id[=:/]<digits>" in the schema, then the
// target id; else the target id itself when the target type is "video" and it is digits.
QString videoIdOf(const QString &rawVideoId, const QString &schema, const QString &targetId,
                  const QString &targetType);

// The stable id of a record that names none and has no time of its own: "h:" and a 64-bit
// FNV-1a of account, action, target type, target, actor and content (never the clock, so
// every fetch of that record gives the same notice).
QString stableIdOf(const QString &accountId, const QString &actionType, const QString &targetType,
                   const QString &targetId, const QString &actorUserId, const QString &content);

// Reads one backend record (`nowMs` stands in for a missing or unreadable time). The id is
// the first of interaction_id, id, event_id; else, with a time of the record's own, account,
// action, target type, target and that time joined by "|"; else stableIdOf(...).
std::optional<TikTokNotice> fromRecord(const boost::json::object &record, qint64 nowMs);
// The same notice, the record moved into its raw record (no copy of it is made).
std::optional<TikTokNotice> fromRecord(boost::json::object &&record, qint64 nowMs);

// The cache form: an array of objects with the 13 keys id, account_id, action_type,
// target_type, target_id, actor_user_id, actor_nickname, conversation_id, title, content,
// created_at_ms, is_read, raw (in that order). Reading skips entries without id or account.
boost::json::object toCacheJson(const TikTokNotice &notice);
std::optional<TikTokNotice> fromCacheJson(const boost::json::object &entry);
QByteArray encodeCache(const QList<TikTokNotice> &notices, int limit = kListLimit);
// Newest first, at most `limit`; nullopt when the text is not a JSON array.
std::optional<QList<TikTokNotice>> decodeCache(const QByteArray &text, int limit = kListLimit);

// A sync reply's entry for `accountId` (under data.accounts, or accounts), nullopt when the
// reply names no such account.
std::optional<TikTokNoticeSyncSnapshot> syncSnapshotOf(const boost::json::object &reply, const QString &accountId);
// The entries of a reply that names many accounts, for those of `accountIds` it names (the
// first entry of an account, as syncSnapshotOf reads it). Entries whose cells read the same
// share one list of them.
QHash<QString, TikTokNoticeSyncSnapshot> syncSnapshotsOf(const boost::json::object &reply,
                                                         const QSet<QString> &accountIds);

// The unread count of a reply (`unread_count`, else `unreadCount`; a present key without a
// usable value is 0), nullopt when neither key is present.
std::optional<qint64> unreadCountOf(const boost::json::object &reply);
// The per-account counts of a read-all reply: `unread_counts` (else `unreadCounts`) as an
// object or as the JSON text of one; blank keys skipped; in document order.
QList<QPair<QString, qint64>> unreadCountsOf(const boost::json::object &reply);
// `affected_account_ids` (else `affectedAccountIds`), trimmed, non-empty, in order.
QStringList affectedAccountIdsOf(const boost::json::object &reply);

// What the fill-in needs: an account whose badge is above 0 needs its notices read when it
// holds none, none unread, or fewer than min(badge, 3).
bool needsFillIn(qint64 badge, int stored, int storedUnread);

}  // namespace tiktok_notice
