#pragma once

#include <QCoreApplication>
#include <QList>
#include <QSet>
#include <QString>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/json/json.h"
#include "core/models/app_settings.h"
#include "core/models/conversation.h"
#include "core/models/message.h"
#include "core/models/notification_center.h"
#include "core/models/workstation_notice.h"
#include "core/providers/messages/pending_write_task.h"
#include "core/utils/shared_result.h"

class MessageProvider;
struct MessageState;
struct WSMessage;

// The workstation notices of the chat core: the backend's supervisor, broadcast and system
// messages to the operator, in two section lists (newest first after an event) with unread
// counts the server may override.
//
// - Fetch (fetchMessages): the first page of 30; concurrent calls share one. A successful
//   fetch replaces both lists and the three counts; the alerts for notices that became
//   unread since the previous successful fetch follow (none after the first one: what the
//   first fetch finds counts as seen). A failed fetch keeps the lists and counts as they
//   were and keeps its reason in error() until the next successful fetch.
// - Counts: a count the server reported is held and moved locally (never below 0) by reads,
//   deletes and new notices until the next server value; an unset count is the list's.
// - Realtime: notice events are upserted (a notice once read stays read; each section keeps
//   at most 300, dropping only read ones); state events apply read, read-all, delete and the
//   server's counts; account-sync and security events become system notices.
// - Writes: mark read sends first, then changes the local state whatever the answer; delete
//   changes it first; failures go to the offline write queue; 404 counts as done.
// - With no account active, the visible conversation list holds one row per notice group
//   (or the welcome row when no notice is held).
class WorkstationNotices {
  Q_DECLARE_TR_FUNCTIONS(WorkstationNotices)

 public:
  static constexpr int kSectionCap = 300;

  // What the notices ask of the other parts of the chat core; the facade hands it over and
  // the notices hold no other part.
  struct Links {
    // Desktop alerts: the settings held and handed in, and the alerts of new notices.
    std::function<std::optional<AppSettings>()> alertSettings;
    std::function<void(const AppSettings &settings)> syncAlertSettings;
    std::function<QCoro::Task<void>(QSet<QString> previousUnreadIds, AppSettings settings)> alertNewUnread;
    std::function<QCoro::Task<void>(WorkstationNotice notice, AppSettings settings)> alertSingle;
    // Live chat: a backend conversation's read state.
    std::function<bool(const QString &conversationId)> isCSScopedConversation;
    std::function<void(const QString &conversationId, qint64 count)> setConversationUnread;
    std::function<QCoro::Task<void>(QString conversationId)> markConversationRead;
    // The store: pins over the notice rows, and a conversation made available to open.
    std::function<Conversation(const Conversation &row)> applyLocalPinState;
    std::function<QCoro::Task<std::optional<Conversation>>(QString accountId, QString conversationId)>
        ensureConversationAvailable;
    // The TikTok notices of an account synced, and the offline write queue.
    std::function<void(const QString &accountId, bool force, bool pullRemote)> syncTikTokNotices;
    std::function<void(const PendingWriteTask &task)> enqueueWrite;
  };

  WorkstationNotices(MessageProvider &facade, MessageState &state);
  void setLinks(Links links) { _links = std::move(links); }

  // ---- store -------------------------------------------------------------------------------
  QCoro::Task<void> fetchMessages(AppSettings settings);
  const QList<WorkstationNotice> &supervisorNotices() const { return _supervisor; }
  const QList<WorkstationNotice> &systemNotices() const { return _system; }
  bool fetchedOnce() const { return _fetchedOnce; }
  bool isFetching() const { return bool(_fetch); }
  const QString &error() const { return _error; }
  QList<WorkstationNotificationItem> items(std::optional<NotificationCenterSectionType> section) const;
  std::optional<WorkstationNotificationItem> itemById(const QString &id) const;
  qint64 unreadCount(std::optional<NotificationCenterSectionType> section) const;
  // Ids of the unread notices held now.
  QSet<QString> collectUnreadIds() const;
  // Replaces the lists (tests and benchmarks).
  void setNotices(QList<WorkstationNotice> supervisor, QList<WorkstationNotice> system);

  // ---- counts --------------------------------------------------------------------------------
  void increaseOverrideForCategory(const QString &category);
  void increaseOverrideForSection(NotificationCenterSectionType section);
  void decreaseOverrideForSection(NotificationCenterSectionType section);
  void decreaseOverrideBy(qint64 n, std::optional<NotificationCenterSectionType> section);
  void applyCountOverrideFromPayload(const json::object &payload);

  // ---- realtime ------------------------------------------------------------------------------
  void handleRealtimeNewMessage(const WSMessage &message);
  void handleRealtimeSystemNotification(const WSMessage &message);
  void handleCSWorkstationNotification(const WSMessage &message);
  void handleStateChanged(const WSMessage &message);
  void handleAccountSyncNotification(const WSMessage &message);
  void handleSecurityNotification(const WSMessage &message);
  std::optional<WorkstationNotice> normalizeRealtimeEvent(const WSMessage &message, const QString &fallbackCategory) const;
  // True when a notice with a new id was inserted unread.
  bool upsert(QList<WorkstationNotice> &list, WorkstationNotice notice);

  // ---- writes --------------------------------------------------------------------------------
  QCoro::Task<void> markMessageRead(QString id);
  QCoro::Task<void> markInternalNotificationsRead(std::optional<NotificationCenterSectionType> section);
  QCoro::Task<void> markAllRead();
  void removeWorkstationNotification(const QString &id);
  bool removeLocal(const QString &id);
  QCoro::Task<bool> openConversationForMessageNotification(std::optional<QString> accountId, QString conversationId,
                                                           QString messageId);
  bool isKnownNoticeId(const QString &id) const;
  bool isKnownConversationId(const QString &id) const;

  // ---- notice conversation rows ----------------------------------------------------------------
  void syncLegacyConversationState();
  void rebuildConversations();
  QList<Conversation> buildConversationsFromMessages();
  Message toMessageModel(const WorkstationNotice &notice) const;

  // An operator switch: lists emptied, counts unset, the fetch in flight no longer shared,
  // and the next fetch counts as the first.
  void clearForOperatorSwitch();

 private:
  QCoro::Task<void> fetchInternal(AppSettings settings, std::shared_ptr<SharedDone> done);
  void ingestRealtimeEvent(const WSMessage &message, const QString &fallbackCategory);
  void ingestStructuredSystemEvent(const WSMessage &message, const QString &defaultContent, const QString &title);
  QCoro::Task<void> persistDelete(QString id);
  QList<WorkstationNotice> &listOf(NotificationCenterSectionType section) {
    return section == NotificationCenterSectionType::supervisor ? _supervisor : _system;
  }
  qint64 nowMs() const;

  MessageProvider &_facade;
  MessageState &_state;
  Links _links;
  QList<WorkstationNotice> _supervisor;
  QList<WorkstationNotice> _system;
  bool _fetchedOnce = false;
  // The notices that came in real time while a list request was under way: its reply may
  // have been made before them, and does not drop them (null while no fetch runs).
  std::optional<QStringList> _arrivedDuringFetch;
  std::shared_ptr<SharedDone> _fetch;
  QString _error;
};
