#include "core/providers/message_provider.h"

#include <exception>
#include <utility>

#include "core/l10n/translations.h"
#include "core/models/app_connectivity.h"
#include "core/models/ws_message.h"
#include "core/providers/account_provider.h"
#include "core/providers/messages/conversation_list_model.h"
#include "core/providers/messages/chat_message_toasts.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/desktop_alerts.h"
#include "core/providers/messages/notification_overview.h"
#include "core/providers/messages/workstation_notices.h"
#include "core/providers/messages/history_loader.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/store_mapping_context.h"
#include "core/providers/messages/typing_state.h"
#include "core/providers/messages/notice_store.h"
#include "core/providers/messages/write_queue.h"
#include "core/providers/tiktok_notice_provider.h"
#include "core/services/api_service.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/desktop_resource_proxy_service.h"
#include "core/services/notification_service.h"
#include "core/services/scoped_prefs.h"
#include "core/utils/avatar_utils.h"
#include "core/services/websocket_service.h"
#include "core/utils/account_realtime.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

template <>
LiveChat &MessageProvider::part<LiveChat>() {
  return *_liveChat;
}
template <>
ConversationStore &MessageProvider::part<ConversationStore>() {
  return *_store;
}
template <>
TypingState &MessageProvider::part<TypingState>() {
  return *_typing;
}
template <>
NoticeStore &MessageProvider::part<NoticeStore>() {
  return *_notices;
}
template <>
WorkstationNotices &MessageProvider::part<WorkstationNotices>() {
  return *_workstation;
}

const QList<MessageProvider::RealtimeBinding> &MessageProvider::realtimeBindings() {
  using MP = MessageProvider;
  using Take = void (MP::*)(const WSMessage &);
  static const QList<RealtimeBinding> bindings = [] {
    QList<RealtimeBinding> b;
    auto add = [&b](std::initializer_list<const char *> types, const char *handler, Take take = nullptr) {
      for (const char *type : types) b.append({QString::fromLatin1(type), QString::fromLatin1(handler), take});
    };
    using WN = WorkstationNotices;
    add({"new_message"}, "_handleRealtimeNewMessage", &MP::route<WN, &WN::handleRealtimeNewMessage>);
    add({"notification", "system_notification"}, "_handleRealtimeSystemNotification",
        &MP::route<WN, &WN::handleRealtimeSystemNotification>);
    add({"cs_workstation_notification"}, "_handleCSWorkstationNotification",
        &MP::route<WN, &WN::handleCSWorkstationNotification>);
    add({"cs_workstation_notification_state_changed"}, "_handleCSWorkstationNotificationStateChanged",
        &MP::route<WN, &WN::handleStateChanged>);
    b.append({QStringLiteral("cs_chat_message_created"), QStringLiteral("_handleCSChatMessageCreated"), nullptr,
              &MP::keepChatMessageCreated});
    // Typing, summaries, deletions and reactions wait in the same batch as the messages, in
    // arrival order.
    add({"cs_chat_conversation_updated"}, "_handleCSConversationUpdated",
        &MP::route<LiveChat, &LiveChat::queueRealtimeChatEvent>);
    add({"cs_chat_typing"}, "_handleCSChatTyping", &MP::route<LiveChat, &LiveChat::queueRealtimeChatEvent>);
    add({"cs_chat_message_read"}, "_handleCSChatMessageRead", &MP::route<LiveChat, &LiveChat::handleCSChatMessageRead>);
    add({"cs_chat_conversation_read"}, "_handleCSChatConversationRead",
        &MP::route<LiveChat, &LiveChat::handleCSChatConversationRead>);
    add({"cs_account_unread_updated"}, "_handleCSAccountUnreadUpdated",
        &MP::route<LiveChat, &LiveChat::handleCSAccountUnreadUpdated>);
    add({"cs_chat_message_recalled"}, "_handleCSChatMessageRecalled",
        &MP::route<LiveChat, &LiveChat::handleCSChatMessageRecalled>);
    add({"cs_chat_message_deleted"}, "_handleCSChatMessageDeleted",
        &MP::route<LiveChat, &LiveChat::queueRealtimeChatEvent>);
    add({"cs_chat_conversation_deleted"}, "_handleCSChatConversationDeleted",
        &MP::route<LiveChat, &LiveChat::queueRealtimeChatEvent>);
    add({"cs_chat_message_reaction"}, "_handleCSChatMessageReaction",
        &MP::route<LiveChat, &LiveChat::queueRealtimeChatEvent>);
    add({"cs_chat_groups_updated"}, "_handleCSConversationGroupsUpdated",
        &MP::route<ConversationStore, &ConversationStore::handleCSConversationGroupsUpdated>);
    add({"tiktok_dm_notification_received"}, "_handleTikTokNotificationReceived",
        &MP::route<LiveChat, &LiveChat::handleTikTokDMNoticeForChat>);
    add({"tiktok_dm_notification_state_changed"}, "_handleTikTokNotificationStateChanged",
        &MP::route<NoticeStore, &NoticeStore::handleTikTokNotificationStateChanged>);
    add({"cs_account_sync_start", "cs_account_sync_complete", "cs_account_sync_error"},
        "_handleCSAccountSyncNotification", &MP::route<WN, &WN::handleAccountSyncNotification>);
    add({"cs_login_blocked", "cs_account_locked", "cs_security_alert", "cs_security_policy_updated",
         "cs_global_security_policy_updated", "cs_global_policy_applied", "cs_ip_whitelist_updated",
         "cs_ip_blacklist_updated"},
        "_handleCSSecurityNotification", &MP::route<WN, &WN::handleSecurityNotification>);
    add({"cs_account_unbind"}, "_handleCSAccountUnbind", &MP::route<LiveChat, &LiveChat::handleCSAccountUnbind>);
    add({"cs_account_bind"}, "_handleCSAccountBind", &MP::route<LiveChat, &LiveChat::handleCSAccountBind>);
    add({"cs_account_bindings_changed"}, "_handleCSAccountBindingsChanged",
        &MP::route<LiveChat, &LiveChat::handleCSAccountBindingsChanged>);
    add({"connection_state_changed"}, "_handleConnectionStateChanged",
        &MP::route<LiveChat, &LiveChat::handleConnectionStateChanged>);
    return b;
  }();
  return bindings;
}

