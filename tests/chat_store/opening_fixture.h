#pragma once

// A signed-in window with one account's list loaded over the channel, for the opening, DM
// request and relationship suites. Time runs on the TestClock; only socket I/O is real.
#include <QTest>
#include <exception>
#include <functional>

#include "chat_store_fixture.h"
#include "core/providers/messages/conversation_store.h"
#include "core/services/api_service.h"
#include "devbackend/reply.h"
#include "test_language.h"

namespace chatstore {

struct Opened {
  TestClock clock;
  Window w;
  qint64 accountNumber = 0;
  QString account;

  // `prepare` may change the demo data before the list loads.
  explicit Opened(int conversations = 8, const std::function<void(devbackend::DemoData &)> &prepare = {})
      : w(clock, 3, conversations, true, 30) {
    accountNumber = w.demo.accounts().at(0).id;
    account = QString::number(accountNumber);
    if (prepare) prepare(w.demo);
    if (!w.connectChannel()) qFatal("channel did not connect");
    if (!settled(run(w.messages->syncAuthContext(QStringLiteral("10001"))))) qFatal("operator switch did not settle");
    if (!load(account)) qFatal("list load failed");
  }

  // Waits until no history load of `id` runs (the warm-up after an open by target), so that
  // no request outlives the window.
  bool historyQuiet(const QString &id) {
    return QTest::qWaitFor([&] { return !w.messages->isConversationHistoryLoading(id); }, 10'000);
  }
  bool load(const QString &accountId) {
    auto out = run(w.messages->loadConversations(accountId));
    return settled(out) && out->value;
  }
  void english(bool on) {
    language.reset();
    language.emplace(on);
  }
  std::optional<UiLanguage> language;
  MessageProvider &mp() { return *w.messages; }
  ConversationStore &store() { return w.messages->store(); }
  MessageState &state() { return w.messages->mutableState(); }
  QString selectedId() const { return w.messages->selectedConversationId(); }
  Conversation row(int index) const { return w.messages->state().conversations.at(index); }
  int cached(const QString &id) { return int(state().records.messages(id).size()); }
  int historyFrames() const { return w.frames(QStringLiteral("cs_chat_get_messages")); }
  QString lastHistoryFrameConversation() const {
    const auto frames = w.server.receivedFramesOfType(QStringLiteral("cs_chat_get_messages"));
    return frames.isEmpty() ? QString() : json::text(json::find(frames.last().payload(), "conversation_id"));
  }
  QString ensurePath() const {
    return QStringLiteral("/cs-workstation/chat/accounts/%1/conversations/ensure").arg(accountNumber);
  }
  QString permissionPath() const {
    return QStringLiteral("/cs-workstation/chat/accounts/%1/dm-permission").arg(accountNumber);
  }
  // A user of the demo set this account never talked to (a peer of the second account).
  devbackend::DemoConversation strangerPeer() { return w.demo.conversations(w.demo.accounts().at(1).id).at(0); }
};

// Runs `task` and keeps the failure itself, so that its type can be checked.
template <class T>
struct Caught {
  bool settled = false;
  std::optional<T> value;
  std::exception_ptr error;
  QString errorText() const {
    if (!error) return {};
    try {
      std::rethrow_exception(error);
    } catch (const std::exception &e) {
      return exceptionText(e);
    }
    return {};
  }
};

template <class T>
std::shared_ptr<Caught<T>> catching(QCoro::Task<T> task) {
  auto out = std::make_shared<Caught<T>>();
  auto body = [](QCoro::Task<T> t, std::shared_ptr<Caught<T>> o) -> QCoro::Task<void> {
    try {
      o->value = co_await std::move(t);
    } catch (...) {
      o->error = std::current_exception();
    }
    o->settled = true;
  };
  runDetached(body(std::move(task), out), QStringLiteral("test"));
  return out;
}

}  // namespace chatstore
