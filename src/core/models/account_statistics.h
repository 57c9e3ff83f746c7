#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include "core/models/account.h"

// Figures of a set of managed accounts, counted on the workstation so that the statistics
// screen works without the backend's overview and for any subset of accounts.
//
// Statuses and types are compared as exact text ("On" is no online account); counts are
// summed as they are (a negative badge lowers the sum). Area and label maps keep the order
// in which each name first appears.

// A name with its count, in an order the producer states.
using NamedCount = QPair<QString, qint64>;

struct AccountStatistics {
  qint64 totalAccounts = 0;
  qint64 onlineAccounts = 0;
  qint64 offlineAccounts = 0;
  qint64 expiredAccounts = 0;
  qint64 arrearsAccounts = 0;
  qint64 bannedAccounts = 0;
  qint64 businessAccounts = 0;
  qint64 dangerousAccounts = 0;
  qint64 totalUnread = 0;
  qint64 totalNotifications = 0;
  QList<NamedCount> areaCounts;   // first appearance order
  QList<NamedCount> labelCounts;  // first appearance order

  bool operator==(const AccountStatistics &) const = default;
};

namespace account_statistics {

// One pass over `accounts`.
AccountStatistics calculate(const QList<Account> &accounts);
// At most 6 (area, count) entries, largest count first, ties in first-appearance order;
// accounts without an area are skipped.
QList<NamedCount> topAreas(const QList<Account> &accounts);
// The same over the label names.
QList<NamedCount> topLabels(const QList<Account> &accounts);
// The first `limit` entries of `counts` by count, largest first, ties kept in order.
QList<NamedCount> largestFirst(QList<NamedCount> counts, int limit = 6);

}  // namespace account_statistics