MessageProvider::MessageProvider(WindowRuntime &runtime)
    : QObject(nullptr),
      _runtime(runtime),
      _api(runtime.service<ApiService>()),
      _ws(runtime.service<WebSocketService>()),
      _liveChat(std::make_unique<LiveChat>(*this, _state)),
      _typing(std::make_unique<TypingState>(*this, _state)),
      _writeQueue(std::make_unique<WriteQueue>(*this, _state)),
      _notices(std::make_unique<NoticeStore>(_state)),
      _workstation(std::make_unique<WorkstationNotices>(*this, _state)),
      _alerts(std::make_unique<DesktopAlerts>(*this, _state)),
      _history(std::make_unique<HistoryLoader>(*this, _state)),
      _store(std::make_unique<ConversationStore>(*this, _state)),
      _model(new ConversationListModel(runtime.clock(), this)),
      _messageModel(new MessageListModel(runtime.clock(), this)) {
  _noticeModels.all = new WorkstationNoticeListModel(this);
  _noticeModels.supervisor = new WorkstationNoticeListModel(this);
  _noticeModels.system = new WorkstationNoticeListModel(this);
  _centerModel = new NotificationCenterModel(this);
  _mapping = std::make_unique<StoreMappingContext>(*this, *_store, _state);
  _store->setLinks({
      .stopLocalTyping = [this] { _liveChat->stopAllLocalTyping(); },
      .clearRemoteTyping = [this] { _liveChat->clearRemoteTypingStates(); },
      .clearReadStateForAccountSwitch = [this] { _liveChat->clearReadStateForAccountSwitch(); },
      .restoreUnsentSends = [this](const QString &accountId) { _liveChat->restoreUnsentSends(accountId); },
      .noteListLoaded = [this](const QString &accountId,
                               QList<Conversation> &rows) { _liveChat->noteConversationListLoaded(accountId, rows); },
      .markOpenedFromAccountEntry =
          [this](const QString &accountId) { _liveChat->markSelectedConversationOpenedFromAccountEntry(accountId); },
      .markReadAfterExplicitOpen =
          [this](const QString &accountId, const QString &conversationId) {
            _liveChat->tryMarkConversationReadAfterExplicitOpen(accountId, conversationId);
          },
      .readCountedConversationOnScreen =
          [this](const QString &accountId, const QString &conversationId) {
            _liveChat->readCountedConversationOnScreen(accountId, conversationId);
          },
      .mergeUnreadFromRecentRead =
          [this](const Conversation &row) { return _liveChat->mergeConversationUnreadFromRecentRead(row); },
      .cancelHistoryRetries = [this] { _history->cancelAutoRetryTimers(); },
      .cancelHistoryRetry = [this](const QString &conversationId) { _history->cancelAutoRetryTimer(conversationId); },
      .loadHistoryForConversation =
          [this](Conversation conversation, QString accountId, std::optional<quint64> listLoadRevision,
                 std::optional<quint64> selectionRevision) {
            return _history->loadMessagesForConversation(std::move(conversation), std::move(accountId),
                                                         listLoadRevision, selectionRevision);
          },
      .loadHistoryById =
          [this](QString conversationId, std::optional<quint64> listLoadRevision, QString accountId,
                 bool allowRemoteFallback) {
            return _history->loadMessagesByConversationId(std::move(conversationId), listLoadRevision,
                                                          std::move(accountId), allowRemoteFallback);
          },
      .loadHistory =
          [this](QString conversationId, HistoryLoadOptions options) {
            return _history->loadMessages(std::move(conversationId), std::move(options));
          },
      .isHistoryLoadCurrent =
          [this](const QString &accountId, const QString &conversationId, std::optional<quint64> listLoadRevision,
                 std::optional<quint64> selectionRevision) {
            return _history->isConversationMessageLoadCurrent(accountId, conversationId, listLoadRevision,
                                                              selectionRevision);
          },
      .loadRecentAccountMessages =
          [this](QString accountId, int limit, bool allowRemoteFallback) {
            return _history->tryLoadRecentAccountMessages(std::move(accountId), limit, allowRemoteFallback);
          },
      .schedulePrefill =
          [this](const QString &accountId, int conversationCount, quint64 listLoadRevision) {
            _history->scheduleConversationMessagesPrefill(accountId, conversationCount, listLoadRevision);
          },
      .scheduleHistoryWarmup =
          [this](const QString &accountId, const QString &conversationId) {
            _history->scheduleRelationshipConversationHistoryWarmup(accountId, conversationId);
          },
  });
  _alerts->setLinks({
      .conversationOnScreen =
          [this](const QString &accountId, const QString &conversationId) {
            return _liveChat->isConversationCurrentlyVisible(accountId, conversationId);
          },
      .loadAccountList =
          [this](QString accountId, int pageSize) {
            return _store->loadChatConversationsForAccount(std::move(accountId), pageSize, std::nullopt,
                                                           ConversationFilterSelection(), QString());
          },
      .workstationNotices = [this] { return _workstation->systemNotices() + _workstation->supervisorNotices(); },
  });
  _workstation->setLinks({
      .alertSettings = [this] { return _alerts->settings(); },
      .syncAlertSettings = [this](const AppSettings &settings) { _alerts->syncNotificationSettings(settings); },
      .alertNewUnread =
          [this](QSet<QString> previousUnreadIds, AppSettings settings) {
            return _alerts->notifyNewUnreadMessages(std::move(previousUnreadIds), std::move(settings));
          },
      .alertSingle =
          [this](WorkstationNotice notice, AppSettings settings) {
            return _alerts->notifySingleMessageIfNeeded(std::move(notice), std::move(settings));
          },
      .isCSScopedConversation =
          [this](const QString &conversationId) { return _liveChat->isCSScopedConversationId(conversationId); },
      .setConversationUnread =
          [this](const QString &conversationId, qint64 count) { _liveChat->setConversationUnread(conversationId, count); },
      .markConversationRead =
          [this](QString conversationId) { return _liveChat->markConversationReadInternal(std::move(conversationId)); },
      .applyLocalPinState = [this](const Conversation &row) { return _store->applyLocalConversationPinState(row); },
      .ensureConversationAvailable =
          [this](QString accountId, QString conversationId) {
            return _store->ensureConversationAvailableForAccount(std::move(accountId), std::move(conversationId));
          },
      .syncTikTokNotices =
          [this](const QString &accountId, bool force, bool pullRemote) {
            _notices->syncTikTokNotificationsForAccount(accountId, force, pullRemote);
          },
      .enqueueWrite = [this](const PendingWriteTask &task) { _writeQueue->enqueue(task); },
  });
  _history->setJournal(&_journal);
  _history->setLinks({
      .noteLoadedBeforeEvent =
          [this](const QString &accountId, const QString &conversationId, const QList<Message> &cachedBefore,
                 const QList<Message> &loaded) {
            _liveChat->noteLoadedBeforeEvent(accountId, conversationId, cachedBefore, loaded);
          },
      .applyPendingReadReceipt = [this](const QString &id) { return _liveChat->applyPendingChatReadReceipt(id); },
      .hydrateProfiles =
          [this](QString accountId, QStringList uids, std::function<bool()> current, QString conversationId) {
            return _store->hydrateProfiles(std::move(accountId), std::move(uids), std::move(current),
                                           std::move(conversationId));
          },
      .refreshMeta =
          [this](QString accountId, QString conversationId) {
            return _store->refreshConversationMetaFromServer(std::move(accountId), std::move(conversationId));
          },
      .putBackAccountRows =
          [this](const QString &accountId, const QList<Conversation> &rows) {
            _store->upsertConversationsIntoAccountBaseline(accountId, rows);
            _store->refreshVisibleConversationSnapshotForAccount(accountId);
          },
  });
  _liveChat->setJournal(&_journal);
  _liveChat->setLinks({
      .upsertAccountRow = [this](const QString &accountId,
                                 const Conversation &row) { _store->upsertConversationIntoAccountBaseline(accountId, row); },
      .refreshVisibleList =
          [this](const QString &accountId, bool forceDuringRealtimeBatch) {
            _store->refreshVisibleConversationSnapshotForAccount(accountId, forceDuringRealtimeBatch);
          },
      .upsertConversationFromPayload = [this](const json::object &payload) { _store->upsertConversationFromPayload(payload); },
      .notePushedConversation =
          [this](const QString &accountId, const QString &conversationId, bool brandNew) {
            _store->notePushedConversation(accountId, conversationId, brandNew);
          },
      .noteListedConversations =
          [this](const QString &accountId, const QList<Conversation> &rows) {
            _store->noteListedConversations(accountId, rows);
          },
      .evictPushedConversations = [this] { _store->evictPushedConversations(true); },
      .releaseLetGoConversations = [this] { _store->releaseLetGoConversationsSoon(); },
      .syncAccountUnreadCount = [this](const QString &accountId) { _store->syncAccountUnreadCountForAccount(accountId); },
      .recomputeGroupCounts =
          [this] {
            _store->recomputeConversationSystemGroupCountsFromCache();
            _store->recomputeConversationCustomGroupCountsFromCache();
          },
      .applyConversationDeleted =
          [this](const QString &accountId, const QString &conversationId) {
            _store->applyConversationDeletedLocally(accountId, conversationId);
          },
      .peerProfile = [this](const QString &conversationId) { return _store->getConversationUserProfile(conversationId); },
      .applyRecentProfile =
          [this](const QString &accountId, const QString &uid, const QString &conversationId,
                 const QString &messageId) {
            return _store->applyRecentlyFetchedProfile(accountId, uid, conversationId, messageId);
          },
      .hydrateProfile =
          [this](QString accountId, QString uid, QString conversationId) {
            return _store->hydrateSingleUserProfile(std::move(accountId), std::move(uid), std::move(conversationId));
          },
      .loadHistory =
          [this](QString conversationId, HistoryLoadOptions options) {
            return _history->loadMessages(std::move(conversationId), std::move(options));
          },
      .cancelHistoryRetry = [this](const QString &conversationId) { _history->cancelAutoRetryTimer(conversationId); },
      .stopLocalTyping = [this] { _typing->stopAllLocalTyping(); },
      .clearRemoteTyping = [this] { _typing->clearRemoteTypingStates(); },
      .typingEvent = [this](const WSMessage &event) { _typing->handleCSChatTyping(event); },
      .tiktokNoticeReceived = [this](const WSMessage &message) { _notices->handleTikTokNotificationReceived(message); },
      .syncTikTokNotices =
          [this](const QString &accountId, bool force, bool pullRemote) {
            _notices->syncTikTokNotificationsForAccount(accountId, force, pullRemote);
          },
      .forgetAccounts =
          [this](const QSet<QString> &accountIds) {
            _writeQueue->removeTasksOfAccounts(accountIds);
            _notices->removeTikTokNotificationsForAccounts(accountIds, false);
          },
      .enqueueWrite = [this](const PendingWriteTask &task) { _writeQueue->enqueue(task); },
  });
  _liveChat->toasts().setAlert(
      [this](const QString &accountId, const QString &conversationId, bool isNew, const Message &message) {
        return _alerts->notifyCSChatMessageIfNeeded(accountId, conversationId, isNew, message);
      });
  _writeQueue->setJournal(&_journal);
  _notices->setJournal(&_journal);
  {
    // The window's TikTok notices: this store hands them the operator, the accounts, the
    // offline queue and the realtime events.
    TikTokNoticeProvider &tiktok = runtime.service<TikTokNoticeProvider>();
    _notices->attachTikTokNotices(&tiktok);
    tiktok.setWriteQueue({[this](const PendingWriteTask &task) { _writeQueue->enqueue(task); },
                          [this](const QString &key) { _writeQueue->removeByUniqueKey(key); }});
    tiktok.setActiveAccountSource([this] { return _state.activeAccountId.value_or(QString()); });
  }
  _writeQueue->setNoticeWriteDoneHook([this](const PendingWriteTask &task, const json::object &reply) {
    _notices->applyReplayedNoticeWrite(task, reply);
  });
  _writeQueue->setReconnectSyncHook([this](const QString &reason) {
    _journal.append(QStringLiteral("scheduleReconnectSync ") + reason);
    _liveChat->scheduleConnectionRecoverySync(reason);
  });

  _notices->initializeNotificationService();
  runDetached(
      [](QPointer<MessageProvider> self) -> QCoro::Task<void> {
        if (!self) co_return;
        try {
          co_await self->notificationService().initialize();
        } catch (const std::exception &e) {
          qCWarning(lcMessages).noquote() << "桌面通知未能启动:" << exceptionText(e);
        }
      }(QPointer<MessageProvider>(this)),
      QStringLiteral("messages.toasts"));
  bindRealtimeListeners();
  bindConnectivityListeners();
  runDetached(_writeQueue->loadPendingWriteQueueFromLocal(), QStringLiteral("messages.writeQueue"));
  _journal.append(QStringLiteral("loadPersistedUserProfileCache"));
  _store->loadPersistedUserProfileCache();
  _journal.append(QStringLiteral("loadPersistedConversationPinOverrides -"));
  _store->loadPersistedConversationPinOverrides();
  runDetached(_notices->loadPersistedTikTokNotifications(), QStringLiteral("messages.notices"));
  _journal.append(QStringLiteral("loadPersistedConversationGroupingState -"));
  _store->loadPersistedConversationGroupingState();
  _journal.append(QStringLiteral("refreshRuntimeConfig"));
  runDetached(refreshRuntimeConfig(), QStringLiteral("messages.runtimeConfig"));
}

