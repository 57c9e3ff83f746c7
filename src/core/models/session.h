#pragma once

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <array>
#include <optional>

#include "core/json/json.h"

// A managed TikTok account as the session list shows it, read from one row of the account
// list into a record of its own (independent of Account). An immutable value; copyWith
// gives a copy with another pin flag.
//
// Optional texts are null QStrings when absent (a present text is never empty). The row's
// `param` carries the account's TikTok session cookie: the reader only decides from it
// whether the account is signed in and keeps that flag, never the text, so the value is
// not held, logged, shown, stored or written out by toJson.
struct Session {
  qint64 id = 0;
  QString name;
  QString alias;
  QString tkId;
  QString email;
  QString autograph;
  QString areaName;
  QString labelName;
  QString status = QStringLiteral("off");
  QString type;  // as sent, trimmed, no mapping
  QString avatarUrl;
  std::optional<qint64> follower;
  std::optional<qint64> following;
  std::optional<qint64> video;
  std::optional<qint64> heart;
  std::optional<qint64> likeCount;
  std::optional<qint64> messageCount;
  std::optional<qint64> commentCount;
  std::optional<qint64> viewCount;
  std::optional<qint64> saveCount;
  QString proxyMode;
  QString proxyAddress;
  std::optional<bool> hasFingerprint;
  std::optional<bool> isPinned;
  QString updateTime;
  // Computed from the row's `param` when read: set, contains "cookie", longer than 50
  // characters.
  bool isLoggedIn = false;

  static Session fromJson(const json::object &row);
  // id, name, alias, tk_id, email, autograph, area_name, label_name, status, type,
  // avatar_url, follower, following, video, heart, like_count, message_count,
  // comment_count, view_count, save_count, proxy_mode, proxy_address, has_fingerprint,
  // is_pinned, update_time; none as JSON null. No cookie key.
  json::object toJson() const;
  Session copyWith(bool pinned) const;

  bool pinned() const { return isPinned.value_or(false); }
  // `alias` when set and not empty, else `name`.
  QString displayName() const { return alias.isEmpty() ? name : alias; }
  // The trimmed alias is "user" and exactly 11 decimal digits, letter case ignored.
  bool isAliasSuspicious() const;
  // "business" for the type business; "ordinary" for none and "personal"; else the type.
  QString typeKey() const;

  // The fields the search compares without letter case (name, alias, e-mail, area),
  // lower-cased once when read and joined with kSearchSeparator between them, so that a
  // keystroke over thousands of sessions lowers no text and searches one text per session.
  QString searchLower;
  static constexpr char16_t kSearchSeparator = u'\x1f';
  // Fills searchLower from the fields (fromJson does; a record built field by field calls it).
  void updateSearchKey();
};

// Every member moves by a plain copy of its bytes: lists of sessions move rows in bulk.
Q_DECLARE_TYPEINFO(Session, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(Session)

// The session's status as a chip: a tone (success, info, warning, error) and a label.
// The label has one form (Chinese), shown as it is in both languages.
struct StatusTagInfo {
  QString tone;
  QString label;
  bool operator==(const StatusTagInfo &) const = default;
};
// The account type as the card shows it: business or ordinary, with its label (one form).
struct AccountTypeInfo {
  QString type;
  QString label;
  bool operator==(const AccountTypeInfo &) const = default;
};

namespace session_rules {

// on success 在线, off info 离线, expired warning 已过期, arrears error 欠费,
// ban error 已封禁, any other info 未知.
StatusTagInfo statusTagInfo(const QString &status);
// business 企业账号 for "business"; ordinary 普通账号 for everything else.
AccountTypeInfo accountTypeInfo(const QString &type);
bool isLoggedInParam(const QString &param);

// The statuses the filter sheet counts, in its order.
inline constexpr std::array<const char *, 5> kCountedStatuses{"on", "off", "expired", "arrears", "ban"};

struct Filters {
  QString filterType = QStringLiteral("all");  // all, logged, unlogged, opened (another value keeps all)
  std::optional<QString> statusFilter;         // exact status
  QString accountTypeFilter = QStringLiteral("all");
  QString searchText;
};
bool hasActiveFilter(const Filters &filters);
int activeFilterCount(const Filters &filters);

// Whether `s` passes the filters; `queryLower` is the search lower-cased (computed once).
bool matches(const Session &s, const Filters &filters, const QString &queryLower, const QSet<qint64> &opened);
// The filtered list: pinned first, then by id, smallest first.
QList<Session> filter(const QList<Session> &sessions, const Filters &filters, const QSet<qint64> &opened);

// Whether `a` comes before `b` in the list: pinned first, then by id, smallest first.
inline bool listsBefore(const Session &a, const Session &b) {
  if (a.pinned() != b.pinned()) return a.pinned();
  return a.id < b.id;
}
// The positions of `sessions` in list order (sessions that tie keep their order).
QList<qsizetype> listOrder(const QList<Session> &sessions);
// The positions of `order` (positions in `sessions`) whose sessions pass the filters, in
// the order of `order`: filter() as positions, with the order computed once per list.
QList<qsizetype> filterPositions(const QList<Session> &sessions, const QList<qsizetype> &order, const Filters &filters,
                                 const QSet<qint64> &opened);
// True when every session that passes `narrower` also passes `wider`: the same filters
// and a search that holds the wider one's, as typed and lower-cased (typing on at the end,
// or anywhere in the text).
// A search filtered with `narrower` need then only look at what `wider` let through.
bool narrows(const Filters &narrower, const Filters &wider);

// The filter sheet's counts, over all sessions.
struct Counts {
  int total = 0;
  int logged = 0;
  int unlogged = 0;
  int ordinary = 0;
  int business = 0;
  std::array<int, kCountedStatuses.size()> statuses{};  // by kCountedStatuses
  int status(const QString &key) const;
  bool operator==(const Counts &) const = default;
};
Counts count(const QList<Session> &sessions);

}  // namespace session_rules
