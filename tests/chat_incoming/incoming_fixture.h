#pragma once

// A signed-in window on the stand-in with the first account open (see livechat::Chat) that
// receives chat traffic: the stand-in stores and pushes messages and read events over the
// real channel, desktop toasts are recorded, and the account store is bound so that unread
// totals can be read. Batches run when the test clock moves.
#include <QSignalSpy>
#include <QTest>

#include "../chat_writes/live_chat_fixture.h"
#include "core/providers/account_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/models/desktop/notification_tap.h"
#include "core/services/toast_facility.h"
#include "core/providers/messages/desktop_alerts.h"
#include "devbackend/chat_incoming.h"

namespace incoming {

using chatstore::run;
using chatstore::settled;
namespace bj = boost::json;

struct Live : livechat::Chat {
  RecordingToastFacility *toasts = nullptr;
  AccountProvider *accounts = nullptr;

  explicit Live(int messagesPerConversation = 6, bool withAccounts = true, int conversationsPerAccount = 4)
      : Chat(messagesPerConversation, conversationsPerAccount) {
    toasts = w.toasts;
    mp().syncNotificationSettings(true);
    if (withAccounts) bindAccounts();
  }

  void bindAccounts() {
    accounts = &w.runtime->service<AccountProvider>();
    accounts->syncAuthScope(10001, true);
    if (!settled(run(accounts->fetchAccounts()))) qFatal("accounts did not load");
    mp().bindAccountProvider(accounts);
    settleOfflineRecovery();
  }

  // Binding the accounts schedules the "while away" alerts of unread conversations (with
  // retries on the window clock): they run to their end here, so that the clock the tests
  // advance starts no list load and raises no toast of theirs.
  void settleOfflineRecovery() {
    DesktopAlerts &alerts = mp().desktopAlerts();
    for (int round = 0; round < 2 + DesktopAlerts::kRecoveryRetries; ++round) {
      if (!alerts.recoveryPending() && !alerts.recoveryRunning()) break;
      clock.advance(DesktopAlerts::kRecoveryRetryMs);
      if (!w.until([&] { return !alerts.recoveryRunning(); })) qFatal("the offline recovery did not end");
    }
    if (alerts.recoveryPending() || alerts.recoveryRunning()) qFatal("the offline recovery did not settle");
    toasts->shown.clear();
  }

  qint64 accountUnread(const QString &accountId = {}) const {
    const auto a = accounts->getAccountById(accountId.isEmpty() ? account : accountId);
    return a ? a->unreadCount : -1;
  }
  qint64 serverAccountUnread(const QString &accountId = {}) {
    return w.demo.account((accountId.isEmpty() ? account : accountId).toLongLong())->unreadCount;
  }

  // The id of the account's n-th conversation in the stand-in (0 = newest).
  QString conversationAt(int n, const QString &accountId = {}) {
    return w.demo.conversations((accountId.isEmpty() ? account : accountId).toLongLong()).at(n).id;
  }
  // The cached row of a conversation in the account's full list.
  std::optional<Conversation> listed(const QString &conversationId) {
    return mp().store().findConversationInAccountBaseline(account, conversationId);
  }
  qint64 unread(const QString &conversationId) {
    const auto row = listed(conversationId);
    return row ? (*row)->unreadCount : -1;
  }

  // A message stored by the stand-in and pushed to the window.
  devbackend::DemoMessage push(const QString &conversationId, const QString &content,
                               devbackend::IncomingMessage extra = {}) {
    extra.conversationId = conversationId;
    extra.content = content;
    return devbackend::pushIncomingMessage(w.server, w.demo, extra);
  }
  // Pushes any event as the backend would.
  void pushEvent(const QString &type, const bj::object &payload) { w.server.pushEvent(type, payload); }

  int handled(const QString &handler) { return live().calls().filter(handler).size(); }
  int created() { return handled(QStringLiteral("_handleCSChatMessageCreated")); }
  // Waits until `n` message events in total reached the window.
  bool arrived(int n) {
    return w.until([&] { return created() >= n; }, 20'000);
  }
  // Runs the pending 16 ms batch, and the later slices of a batch larger than one slice.
  void runBatch() {
    clock.advance(LiveChat::kChatEventBatchMs);
    while (live().hasPendingChatEventBatch()) clock.advance(LiveChat::kChatEventSliceGapMs);
  }

  // The operator opened the conversation and it is on screen in the foreground.
  void showOpened(const QString &conversationId) {
    if (!mp().openConversationById(conversationId, false)) qFatal("conversation not found");
    mp().updateChatViewportState(account, conversationId, true, true, QStringLiteral("chat_workspace"));
  }

  int rowsWithId(const QString &conversationId, const QString &id) {
    int n = 0;
    for (const Message &m : rows(conversationId))
      if (m->id == id || m->clientMessageId == id) ++n;
    return n;
  }
  int listLoads() { return w.frames(QStringLiteral("cs_chat_get_conversations")); }
};

}  // namespace incoming