MessageProvider::~MessageProvider() { dispose(); }

void MessageProvider::notify() {
  if (_state.disposed) return;
  _model->schedule(_state.conversations);
  const QString selected = selectedConversationId().trimmed();
  _messageModel->schedule(selected, _history->getMessages(selected));

  Shown now;
  now.status = {notificationsEnabled(), isLoading(), runtimeConfigLoaded(), externalHistoryFallbackEnabled(),
                lastErrorText()};
  now.view = {activeAccountId(), selectedConversationId(), searchQuery(), filterStorageValue(), groupTreeExpanded()};
  now.workstationUnread = workstationUnreadCount();
  now.supervisorUnread = supervisorUnreadCount();
  now.systemUnread = systemUnreadCount();
  now.noticesError = workstationNoticesError();
  now.noticesLoading = workstationNoticesLoading();
  const Shown before = std::exchange(_shown, now);
  ++_revision;
  publishNotices();
  if (before.status != now.status) emit statusChanged();
  if (before.view != now.view) emit viewChanged();
  if (before.workstationUnread != now.workstationUnread || before.supervisorUnread != now.supervisorUnread ||
      before.systemUnread != now.systemUnread)
    emit workstationUnreadCountChanged();
  if (before.noticesError != now.noticesError || before.noticesLoading != now.noticesLoading)
    emit workstationNoticesStatusChanged();
  emit changed();
}

