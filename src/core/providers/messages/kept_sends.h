#pragma once

// The stored form of the sends kept over an exit or a sign-out (see LiveChat's unsent sends).
// One window's storage serves every operator who signs in on this computer, so the kept
// sends are stored in groups, one per operator; a group's sends come back only to that
// operator, and one operator's exit or sign-out rewrites only that operator's group.
//
// A group whose operator is unknown is kept aside: nobody is shown it and nobody sends it
// (sending it under the operator signed in then would send one operator's words in
// another's name). It carries the time it was stored at and is dropped once it is older
// than kUnownedKeepMs.
//
// Current form (one text): {"groups": [{"owner": "10001", "stored_at_ms": 1700000000000,
// "sends": [{account_id, conversation_id, id, content, timestamp_ms, sender_id}, …]}, …]}.
// The form of the earlier version, still read: the list of sends alone under one key and its
// operator under another (missing: unknown).
#include <QList>
#include <QString>

#include "core/json/json.h"

namespace kept_sends {

// How long sends kept without a known operator stay stored: a week.
inline constexpr qint64 kUnownedKeepMs = 7LL * 24 * 3600 * 1000;

struct Group {
  QString owner;  // the operator id; empty: unknown
  qint64 storedAtMs = 0;
  json::array sends;
};

// The groups of the current form; text that does not read as one gives none. Sends that
// are not objects, and groups with no sends, are left out; groups of the same known owner
// are one. A stored time that is missing or after `nowMs` reads as `nowMs`.
QList<Group> decode(const QString &text, qint64 nowMs);
// The groups of the earlier form: at most one, owned by `owner` (trimmed; empty: unknown),
// stored at `nowMs` since that form kept no time.
QList<Group> decodeLegacy(const QString &list, const QString &owner, qint64 nowMs);
QString encode(const QList<Group> &groups);

// Puts `group` in: sends of a group with the same known owner are added to it unless it
// holds one with the same "id" already (it keeps the earlier time); an unknown owner's
// group always stays a group of its own.
void merge(QList<Group> &groups, Group group);
// Takes the group of `owner` (known) out of `groups`: its sends, or none.
json::array take(QList<Group> &groups, const QString &owner);
// Drops the groups of unknown owner stored more than kUnownedKeepMs before `nowMs`;
// answers how many sends went with them.
int dropExpiredUnowned(QList<Group> &groups, qint64 nowMs);
// How many sends the groups of unknown owner hold.
int unownedCount(const QList<Group> &groups);

}  // namespace kept_sends
