#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QList>
#include <QStringList>
#include <functional>

#include "core/models/conversation.h"
#include "core/models/notification_center.h"
#include "core/models/tiktok_notice.h"
#include "core/models/workstation_notice.h"

// The notification centre's summary (three sections: TikTok account alerts, supervisor
// notices, system notices), computed from what the chat core holds. A pure function of its
// inputs: MessageProvider computes it once per change of the store and hands it to the
// centre's models.
namespace notification_overview {

struct Texts {
  Q_DECLARE_TR_FUNCTIONS(NotificationCenter)
};

inline constexpr int kTikTokPreviewRows = 5;
inline constexpr int kNoticePreviewRows = 3;

struct Inputs {
  const QList<Conversation> *visible = nullptr;
  // Every account's full list, walked in `accountOrder` (accounts not named there follow in
  // the order of their ids).
  const QHash<QString, QList<Conversation>> *accountLists = nullptr;
  QStringList accountOrder;
  // The same order as each account's first position in it, used instead when set: the
  // accounts that hold a list are then put in order without a walk over every account.
  const QHash<QString, int> *accountRank = nullptr;
  qint64 accountStoreUnread = 0;  // AccountProvider.totalUnreadCount (0 without a store)
  const QList<TikTokNotice> *tiktokNotices = nullptr;
  qint64 tiktokUnread = 0;
  const QList<WorkstationNotice> *supervisor = nullptr;
  const QList<WorkstationNotice> *system = nullptr;
  qint64 supervisorUnread = 0;
  qint64 systemUnread = 0;
  // An account's display name, empty when the account is unknown.
  std::function<QString(const QString &)> accountName;
};

// Unread conversations (notice rows left out), one per account and id (the latest
// activity wins), newest activity first.
QList<Conversation> collectUnreadConversations(const Inputs &in);
// max(sum of the collected unread counts, the account store's total) + unread TikTok notices.
qint64 tiktokUnreadCount(const Inputs &in, const QList<Conversation> &collected);
// The kTikTokPreviewRows newest of the collected conversations and the TikTok notices,
// newest first; among equal times the conversations first, each in the order given.
QList<NotificationCenterPreviewItem> tiktokPreviewItems(const Inputs &in, const QList<Conversation> &collected);
QList<NotificationCenterPreviewItem> noticePreviewItems(const QList<WorkstationNotice> &list,
                                                        NotificationCenterSectionType type,
                                                        const std::function<QString(const QString &)> &accountName);
NotificationCenterOverview build(const Inputs &in);

}  // namespace notification_overview
