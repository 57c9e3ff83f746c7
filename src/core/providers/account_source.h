#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <optional>

#include "core/models/account.h"

// What the DM connection lines (and other readers outside the account subsystem) need of
// the window's account store: the loaded accounts in display order, a lookup by id, the
// binding revision and a change notification. The window's AccountProvider implements it;
// tests use a small fake.
class AccountSource : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~AccountSource() override = default;

  // A copy of the loaded accounts in display order (pinned first); empty before the first
  // page and after sign-out.
  virtual QList<Account> accounts() const = 0;
  // The first loaded account with that id, or none.
  virtual std::optional<Account> getAccountById(const QString &id) const = 0;
  // 0 at creation and after every operator-scope change; +1 whenever a bind or unbind
  // event names account ids.
  virtual int bindingRevision() const = 0;
  // The account ids that the last change removed from the list.
  virtual QSet<QString> lastRemovedAccountIds() const = 0;
  // The serial of the latest notice that changed more than the accounts' badges (unread
  // counts, notification counts, a last activity that leaves the display order): readers
  // that read nothing of the badges skip the notices that leave it. None when the source
  // cannot tell (every notice may then change anything).
  virtual std::optional<quint64> fullChangeSerial() const { return std::nullopt; }

 signals:
  // After every change of the store (list, paging, badges, unread counts, binding revision).
  void changed();
};