// The lists are held, not compared: a list that changed since is another list (a held copy
// shares the old one, so any change to the live one detaches it), and the same lists, counts
// and language give the same overview. The overview walks every listed conversation of every
// account; a message into an open conversation, which changes none of this, skips it.
struct MessageProvider::OverviewSources {
  QList<Conversation> visible;
  QHash<QString, QList<Conversation>> accountLists;
  // The account store and its latest full notice: its badge notices change no order or name
  // the overview reads (the unread total is compared below).
  const AccountProvider *accountStore = nullptr;
  quint64 accountsFullChange = 0;
  qint64 accountStoreUnread = 0;
  QList<TikTokNotice> tiktokNotices;
  qint64 tiktokUnread = 0;
  QList<WorkstationNotice> supervisor, system;
  qint64 supervisorUnread = 0, systemUnread = 0;
  bool english = false;

  bool sameAs(const OverviewSources &o) const {
    return visible.isSharedWith(o.visible) && accountLists.isSharedWith(o.accountLists) &&
           accountStore == o.accountStore && accountsFullChange == o.accountsFullChange &&
           accountStoreUnread == o.accountStoreUnread &&
           tiktokNotices.isSharedWith(o.tiktokNotices) && tiktokUnread == o.tiktokUnread &&
           supervisor.isSharedWith(o.supervisor) && system.isSharedWith(o.system) &&
           supervisorUnread == o.supervisorUnread && systemUnread == o.systemUnread && english == o.english;
  }
};

void MessageProvider::publishNotices() {
  using Section = NotificationCenterSectionType;
  _noticeModels.all->setItems(_workstation->items(std::nullopt));
  _noticeModels.supervisor->setItems(_workstation->items(Section::supervisor));
  _noticeModels.system->setItems(_workstation->items(Section::system));

  auto sources = std::make_unique<OverviewSources>();
  sources->visible = _state.conversations;
  sources->accountLists = _state.accountConversations;
  if (AccountProvider *accounts = _accountProvider) {
    sources->accountStore = accounts;
    sources->accountsFullChange = accounts->fullChangeSerial().value_or(0);
    sources->accountStoreUnread = accounts->totalUnreadCount();
  }
  if (TikTokNoticeProvider *tiktok = _notices->tiktokNotices()) {
    sources->tiktokNotices = tiktok->notices();
    sources->tiktokUnread = tiktok->unreadCount();
  }
  sources->supervisor = _workstation->supervisorNotices();
  sources->system = _workstation->systemNotices();
  sources->supervisorUnread = _workstation->unreadCount(Section::supervisor);
  sources->systemUnread = _workstation->unreadCount(Section::system);
  sources->english = l10n::isEnglish();
  if (_overviewSources && _overviewSources->sameAs(*sources)) return;
  _overviewSources = std::move(sources);
  _centerModel->apply(notificationCenterOverview());
}

NotificationCenterOverview MessageProvider::notificationCenterOverview() const {
  using Section = NotificationCenterSectionType;
  notification_overview::Inputs in;
  in.visible = &_state.conversations;
  in.accountLists = &_state.accountConversations;
  AccountProvider *accounts = _accountProvider;
  if (accounts) {
    // Read through a const list: walking the returned copy as a mutable list would detach
    // it from the store's and copy every account first.
    // The accounts' ranks change with the store's full notices only (a badge notice keeps
    // the order): made once for each.
    const std::pair<const AccountProvider *, quint64> rankFor{accounts, accounts->fullChangeSerial().value_or(0)};
    if (_accountRankFor != rankFor) {
      _accountRankFor = rankFor;
      _accountRank.clear();
      const QList<Account> &listed = accounts->displayAccounts();
      _accountRank.reserve(listed.size());
      for (int i = 0; i < listed.size(); ++i)
        if (!_accountRank.contains(listed.at(i).id)) _accountRank.insert(listed.at(i).id, i);
    }
    in.accountRank = &_accountRank;
    in.accountStoreUnread = accounts->totalUnreadCount();
  }
  if (TikTokNoticeProvider *tiktok = _notices->tiktokNotices()) {
    in.tiktokNotices = &tiktok->notices();
    in.tiktokUnread = tiktok->unreadCount();
  }
  in.supervisor = &_workstation->supervisorNotices();
  in.system = &_workstation->systemNotices();
  in.supervisorUnread = _workstation->unreadCount(Section::supervisor);
  in.systemUnread = _workstation->unreadCount(Section::system);
  in.accountName = [accounts](const QString &accountId) -> QString {
    const QString id = accountId.trimmed();
    if (id.isEmpty() || !accounts) return {};
    const std::optional<Account> a = accounts->getAccountById(id);
    if (!a) return {};
    for (const QString &name : {a->displayName(), a->username, a->tiktokId, a->id})
      if (!name.trimmed().isEmpty()) return name.trimmed();
    return {};
  };
  return notification_overview::build(in);
}

