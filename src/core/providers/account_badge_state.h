#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "core/json/json.h"

// The stored badge counts of one account: the counts that a local change produced, kept
// for a few hours so that a restart of the window does not lose them.
struct PersistedAccountBadgeState {
  QString accountId;
  qint64 unreadCount = 0;
  qint64 unreadUpdatedAtMs = 0;
  qint64 unreadVisibleAtMs = 0;
  qint64 notificationCount = 0;
  qint64 notificationUpdatedAtMs = 0;
  qint64 notificationVisibleAtMs = 0;

  static PersistedAccountBadgeState fromJson(const json::object &o);
  json::object toJson() const;
  bool operator==(const PersistedAccountBadgeState &) const = default;
};

namespace account_badges {

// A local change beats the server's figure for this long.
constexpr qint64 kRecentLocalChangeMs = 8'000;
// A stored count older than this (since it was last seen) is dropped.
constexpr qint64 kStoredLifetimeMs = 21'600'000;
// Bursts of badge changes are folded into one save and one notification per this period.
constexpr int kSaveAndNotifyDelayMs = 16;
// Each save writes every account's state: the saves after the first of a spell follow it at
// this spacing, each with the state of its moment (a message a second would otherwise
// rewrite the whole state for every message). Closing and quitting save at once.
constexpr int kSaveSpacingMs = 1000;

inline const QString kStateKey = QStringLiteral("cs_workstation_account_badge_state_v2");
inline const QString kLegacyStateKey = QStringLiteral("cs_workstation_account_badge_state_v1");

// Integers of the stored state: missing 0, numbers truncated, text parsed, else 0.
qint64 parseInt(const json::value *v);

// The entries of a stored state text that still count for `scope` at `nowMs`: nullopt
// when the text restores nothing (blank, not JSON, not an object, another owner, no
// `accounts` list). Parts older than the lifetime are dropped; a later entry for the same
// account replaces an earlier one (in its place).
std::optional<QList<PersistedAccountBadgeState>> decodeStoredState(const QString &text, const QString &scope,
                                                                   qint64 nowMs);
// The stored state text of `entries` (only those with a count of at least 1); empty when
// none is left (the key is then removed instead).
QString encodeStoredState(const QString &scope, qint64 nowMs, const QList<PersistedAccountBadgeState> &entries);

// The stored state's entries in their order, each kept with its encoded text: the text of a
// save (the same as encodeStoredState's) encodes again only the entries changed since the
// one before.
class StoredEntries {
 public:
  // Replaces the account's entry in its place, or appends it.
  void put(const PersistedAccountBadgeState &entry);
  void remove(const QString &accountId);
  void clear();
  bool isEmpty() const { return _entries.isEmpty(); }
  const PersistedAccountBadgeState *find(const QString &accountId) const;
  QStringList ids() const { return _entries.keys(); }
  const QHash<QString, PersistedAccountBadgeState> &byId() const { return _entries; }
  QList<PersistedAccountBadgeState> ordered() const;
  QString text(const QString &scope, qint64 nowMs) const;

 private:
  QHash<QString, PersistedAccountBadgeState> _entries;
  QHash<QString, quint64> _seqById;
  std::map<quint64, QString> _idBySeq;
  quint64 _seq = 0;
  mutable QHash<QString, QByteArray> _encoded;  // made by text(), dropped by a change
};

}  // namespace account_badges
