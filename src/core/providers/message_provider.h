#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/message_list_model.h"
#include "core/models/app_settings.h"
#include "core/models/conversation_request_state.h"
#include "core/models/notification_center.h"
#include "core/providers/notification_center_models.h"
#include "core/models/dm_permission.h"
#include "core/models/relationship_records.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/shared_result.h"

class AccountProvider;
class ApiService;
class ChatMappingContext;
class Clock;
class ConversationStore;
class DesktopAlerts;
class NotificationService;
class WorkstationNotices;
class HistoryLoader;
class LiveChat;
class ScopedPrefs;
class TypingState;
struct MediaUrlContext;
class NoticeStore;
class WebSocketService;
class WindowRuntime;
class WriteQueue;
struct AppConnectivityEvent;
struct WSMessage;

// The window's chat core, as QML and the window root see it: every managed account's
// conversation list, the selected conversation, cached histories, live chat and notices.
// It is a facade: the state lives in one MessageState, the work in the parts under
// core/providers/messages/ (ConversationStore, HistoryLoader, LiveChat, WriteQueue,
// NoticeStore), which reach each other only through this facade or the shared state.
//
// Life: built by the window root, which feeds it the notification setting and the account
// store on every change of either; the sign-in feeds it the operator (syncAuthContext).
// Construction registers the 33 realtime handlers and the connectivity listener and starts
// the stored-state loads and the runtime configuration without waiting. dispose() removes
// every handler and listener; replies that arrive later find the state disposed and change
// nothing, and nothing notifies after it.
class MessageProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("MessageProvider belongs to the window root")
  // The properties notify in groups, each only when one of its values changed: a message
  // that comes in changes none of them, and the many bindings that read them stay as they
  // are. `revision` moves with every change of the chat state, for the few bindings that
  // read that state through a call.
  Q_PROPERTY(bool notificationsEnabled READ notificationsEnabled NOTIFY statusChanged)
  Q_PROPERTY(bool isLoading READ isLoading NOTIFY statusChanged)
  Q_PROPERTY(QString lastError READ lastErrorText NOTIFY statusChanged)
  Q_PROPERTY(bool runtimeConfigLoaded READ runtimeConfigLoaded NOTIFY statusChanged)
  Q_PROPERTY(bool externalHistoryFallbackEnabled READ externalHistoryFallbackEnabled NOTIFY statusChanged)
  Q_PROPERTY(ConversationListModel *conversations READ conversationModel CONSTANT)
  Q_PROPERTY(MessageListModel *messages READ messageModel CONSTANT)
  Q_PROPERTY(QString activeAccountId READ activeAccountId NOTIFY viewChanged)
  Q_PROPERTY(QString selectedConversationId READ selectedConversationId NOTIFY viewChanged)
  Q_PROPERTY(QString searchQuery READ searchQuery NOTIFY viewChanged)
  Q_PROPERTY(QString filterSelection READ filterStorageValue NOTIFY viewChanged)
  Q_PROPERTY(bool groupTreeExpanded READ groupTreeExpanded NOTIFY viewChanged)
  Q_PROPERTY(double workstationUnreadCount READ workstationUnreadCount NOTIFY workstationUnreadCountChanged)
  Q_PROPERTY(double supervisorUnreadCount READ supervisorUnreadCount NOTIFY workstationUnreadCountChanged)
  Q_PROPERTY(double systemUnreadCount READ systemUnreadCount NOTIFY workstationUnreadCountChanged)
  // The workstation notices (all sections, and each section), newest first.
  Q_PROPERTY(WorkstationNoticeListModel *workstationNotices READ workstationNoticeModel CONSTANT)
  Q_PROPERTY(WorkstationNoticeListModel *supervisorNotices READ supervisorNoticeModel CONSTANT)
  Q_PROPERTY(WorkstationNoticeListModel *systemNotices READ systemNoticeModel CONSTANT)
  // The last notice fetch failed: its ready-to-show reason (the lists and counts stay as they
  // were); empty after a successful fetch.
  Q_PROPERTY(QString workstationNoticesError READ workstationNoticesError NOTIFY workstationNoticesStatusChanged)
  Q_PROPERTY(bool workstationNoticesLoading READ workstationNoticesLoading NOTIFY workstationNoticesStatusChanged)
  // The notification centre's three sections, computed once per change of what they sum up.
  Q_PROPERTY(NotificationCenterModel *notificationCenterOverview READ notificationCenterModel CONSTANT)
  Q_PROPERTY(int revision READ revision NOTIFY changed)

 public:
  static constexpr qint64 kRuntimeConfigReuseMs = 5 * 60 * 1000;

  // One realtime event type, the name its calls are recorded under (LiveChat::calls) and
  // the member that takes it: `take` looks at the message, `keep` takes it over (a new chat
  // message is queued for its batch, not copied); neither for an event that is only
  // recorded. The table is built once, in registration order.
  struct RealtimeBinding {
    QString type;
    QString handler;
    void (MessageProvider::*take)(const WSMessage &) = nullptr;
    void (MessageProvider::*keep)(WSMessage &&) = nullptr;
  };
  static const QList<RealtimeBinding> &realtimeBindings();
  // Hands one event to the handler registered under `handler`, as the channel would (tests
  // that drive a handler without a frame). An unknown name does nothing.
  void deliverRealtime(const QString &handler, const WSMessage &message);

  explicit MessageProvider(WindowRuntime &runtime);
  ~MessageProvider() override;

  // ---- window root -----------------------------------------------------------------
  // Keeps the notification settings (desktop alerts on or off, sound, preview, grouping);
  // switching alerts on schedules the offline-unread recovery ("notification_enabled"),
  // switching them off cancels its pending start.
  void syncNotificationSettings(const AppSettings &settings);
  // The same with only the on/off switch changed in the held settings.
  void syncNotificationSettings(bool notificationEnabled);
  // The settings last handed in (none before the first).
  const std::optional<AppSettings> &notificationSettings() const;
  // Binds the window's account store (one change listener, however often it is bound);
  // with accounts loaded, prunes the notices of vanished accounts and schedules the
  // offline-unread recovery ("bind_account_provider"). The root binds the store again after
  // each of its notices, every badge change among them, which the change listener answers:
  // bound again while its list, scope, loading state and notification total are what they
  // were at the last binding, the store only has the notification counts synced.
  void bindAccountProvider(AccountProvider *accounts);
  // Ends the instance (see the class comment). Safe to call twice.
  void dispose();

  // ---- operator ----------------------------------------------------------------------
  // The operator switch. The same id as now changes nothing; another id (a number and its
  // digits are the same operator; blanks are not trimmed) clears every per-operator field,
  // then reloads the operator's stored state and completes when that is done.
  QCoro::Task<void> syncAuthContext(std::optional<qint64> operatorId);
  QCoro::Task<void> syncAuthContext(QString operatorId);
  // Sign-out: empties the whole offline write queue and removes it from storage; completes
  // once the removal is stored.
  QCoro::Task<void> clearPendingWriteQueueForCurrentAccount();

  // ---- runtime configuration -------------------------------------------------------------
  // Current within 5 minutes of the last load (a failed load counts); concurrent callers
  // share one request.
  QCoro::Task<void> refreshRuntimeConfig();
  // ---- session start (home screen) ------------------------------------------------------
  // Binds the realtime handlers (kept once however often called) and, for a given account,
  // loads its conversation list.
  QCoro::Task<void> connectSession(QString accountId = {});
  // Applies the notification setting, then refreshes the runtime configuration and the
  // workstation notice feed; calls made while one runs share it; a failure reaches the
  // caller.
  QCoro::Task<void> refreshWithSettings(AppSettings settings);
  QCoro::Task<void> refreshWithSettings(bool notificationEnabled);
  // One run of the "while away" alerts for unread conversations (see DesktopAlerts).
  QCoro::Task<void> recoverOfflineUnreadMessageNotifications(AppSettings settings);
  // Starts a run with the held settings without waiting (the home screen's session start).
  void recoverOfflineUnreadMessageNotifications();
  qint64 workstationUnreadCount() const;
  qint64 supervisorUnreadCount() const;
  qint64 systemUnreadCount() const;

  // ---- workstation notices (see WorkstationNotices) ------------------------------------------
  // Loads the first page of notices; concurrent calls share one fetch. A failed fetch keeps
  // the lists and counts and sets workstationNoticesError; it does not fail the caller.
  QCoro::Task<void> fetchMessages(AppSettings settings);
  // Newest first; all sections, or one.
  QList<WorkstationNotificationItem> getWorkstationNotifications(
      std::optional<NotificationCenterSectionType> sectionType = std::nullopt) const;
  std::optional<WorkstationNotificationItem> getWorkstationNotificationById(const QString &id) const;
  // The server's count when it reported one (moved locally since), else the listed count;
  // `tiktok` or none: the total.
  qint64 getWorkstationNotificationUnreadCount(
      std::optional<NotificationCenterSectionType> sectionType = std::nullopt) const;
  QString workstationNoticesError() const;
  bool workstationNoticesLoading() const;
  // Marks one notice (or one backend conversation) read: request first, then the local
  // state whatever the answer; a failure goes to the offline write queue.
  QCoro::Task<void> markMessageRead(QString id);
  // Every unread notice of a section (none: both sections) read.
  QCoro::Task<void> markInternalNotificationsRead(std::optional<NotificationCenterSectionType> section);
  // Every notice read, and every unread conversation of the active account.
  QCoro::Task<void> markAllRead();
  // Removes the notice at once, then deletes it on the backend (queued when that fails).
  void removeWorkstationNotification(const QString &id);
  // Opens the conversation a message notification names (its account loaded first when
  // needed); true when a conversation was opened.
  QCoro::Task<bool> openConversationForMessageNotification(std::optional<QString> accountId,
                                                           QString conversationId, QString messageId);
  // The notification centre's summary as it stands now.
  NotificationCenterOverview notificationCenterOverview() const;

  // QML entry points of the notice screens; each starts the operation (failures are logged;
  // the notice writes never fail towards the screen).
  Q_INVOKABLE void refreshNotices();
  Q_INVOKABLE WorkstationNotificationItem workstationNotice(const QString &id) const;
  // "supervisor", "system", or "" / "tiktok" for the total.
  Q_INVOKABLE qint64 workstationUnreadFor(const QString &section) const;
  Q_INVOKABLE void markNoticeRead(const QString &id);
  // "supervisor" or "system"; "" marks both.
  Q_INVOKABLE void markNoticeSectionRead(const QString &section);
  Q_INVOKABLE void markAllNoticesRead();
  Q_INVOKABLE void removeNotice(const QString &id);
  Q_INVOKABLE void openMessageNotification(const QString &accountId, const QString &conversationId,
                                           const QString &messageId);
  WorkstationNoticeListModel *workstationNoticeModel() const { return _noticeModels.all; }
  WorkstationNoticeListModel *supervisorNoticeModel() const { return _noticeModels.supervisor; }
  WorkstationNoticeListModel *systemNoticeModel() const { return _noticeModels.system; }
  NotificationCenterModel *notificationCenterModel() const { return _centerModel; }

  // ---- conversation store (see ConversationStore) ------------------------------------------
  QCoro::Task<void> loadConversations(QString accountId, bool markSelectedConversationAsExplicitOpen = false,
                                      bool preserveHiddenSelectedConversation = true);
  QCoro::Task<bool> toggleConversationPin(Conversation conversation);
  QCoro::Task<void> setConversationFilterSelection(ConversationFilterSelection selection);
  QCoro::Task<void> setConversationSearchQuery(QString query);
  QCoro::Task<void> setConversationGroupTreeExpanded(bool expanded);
  QCoro::Task<void> refreshConversationGroups(std::optional<QString> accountId = {});
  QList<Conversation> getAllConversationsByAccount(const QString &accountId) const;
  QList<Conversation> getFilteredConversationsByAccount(const QString &accountId) const;
  const QList<ConversationGroup> &conversationGroups() const { return _state.conversationGroups; }
  QHash<ConversationSystemGroupKey, qint64> getConversationSystemGroupCounts();
  QCoro::Task<void> createConversationGroup(QString name, QString color);
  QCoro::Task<void> updateConversationGroup(QString groupId, QString name, QString color);
  QCoro::Task<void> deleteConversationGroup(QString groupId);
  QCoro::Task<void> assignConversationToGroup(Conversation conversation, QString groupId);
  QCoro::Task<void> removeConversationFromGroup(Conversation conversation, QString groupId);
  QCoro::Task<void> reorderConversationGroups(QString movedGroupId, QString targetGroupId);
  QCoro::Task<void> setConversationGroupCollapsed(QString groupId, bool collapsed);
  QCoro::Task<std::optional<ChatUserProfileSnapshot>> refreshConversationUserProfile(QString accountId,
                                                                                     QString conversationId);
  bool isRefreshingProfile(const QString &accountId, const QString &uid) const;
  std::optional<ChatUserProfileSnapshot> getConversationUserProfile(const QString &conversationId) const;
  bool isConversationUserProfileLoading(const QString &accountId, const QString &conversationId) const;

  // ---- opening and navigation (see ConversationStore) ------------------------------------------
  void openConversation(const Conversation &conversation, bool debounceLoad = false, bool loadMessages = true);
  bool openConversationById(const QString &conversationId, bool loadMessages = true);
  void selectConversation(const Conversation &conversation, bool debounceLoad, bool loadMessages);
  bool selectConversationById(const QString &conversationId, bool loadMessages);
  void prepareConversationNavigationHint(const QString &accountId, const QString &conversationId);
  QCoro::Task<DMPermissionResult> checkRecipientDMPermission(QString accountId, QString targetUid);
  QCoro::Task<RelationshipConversationOpenResult> ensureConversationByTargetAndOpen(ConversationTarget target);
  QCoro::Task<void> deleteConversation(Conversation conversation, std::optional<QString> accountId = {});
  QCoro::Task<json::object> fetchConversationReportContext(QString accountId, QString conversationId);
  // ---- DM requests ------------------------------------------------------------------------------
  std::optional<ConversationRequestActionState> getConversationRequestActionState(const QString &conversationId) const;
  QCoro::Task<void> approveConversationRequest(QString conversationId);
  QCoro::Task<void> deleteConversationRequest(QString conversationId);
  // ---- relationship panel -----------------------------------------------------------------------
  QCoro::Task<std::optional<RelationshipPanelSummarySnapshot>> loadRelationshipSummary(QString accountId,
                                                                                      bool force = false);
  std::optional<RelationshipPanelSummarySnapshot> getRelationshipSummary(const QString &accountId) const;
  bool isRelationshipSummaryLoading(const QString &accountId) const;
  QCoro::Task<std::optional<RelationshipMembersPageSnapshot>> loadRelationshipMembersPage(
      QString accountId, bool force, int page, int pageSize, RelationshipPanelTab tab, QString search = {});
  std::optional<RelationshipMembersPageSnapshot> getRelationshipMembersPage(const QString &accountId, int page,
                                                                            int pageSize, const QString &search,
                                                                            RelationshipPanelTab tab) const;
  bool isRelationshipMembersLoading(const QString &accountId, int page, int pageSize, const QString &search,
                                    RelationshipPanelTab tab) const;
  std::optional<QString> getRelationshipMembersError(const QString &accountId, int pageSize, const QString &search,
                                                     RelationshipPanelTab tab) const;
  QList<RelationshipMemberSnapshot> getRelationshipMembersMergedItems(const QString &accountId, int pageSize,
                                                                      const QString &search, RelationshipPanelTab tab,
                                                                      int pageCount) const;
  QCoro::Task<void> markRelationshipVisitorsRead(QString accountId);
  QCoro::Task<RelationshipConversationOpenResult> ensureRelationshipConversationAndOpen(
      QString accountId, RelationshipMemberSnapshot member);

  // QML entry points: each starts the operation and shows its failure as the last error.
  // A click on a row of the conversation list: opened at once, its history 140 ms after the
  // last of a burst of clicks.
  Q_INVOKABLE void openListConversation(const QString &conversationId);
  // How many conversations the account has, before any filter or search.
  Q_INVOKABLE int allConversationCount(const QString &accountId) const;
  Q_INVOKABLE void openAccount(const QString &accountId);
  Q_INVOKABLE void setSearchText(const QString &text);
  Q_INVOKABLE void setFilter(const QString &storageValue);
  Q_INVOKABLE void togglePin(const QString &conversationId);

  // ---- typing (see TypingState) -------------------------------------------------------------------
  // The composer reports whether the operator is typing in the open conversation; the chat
  // pane and the conversation tiles ask whether a peer is typing.
  Q_INVOKABLE void reportLocalTyping(const QString &accountId, const QString &conversationId, bool isTyping);
  Q_INVOKABLE bool isRemoteTyping(const QString &accountId, const QString &conversationId,
                                  const QString &participantUserId = {}) const;
  TypingState &typing() { return *_typing; }

  // ---- history (see HistoryLoader) -------------------------------------------------------------
  QCoro::Task<bool> loadOlderMessages(QString conversationId);
  bool hasMoreOlderMessages(const QString &conversationId) const;
  bool isLoadingOlderMessages(const QString &conversationId) const;
  bool canRetryOlderMessages(const QString &conversationId) const;
  QString getOlderMessagesError(const QString &conversationId) const;
  bool isConversationHistoryLoading(const QString &conversationId, const QString &accountId = {}) const;
  QList<Message> getMessages(const QString &conversationId) const;
  // QML: the selected conversation's paging state and the request for its older page.
  Q_INVOKABLE void loadOlder();
  Q_INVOKABLE bool canLoadOlder() const;
  Q_INVOKABLE QString olderMessagesError() const;

  // ---- chat pane reads ------------------------------------------------------------------------
  // The selected conversation as stored (none without a selection).
  const std::optional<Conversation> &selectedConversation() const { return _state.selectedConversation; }
  // What the caches hold for an account, for the empty-history texts (see HistoryLoader).
  QList<QPair<QString, qint64>> getMessageCacheDiagnostics(const QString &accountId,
                                                           const QString &conversationId) const;

  // ---- live chat: sends, delivery checks, message actions, media (see LiveChat) -----------
  // Sends still waiting for their answer, and keeping them (as failed rows with Resend), for
  // their operator only, over an exit or a sign-out: see LiveChat's unsent sends.
  int openSendCount() const;
  // `signedInOperator`: the window's operator, for a chat that was never told who it is.
  QCoro::Task<void> keepUnsentSendsForRestart(QString signedInOperator = {});
  // A text send: `failed` only for empty input; otherwise pending, unknown or sent, or the
  // humanised failure thrown.
  QCoro::Task<MessageStatus> sendMessage(QString accountId, QString text, QString conversationId,
                                         MessageType type = MessageType::text, std::optional<Message> replyTo = {});
  std::optional<QString> takeLastDeliveryNotice();
  QCoro::Task<MessageStatus> resendFailedMessage(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<void> reconcilePendingMessage(QString accountId, QString conversationId, QString messageId);
  static bool canReconcileMessage(const Message &message);
  QCoro::Task<void> recallMessage(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<void> deleteMessage(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<void> toggleMessageReaction(QString accountId, QString conversationId, Message message);
  QCoro::Task<void> refreshConversationReactions(QString accountId, QString conversationId);
  bool isMessageReactedByMe(const Message &message, const QString &accountId) const;
  QCoro::Task<json::object> submitMessageAppeal(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<void> sendImageMessage(QString accountId, QByteArray bytes, QString conversationId, QString fileName);
  QCoro::Task<void> sendAudioMessage(QString accountId, QByteArray bytes, QString conversationId, QString fileName,
                                     std::optional<qint64> durationMs = {});
  QCoro::Task<void> sendShareVideoMessage(QString accountId, QString conversationId, QString videoLink);
  void notifyConversationMediaUnavailable(const QString &conversationId);

  // ---- live chat: read state and the chat viewport (see LiveChat) --------------------------
  // A view that shows a conversation reports it under its own source key (the chat workspace
  // uses "chat_workspace") after every change of what it shows or of the application's
  // lifecycle, and withdraws the report when it closes.
  Q_INVOKABLE void updateChatViewportState(const QString &accountId, const QString &conversationId, bool foreground,
                                           bool visible, const QString &sourceKey);
  Q_INVOKABLE void clearChatViewportState(const QString &sourceKey);
  // Clears the unread count now and tells the backend; never fails (a failure is queued).
  QCoro::Task<void> markConversationRead(QString conversationId);
  Q_INVOKABLE void markRead(const QString &conversationId);
  // The window's desktop toasts.
  NotificationService &notificationService();

  ConversationStore &store() { return *_store; }
  HistoryLoader &historyLoader() { return *_history; }
  ConversationListModel *conversationModel() const { return _model; }
  MessageListModel *messageModel() const { return _messageModel; }
  ChatMappingContext &mappingContext();
  // How this window resolves avatar and media URLs (backend origin, image proxy).
  const MediaUrlContext &mediaUrlContext();
  ApiService &api() { return _api; }
  WebSocketService &webSocket() { return _ws; }
  ScopedPrefs &prefs();
  Clock &clock() const;
  // Tells listeners (and the list model) that the state changed; nothing after dispose.
  void notifyListeners() { notify(); }
  // Publishes the account ids of one unbind on the unbound-account stream (nothing once
  // disposed).
  void publishUnboundAccounts(const QStringList &accountIds);

  QString activeAccountId() const { return _state.activeAccountId.value_or(QString()); }
  QString selectedConversationId() const;
  QString searchQuery() const { return _state.searchQuery; }
  QString filterStorageValue() const { return _state.filterSelection.storageValue(); }
  bool groupTreeExpanded() const { return _state.groupTreeExpanded; }

  // ---- reads -------------------------------------------------------------------------------
  const MessageState &state() const { return _state; }
  bool isDisposed() const { return _state.disposed; }
  bool notificationsEnabled() const;
  bool isLoading() const { return _state.isLoading; }
  QString lastErrorText() const { return _state.lastError.value_or(QString()); }
  bool runtimeConfigLoaded() const { return _state.runtimeConfigLoaded; }
  bool externalHistoryFallbackEnabled() const { return _state.externalHistoryFallbackEnabled; }
  int revision() const { return _revision; }
  AccountProvider *boundAccountProvider() const;
  // The operator id as last given ("" when signed out), and its number when it has one.
  const QString &authUserIdText() const { return _state.authUserId; }
  std::optional<qint64> authUserId() const;
  quint64 authRevision() const { return _state.authRevision; }
  // Reasons of the offline-unread recoveries scheduled so far, oldest first.
  const QStringList &scheduledRecoveries() const;
  bool recoveryRetryPending() const;
  // Every call into the parts and every start-up step, in order (see RecordedCalls).
  const QStringList &journal() const { return _journal; }
  void clearJournal() { _journal.clear(); }

  LiveChat &liveChat() { return *_liveChat; }
  WriteQueue &writeQueue() { return *_writeQueue; }
  NoticeStore &notices() { return *_notices; }
  WorkstationNotices &workstationNoticeStore() { return *_workstation; }
  DesktopAlerts &desktopAlerts() { return *_alerts; }
  MessageState &mutableState() { return _state; }

 signals:
  // Every change of the chat state.
  void changed();
  void statusChanged();
  void viewChanged();
  void workstationUnreadCountChanged();
  void workstationNoticesStatusChanged();
  void offlineUnreadRecoveryScheduled(const QString &reason);
  // The unbound-account stream: the account ids of each unbind event the backend sent for
  // this operator. Nothing is emitted once the instance is disposed.
  void unboundAccountsChanged(const QStringList &accountIds);

 private:
  // What the grouped properties showed at the last notification.
  struct Shown {
    struct Status {
      bool notificationsEnabled = false, isLoading = false, runtimeConfigLoaded = false, externalFallback = false;
      QString lastError;
      bool operator==(const Status &) const = default;
    } status;
    struct View {
      QString activeAccountId, selectedConversationId, searchQuery, filterSelection;
      bool groupTreeExpanded = false;
      bool operator==(const View &) const = default;
    } view;
    qint64 workstationUnread = 0, supervisorUnread = 0, systemUnread = 0;
    QString noticesError;
    bool noticesLoading = false;
  };
  struct NoticeModels {
    WorkstationNoticeListModel *all = nullptr;
    WorkstationNoticeListModel *supervisor = nullptr;
    WorkstationNoticeListModel *system = nullptr;
  };
  // What the centre's overview was last built from (message_provider.cpp).
  struct OverviewSources;
  // Feeds the notice models and the centre's overview (each only when what it shows changed;
  // the overview is not built again while what it is built from stays the same).
  void publishNotices();
  void notify();
  void bindRealtimeListeners();
  void unbindRealtimeListeners();
  void bindConnectivityListeners();
  // Records the event, then runs the binding's member; a failure is logged, never thrown.
  void deliver(const RealtimeBinding &binding, const WSMessage &message);
  void deliver(const RealtimeBinding &binding, WSMessage &&message);
  // The realtime members of the table: each hands the event to the part that applies it.
  template <class Part>
  Part &part();
  template <class Part, void (Part::*Handle)(const WSMessage &)>
  void route(const WSMessage &message) {
    (part<Part>().*Handle)(message);
  }
  void keepChatMessageCreated(WSMessage &&message);
  void handleBoundAccountProviderChanged();
  void clearPerOperatorState();
  QCoro::Task<void> reloadForOperator();
  QCoro::Task<void> loadRuntimeConfig(std::shared_ptr<SharedDone> result);

  WindowRuntime &_runtime;
  ApiService &_api;
  WebSocketService &_ws;
  MessageState _state;
  Shown _shown;
  int _revision = 0;
  QStringList _journal;
  std::unique_ptr<LiveChat> _liveChat;
  std::unique_ptr<TypingState> _typing;
  std::unique_ptr<WriteQueue> _writeQueue;
  std::unique_ptr<NoticeStore> _notices;
  std::unique_ptr<WorkstationNotices> _workstation;
  std::unique_ptr<DesktopAlerts> _alerts;
  std::unique_ptr<HistoryLoader> _history;
  std::unique_ptr<ConversationStore> _store;
  std::unique_ptr<ChatMappingContext> _mapping;
  ConversationListModel *_model = nullptr;
  MessageListModel *_messageModel = nullptr;
  NoticeModels _noticeModels;
  NotificationCenterModel *_centerModel = nullptr;
  std::unique_ptr<OverviewSources> _overviewSources;
  // Each account's first place in the store's display order, at the store's full notice.
  mutable std::optional<std::pair<const AccountProvider *, quint64>> _accountRankFor;
  mutable QHash<QString, int> _accountRank;
  std::unique_ptr<MediaUrlContext> _media;
  QPointer<AccountProvider> _accountProvider;
  QMetaObject::Connection _accountListener;
  // What the bound store was at the last binding (see bindAccountProvider).
  struct BoundStore {
    quint64 scope = 0, list = 0;
    qint64 notifications = 0;
    int count = 0;
    bool loading = false, failed = false;
    bool operator==(const BoundStore &) const = default;
  };
  std::optional<BoundStore> _boundStore;
  QMetaObject::Connection _connectivitySubscription;
  bool _realtimeListenersBound = false;
  bool _unboundChannelOpen = true;
  std::shared_ptr<SharedDone> _runtimeConfigFuture;
  std::shared_ptr<SharedDone> _noticeRefresh;
};