ScopedPrefs &MessageProvider::prefs() { return _runtime.service<ScopedPrefs>(); }
Clock &MessageProvider::clock() const { return _runtime.clock(); }
ChatMappingContext &MessageProvider::mappingContext() { return *_mapping; }

const MediaUrlContext &MessageProvider::mediaUrlContext() {
  if (!_media)
    _media = std::make_unique<MediaUrlContext>(_runtime.service<DesktopResourceProxyService>().mediaUrlContext());
  return *_media;
}

QString MessageProvider::selectedConversationId() const {
  return _state.selectedConversation ? (*_state.selectedConversation)->id : QString();
}

AccountProvider *MessageProvider::boundAccountProvider() const { return _accountProvider; }

bool MessageProvider::notificationsEnabled() const { return _alerts->enabled(); }
const std::optional<AppSettings> &MessageProvider::notificationSettings() const { return _alerts->settings(); }
const QStringList &MessageProvider::scheduledRecoveries() const { return _alerts->scheduledRecoveries(); }
bool MessageProvider::recoveryRetryPending() const { return _alerts->recoveryPending(); }

std::optional<qint64> MessageProvider::authUserId() const {
  bool ok = false;
  const qint64 id = _state.authUserId.toLongLong(&ok);
  return ok ? std::optional<qint64>(id) : std::nullopt;
}

// ---- window root -----------------------------------------------------------------------

void MessageProvider::syncNotificationSettings(const AppSettings &settings) {
  if (_state.disposed) return;
  // The root hands the settings again after every notice of the account store as well.
  if (_alerts->settings() == settings) return;
  _alerts->syncNotificationSettings(settings);
  notify();
}

void MessageProvider::syncNotificationSettings(bool notificationEnabled) {
  AppSettings settings = _alerts->settings().value_or(AppSettings());
  settings.notificationEnabled = notificationEnabled;
  syncNotificationSettings(settings);
}

void MessageProvider::bindAccountProvider(AccountProvider *accounts) {
  if (_state.disposed) return;
  if (accounts != _accountProvider) {
    QObject::disconnect(_accountListener);
    _accountListener = {};
    if (accounts)
      _accountListener = connect(accounts, &AccountSource::changed, this,
                                 &MessageProvider::handleBoundAccountProviderChanged);
  }
  std::optional<BoundStore> store;
  if (accounts)
    store = BoundStore{accounts->scopeGeneration(), accounts->listSerial(), accounts->totalNotificationCount(),
                       accounts->accountCount(),    accounts->isLoading(),  accounts->error().has_value()};
  if (accounts && accounts == _accountProvider && store == _boundStore) {
    _notices->syncAllAccountNotificationCounts(true);
    return;
  }
  _boundStore = store;
  _accountProvider = accounts;
  _notices->setAccountProvider(accounts);
  if (accounts && !accounts->accounts().isEmpty()) {
    _notices->pruneTikTokNotificationsForInactiveAccounts();
    _alerts->scheduleOfflineUnreadRecovery(QStringLiteral("bind_account_provider"));
  }
  _notices->syncAllAccountNotificationCounts();
  _notices->scheduleMissingTikTokNotificationHydration(QStringLiteral("bind_account_provider"), true);
}

void MessageProvider::handleBoundAccountProviderChanged() {
  if (_state.disposed) return;
  _notices->pruneTikTokNotificationsForInactiveAccounts();
  _notices->scheduleMissingTikTokNotificationHydration(QStringLiteral("account_provider_changed"), false);
  _alerts->scheduleOfflineUnreadRecovery(QStringLiteral("account_provider_changed"));
  // The centre's TikTok count reads the store's unread total: the bell follows it.
  publishNotices();
}

// ---- realtime and connectivity -------------------------------------------------------------

void MessageProvider::bindRealtimeListeners() {
  if (_realtimeListenersBound) return;
  _realtimeListenersBound = true;
  // The table never changes after it is built: its rows stay where they are.
  for (const RealtimeBinding &b : realtimeBindings()) {
    const RealtimeBinding *binding = &b;
    if (b.keep)
      _ws.onKeeping(b.type, this, b.handler, [this, binding](WSMessage &&m) { deliver(*binding, std::move(m)); });
    else
      _ws.on(b.type, this, b.handler, [this, binding](const WSMessage &m) { deliver(*binding, m); });
  }
}

void MessageProvider::unbindRealtimeListeners() {
  if (!_realtimeListenersBound) return;
  for (const RealtimeBinding &b : realtimeBindings()) _ws.off(b.type, this, b.handler);
  _realtimeListenersBound = false;
}

void MessageProvider::bindConnectivityListeners() {
  QObject::disconnect(_connectivitySubscription);
  _connectivitySubscription =
      connect(&_runtime.service<AppConnectivityService>(), &AppConnectivityService::stream, this,
              [this](const AppConnectivityEvent &event) {
                _writeQueue->handleConnectivity(event);
                _liveChat->handleConnectivity(event);
              });
}

void MessageProvider::deliver(const RealtimeBinding &binding, const WSMessage &message) {
  if (_state.disposed) return;
  _liveChat->noteRealtimeEvent(binding.handler, message.type);
  try {
    if (binding.take)
      (this->*binding.take)(message);
    else if (binding.keep)
      (this->*binding.keep)(WSMessage(message));
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "实时事件处理失败:" << binding.handler << exceptionText(e);
  }
}

void MessageProvider::deliver(const RealtimeBinding &binding, WSMessage &&message) {
  if (!binding.keep) return deliver(binding, std::as_const(message));
  if (_state.disposed) return;
  _liveChat->noteRealtimeEvent(binding.handler, message.type);
  try {
    (this->*binding.keep)(std::move(message));
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "实时事件处理失败:" << binding.handler << exceptionText(e);
  }
}

void MessageProvider::deliverRealtime(const QString &handler, const WSMessage &message) {
  static const QHash<QString, const RealtimeBinding *> byName = [] {
    QHash<QString, const RealtimeBinding *> out;
    for (const RealtimeBinding &b : realtimeBindings()) out.insert(b.handler, &b);
    return out;
  }();
  if (const RealtimeBinding *binding = byName.value(handler)) deliver(*binding, message);
}

void MessageProvider::keepChatMessageCreated(WSMessage &&message) {
  _liveChat->handleCSChatMessageCreated(std::move(message));
}

void MessageProvider::publishUnboundAccounts(const QStringList &accountIds) {
  if (_state.disposed || !_unboundChannelOpen) return;
  emit unboundAccountsChanged(accountIds);
}

// ---- operator switch ------------------------------------------------------------------------

QCoro::Task<void> MessageProvider::syncAuthContext(std::optional<qint64> operatorId) {
  return syncAuthContext(operatorId ? QString::number(*operatorId) : QString());
}

QCoro::Task<void> MessageProvider::syncAuthContext(QString operatorId) {
  if (_state.disposed || operatorId == _state.authUserId) co_return;
  // The leaving operator's sends still open are kept for that operator's next sign-in, as
  // at an exit (a sign-out, forced or not, would otherwise drop them with the state below).
  // Their group is written before the first wait, so the next operator's read sees it.
  if (!_state.authUserId.isEmpty())
    runDetached(_liveChat->keepUnsentSendsForRestart(), QStringLiteral("messages.keepAtSwitch"));
  _state.authUserId = operatorId;
  ++_state.authRevision;
  _journal.append(QStringLiteral("syncAuthContext ") + (operatorId.isEmpty() ? QStringLiteral("-") : operatorId));
  clearPerOperatorState();
  _liveChat->loadUnsentSends();
  notify();
  co_await reloadForOperator();
}

void MessageProvider::clearPerOperatorState() {
  // Runtime configuration: the next refresh asks again; a load in flight is no longer shared.
  _runtimeConfigFuture.reset();
  _state.runtimeConfigLoaded = false;
  _state.runtimeConfigLoadedAtMs.reset();
  _writeQueue->clearForOperatorSwitch();
  _liveChat->clearForOperatorSwitch();
  _notices->clearForOperatorSwitch();
  _workstation->clearForOperatorSwitch();
  _alerts->clearForOperatorSwitch();
  _store->resetPreferencesForOperatorSwitch();
  _store->clearConversationStateForAuthSwitch();
  // What the previous operator saw or was told: never readable by the next one.
  _state.isLoading = false;
  _state.lastError.reset();
  _state.unboundAccountIds.clear();
  _state.relationshipSummaries.clear();
  _state.relationshipSummaryLoading.clear();
  _state.relationshipSummaryErrors.clear();
  _state.relationshipPages.clear();
  _state.relationshipPagesLoading.clear();
  _state.relationshipPageErrors.clear();
}

QCoro::Task<void> MessageProvider::reloadForOperator() {
  QPointer<MessageProvider> self(this);
  const QString operatorId = _state.authUserId;
  // The four reloads start in order and are awaited together; the first failure reaches
  // the caller once all have ended.
  std::exception_ptr failure;
  auto guarded = [](QCoro::Task<void> task, std::exception_ptr *out) -> QCoro::Task<void> {
    try {
      co_await std::move(task);
    } catch (...) {
      if (!*out) *out = std::current_exception();
    }
  };
  auto writes = guarded(_writeQueue->loadPendingWriteQueueFromLocal(), &failure);
  _journal.append(QStringLiteral("loadPersistedConversationPinOverrides ") + (operatorId.isEmpty() ? QStringLiteral("-") : operatorId));
  _store->loadPersistedConversationPinOverrides();
  auto notices = guarded(_notices->loadPersistedTikTokNotifications(), &failure);
  _journal.append(QStringLiteral("loadPersistedConversationGroupingState ") + (operatorId.isEmpty() ? QStringLiteral("-") : operatorId));
  _store->loadPersistedConversationGroupingState();
  co_await std::move(writes);
  co_await std::move(notices);
  if (!self || _state.disposed) co_return;
  if (failure) std::rethrow_exception(failure);
  _notices->syncAllAccountNotificationCounts();
  if (!operatorId.isEmpty())
    _notices->scheduleMissingTikTokNotificationHydration(QStringLiteral("auth_context_switched"), true);
}

QCoro::Task<void> MessageProvider::clearPendingWriteQueueForCurrentAccount() {
  return _writeQueue->clearPendingWriteQueueForCurrentAccount();
}

// ---- runtime configuration ----------------------------------------------------------------

QCoro::Task<void> MessageProvider::refreshRuntimeConfig() {
  if (_state.disposed) co_return;
  const qint64 now = _runtime.clock().nowMs();
  if (_state.runtimeConfigLoaded && _state.runtimeConfigLoadedAtMs &&
      now - *_state.runtimeConfigLoadedAtMs < kRuntimeConfigReuseMs)
    co_return;
  std::shared_ptr<SharedDone> pending = _runtimeConfigFuture;
  if (!pending) {
    pending = std::make_shared<SharedDone>();
    _runtimeConfigFuture = pending;
    runDetached(loadRuntimeConfig(pending), QStringLiteral("messages.runtimeConfig"));
  }
  co_await SharedDone::wait(pending);
}

QCoro::Task<void> MessageProvider::loadRuntimeConfig(std::shared_ptr<SharedDone> result) {
  QPointer<MessageProvider> self(this);
  const quint64 authRevision = _state.authRevision;
  bool fallback = false;
  try {
    const json::object config = co_await _api.getCSWorkstationRuntimeConfig();
    const json::object *history = json::asObject(json::find(config, "chat_history"));
    fallback = history && account_realtime::isTruthy(json::find(*history, "external_api_fallback_enabled"));
  } catch (const std::exception &) {
    fallback = false;  // a failed load counts as a load: the fallback stays off for 5 minutes
  }
  // A load that an operator switch overtook, or that outlived its owner, changes nothing.
  if (self && !_state.disposed && authRevision == _state.authRevision) {
    _state.externalHistoryFallbackEnabled = fallback;
    _state.runtimeConfigLoaded = true;
    _state.runtimeConfigLoadedAtMs = _runtime.clock().nowMs();
    if (_runtimeConfigFuture == result) _runtimeConfigFuture.reset();
  }
  result->complete(true);
}

// ---- dispose -----------------------------------------------------------------------------------

void MessageProvider::dispose() {
  if (_state.disposed) return;
  _state.disposed = true;
  _liveChat->stopAllLocalTyping();
  _liveChat->clearRemoteTypingStates();
  _liveChat->stopRealtimeTimers();
  _liveChat->disposeConnectionRecovery();
  QObject::disconnect(_accountListener);
  _accountListener = {};
  _notices->stopTimers();
  _alerts->dispose();
  if (TikTokNoticeProvider *tiktok = _notices->tiktokNotices()) {
    tiktok->setWriteQueue({});
    tiktok->setActiveAccountSource({});
    tiktok->setAccountProvider(nullptr);
  }
  _history->cancelAutoRetryTimers();
  _store->clearInFlightForDispose();
  unbindRealtimeListeners();
  QObject::disconnect(_connectivitySubscription);
  _connectivitySubscription = {};
  _unboundChannelOpen = false;
  _journal.append(QStringLiteral("dispose"));
}

// ---- conversation store -------------------------------------------------------------------------

QCoro::Task<void> MessageProvider::loadConversations(QString accountId, bool markExplicit, bool preserveHidden) {
  return _store->loadConversations(std::move(accountId), markExplicit, preserveHidden);
}

QCoro::Task<bool> MessageProvider::toggleConversationPin(Conversation conversation) {
  return _store->toggleConversationPin(std::move(conversation));
}

QCoro::Task<void> MessageProvider::setConversationFilterSelection(ConversationFilterSelection selection) {
  return _store->setConversationFilterSelection(selection);
}

QCoro::Task<void> MessageProvider::setConversationSearchQuery(QString query) {
  return _store->setConversationSearchQuery(std::move(query));
}

QCoro::Task<void> MessageProvider::setConversationGroupTreeExpanded(bool expanded) {
  return _store->setConversationGroupTreeExpanded(expanded);
}

QCoro::Task<void> MessageProvider::refreshConversationGroups(std::optional<QString> accountId) {
  return _store->refreshConversationGroups(std::move(accountId));
}

QList<Conversation> MessageProvider::getAllConversationsByAccount(const QString &accountId) const {
  return _store->getAllConversationsByAccount(accountId);
}

QList<Conversation> MessageProvider::getFilteredConversationsByAccount(const QString &accountId) const {
  return _store->getFilteredConversationsByAccount(accountId);
}

QHash<ConversationSystemGroupKey, qint64> MessageProvider::getConversationSystemGroupCounts() {
  return _store->getConversationSystemGroupCounts();
}

QCoro::Task<void> MessageProvider::createConversationGroup(QString name, QString color) {
  return _store->createConversationGroup(std::move(name), std::move(color));
}

QCoro::Task<void> MessageProvider::updateConversationGroup(QString groupId, QString name, QString color) {
  return _store->updateConversationGroup(std::move(groupId), std::move(name), std::move(color));
}

QCoro::Task<void> MessageProvider::deleteConversationGroup(QString groupId) {
  return _store->deleteConversationGroup(std::move(groupId));
}

QCoro::Task<void> MessageProvider::assignConversationToGroup(Conversation conversation, QString groupId) {
  return _store->assignConversationToGroup(std::move(conversation), std::move(groupId));
}

QCoro::Task<void> MessageProvider::removeConversationFromGroup(Conversation conversation, QString groupId) {
  return _store->removeConversationFromGroup(std::move(conversation), std::move(groupId));
}

QCoro::Task<void> MessageProvider::reorderConversationGroups(QString movedGroupId, QString targetGroupId) {
  return _store->reorderConversationGroups(std::move(movedGroupId), std::move(targetGroupId));
}

QCoro::Task<void> MessageProvider::setConversationGroupCollapsed(QString groupId, bool collapsed) {
  return _store->setConversationGroupCollapsed(std::move(groupId), collapsed);
}

QCoro::Task<std::optional<ChatUserProfileSnapshot>> MessageProvider::refreshConversationUserProfile(
    QString accountId, QString conversationId) {
  return _store->refreshConversationUserProfile(std::move(accountId), std::move(conversationId));
}

std::optional<ChatUserProfileSnapshot> MessageProvider::getConversationUserProfile(
    const QString &conversationId) const {
  return _store->getConversationUserProfile(conversationId);
}
bool MessageProvider::isRefreshingProfile(const QString &accountId, const QString &uid) const {
  return _store->isRefreshingProfile(accountId, uid);
}

bool MessageProvider::isConversationUserProfileLoading(const QString &accountId, const QString &conversationId) const {
  return _store->isConversationUserProfileLoading(accountId, conversationId);
}

// ---- opening and navigation ------------------------------------------------------------------

void MessageProvider::openConversation(const Conversation &conversation, bool debounceLoad, bool loadMessages) {
  if (!_state.disposed) _store->openConversation(conversation, debounceLoad, loadMessages);
}
bool MessageProvider::openConversationById(const QString &conversationId, bool loadMessages) {
  return !_state.disposed && _store->openConversationById(conversationId, loadMessages);
}
void MessageProvider::selectConversation(const Conversation &conversation, bool debounceLoad, bool loadMessages) {
  if (!_state.disposed) _store->selectConversation(conversation, debounceLoad, loadMessages);
}
bool MessageProvider::selectConversationById(const QString &conversationId, bool loadMessages) {
  return !_state.disposed && _store->selectConversationById(conversationId, loadMessages);
}
void MessageProvider::prepareConversationNavigationHint(const QString &accountId, const QString &conversationId) {
  _store->prepareConversationNavigationHint(accountId, conversationId);
}
QCoro::Task<DMPermissionResult> MessageProvider::checkRecipientDMPermission(QString accountId, QString targetUid) {
  return _store->checkRecipientDMPermission(std::move(accountId), std::move(targetUid));
}
QCoro::Task<RelationshipConversationOpenResult> MessageProvider::ensureConversationByTargetAndOpen(
    ConversationTarget target) {
  return _store->ensureConversationByTargetAndOpen(std::move(target));
}
QCoro::Task<void> MessageProvider::deleteConversation(Conversation conversation, std::optional<QString> accountId) {
  return _store->deleteConversation(std::move(conversation), std::move(accountId));
}
QCoro::Task<json::object> MessageProvider::fetchConversationReportContext(QString accountId, QString conversationId) {
  return _store->fetchConversationReportContext(std::move(accountId), std::move(conversationId));
}

int MessageProvider::allConversationCount(const QString &accountId) const {
  return int(getAllConversationsByAccount(accountId).size());
}

void MessageProvider::openListConversation(const QString &conversationId) {
  for (const Conversation &c : std::as_const(_state.conversations))
    if (c->id == conversationId) return openConversation(c, true, true);
}

// ---- DM requests ----------------------------------------------------------------------------------

std::optional<ConversationRequestActionState> MessageProvider::getConversationRequestActionState(
    const QString &conversationId) const {
  return _store->getConversationRequestActionState(conversationId);
}
QCoro::Task<void> MessageProvider::approveConversationRequest(QString conversationId) {
  return _store->approveConversationRequest(std::move(conversationId));
}
QCoro::Task<void> MessageProvider::deleteConversationRequest(QString conversationId) {
  return _store->deleteConversationRequest(std::move(conversationId));
}

// ---- relationship panel ---------------------------------------------------------------------------

QCoro::Task<std::optional<RelationshipPanelSummarySnapshot>> MessageProvider::loadRelationshipSummary(QString accountId,
                                                                                                     bool force) {
  return _store->loadRelationshipSummary(std::move(accountId), force);
}
std::optional<RelationshipPanelSummarySnapshot> MessageProvider::getRelationshipSummary(const QString &accountId) const {
  return _store->getRelationshipSummary(accountId);
}
bool MessageProvider::isRelationshipSummaryLoading(const QString &accountId) const {
  return _store->isRelationshipSummaryLoading(accountId);
}
QCoro::Task<std::optional<RelationshipMembersPageSnapshot>> MessageProvider::loadRelationshipMembersPage(
    QString accountId, bool force, int page, int pageSize, RelationshipPanelTab tab, QString search) {
  return _store->loadRelationshipMembersPage(std::move(accountId), force, page, pageSize, tab, std::move(search));
}
std::optional<RelationshipMembersPageSnapshot> MessageProvider::getRelationshipMembersPage(
    const QString &accountId, int page, int pageSize, const QString &search, RelationshipPanelTab tab) const {
  return _store->getRelationshipMembersPage(accountId, page, pageSize, search, tab);
}
bool MessageProvider::isRelationshipMembersLoading(const QString &accountId, int page, int pageSize,
                                                   const QString &search, RelationshipPanelTab tab) const {
  return _store->isRelationshipMembersLoading(accountId, page, pageSize, search, tab);
}
std::optional<QString> MessageProvider::getRelationshipMembersError(const QString &accountId, int pageSize,
                                                                    const QString &search,
                                                                    RelationshipPanelTab tab) const {
  return _store->getRelationshipMembersError(accountId, pageSize, search, tab);
}
QList<RelationshipMemberSnapshot> MessageProvider::getRelationshipMembersMergedItems(const QString &accountId,
                                                                                     int pageSize,
                                                                                     const QString &search,
                                                                                     RelationshipPanelTab tab,
                                                                                     int pageCount) const {
  return _store->getRelationshipMembersMergedItems(accountId, pageSize, search, tab, pageCount);
}
QCoro::Task<void> MessageProvider::markRelationshipVisitorsRead(QString accountId) {
  return _store->markRelationshipVisitorsRead(std::move(accountId));
}
QCoro::Task<RelationshipConversationOpenResult> MessageProvider::ensureRelationshipConversationAndOpen(
    QString accountId, RelationshipMemberSnapshot member) {
  return _store->ensureRelationshipConversationAndOpen(std::move(accountId), std::move(member));
}

void MessageProvider::openAccount(const QString &accountId) {
  runDetached(_store->loadConversations(accountId, true), QStringLiteral("messages.openAccount"));
}

void MessageProvider::setSearchText(const QString &text) {
  runDetached(_store->setConversationSearchQuery(text), QStringLiteral("messages.search"));
}

void MessageProvider::setFilter(const QString &storageValue) {
  runDetached(_store->setConversationFilterSelection(ConversationFilterSelection::fromStorageValue(storageValue)),
              QStringLiteral("messages.filter"));
}

void MessageProvider::togglePin(const QString &conversationId) {
  for (const Conversation &c : std::as_const(_state.conversations)) {
    if (c->id != conversationId) continue;
    runDetached([](QPointer<MessageProvider> self, Conversation row) -> QCoro::Task<void> {
      if (self) co_await self->_store->toggleConversationPin(std::move(row));
    }(QPointer<MessageProvider>(this), c), QStringLiteral("messages.pin"));
    return;
  }
}

// ---- typing ---------------------------------------------------------------------------------

void MessageProvider::reportLocalTyping(const QString &accountId, const QString &conversationId, bool isTyping) {
  _typing->reportLocalTyping(accountId, conversationId, isTyping);
}

bool MessageProvider::isRemoteTyping(const QString &accountId, const QString &conversationId,
                                     const QString &participantUserId) const {
  return _typing->isRemoteTyping(accountId, conversationId, participantUserId);
}

// ---- history --------------------------------------------------------------------------------

QCoro::Task<bool> MessageProvider::loadOlderMessages(QString conversationId) {
  co_return co_await _history->loadOlderMessages(std::move(conversationId));
}
bool MessageProvider::hasMoreOlderMessages(const QString &id) const { return _history->hasMoreOlderMessages(id); }
bool MessageProvider::isLoadingOlderMessages(const QString &id) const { return _history->isLoadingOlderMessages(id); }
bool MessageProvider::canRetryOlderMessages(const QString &id) const { return _history->canRetryOlderMessages(id); }
QString MessageProvider::getOlderMessagesError(const QString &id) const { return _history->getOlderMessagesError(id); }
bool MessageProvider::isConversationHistoryLoading(const QString &conversationId, const QString &accountId) const {
  return _history->isConversationHistoryLoading(conversationId, accountId);
}
QList<Message> MessageProvider::getMessages(const QString &conversationId) const {
  return _history->getMessages(conversationId);
}

void MessageProvider::loadOlder() {
  if (!canLoadOlder()) return;
  runDetached(
      [](QPointer<MessageProvider> self, QString id) -> QCoro::Task<void> {
        if (self) co_await self->loadOlderMessages(id);
      }(this, selectedConversationId()),
      QStringLiteral("messages.olderPage"));
}

bool MessageProvider::canLoadOlder() const {
  const QString id = selectedConversationId();
  return hasMoreOlderMessages(id) && !isLoadingOlderMessages(id) && canRetryOlderMessages(id);
}

QString MessageProvider::olderMessagesError() const { return getOlderMessagesError(selectedConversationId()); }

QList<QPair<QString, qint64>> MessageProvider::getMessageCacheDiagnostics(const QString &accountId,
                                                                          const QString &conversationId) const {
  return _history->getMessageCacheDiagnostics(accountId, conversationId);
}
