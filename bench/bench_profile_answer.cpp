// A peer's profile answer applied while much is cached: one account with 1,000 conversations
// in its list, each conversation's history cached (100 messages of its peer, 100,000 in all).
// Printed, in CPU time of the window's thread per answer:
//   - one peer's answer that renames it (its row, its conversation's messages and meta change);
//   - the same answer again (nothing changes);
//   - a batch answer of six peers (as the list's hydration applies them);
//   - the answer of the open conversation's peer over 5,000 cached rows that carry no sender
//     names (every third the operator's, so 3,334 renamed by the peer's handle, the answer of a
//     profile without a nickname), and the message model's flush that takes those rows.
// Each figure should follow the conversations the answer reaches, not the 100,000 messages.
//
// Run: bench_profile_answer      (prints one line per figure)
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>

#include "bench_measure.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_list_model.h"
#include "core/providers/messages/message_state.h"
#include "core/utils/local_time_zone.h"

int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  constexpr int kConversations = 1'000;
  constexpr int kMessages = 100;
  constexpr int kPasses = 200;
  bench::DemoStandIn standIn(1, kConversations, 1);
  if (!standIn.listening) return 1;
  devbackend::DemoData &demo = standIn.demo;
  const qint64 accountNumber = demo.accounts().first().id;
  const QString account = QString::number(accountNumber);

  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, standIn.server, QStringLiteral("tok-bench"));
  auto messages = std::make_unique<MessageProvider>(runtime);
  bench::wait(messages->syncAuthContext(QStringLiteral("10001")));
  bench::wait(messages->loadConversations(account));
  MessageState &state = messages->mutableState();
  // Every conversation in the account's list (as after paging through it), each with its history.
  QList<Conversation> rows;
  for (const devbackend::DemoConversation &c : demo.conversations(accountNumber))
    rows.append(conversation_mapping::mapToConversation(c.toJson(), account, messages->mappingContext()));
  ConversationStore::sortConversationsInPlace(rows);
  state.accountConversations.insert(account, rows);
  state.conversations = rows;
  const qint64 now = runtime.clock().nowMs();
  qint64 cached = 0;
  for (const devbackend::DemoConversation &c : demo.conversations(accountNumber)) {
    QList<Message> history;
    history.reserve(kMessages);
    for (int i = 0; i < kMessages; ++i) {
      MessageFields f;
      f.id = QStringLiteral("%1-%2").arg(c.id).arg(i);
      f.senderId = c.peerUid;
      f.senderName = c.peerNickname;
      f.title = f.senderName;
      f.content = QStringLiteral("message %1").arg(i);
      f.timestampMs = now - qint64(kMessages - i) * 60'000;
      history.append(Message(std::move(f)));
    }
    cached += history.size();
    state.records.setMessages(c.id, std::move(history));
  }
  messages->notifyListeners();
  std::printf("profile answers over %d conversations, %lld cached messages\n", kConversations, qlonglong(cached));

  ConversationStore &store = messages->store();
  auto profile = [now](const QString &uid, const QString &name) {
    return ChatUserProfile::fromJson(
        json::object{{"uid", json::str(uid)}, {"nickname", json::str(name)}, {"updated_at_ms", now}}, now);
  };
  const QString peer = demo.conversations(accountNumber).at(1).peerUid;
  int n = 0;
  auto cpuPerPass = [](int passes, auto &&f) {
    const double start = bench::threadCpuMs();
    for (int i = 0; i < passes; ++i) f();
    return (bench::threadCpuMs() - start) / passes;
  };
  const double renameMs = cpuPerPass(kPasses, [&] {
    store.applyProfilesToConversationAndMessages({{peer, profile(peer, QStringLiteral("名字 %1").arg(n++ % 2))}});
  });
  const ChatUserProfile same = profile(peer, QStringLiteral("名字 0"));
  store.applyProfilesToConversationAndMessages({{peer, same}});
  const double sameMs = cpuPerPass(kPasses, [&] { store.applyProfilesToConversationAndMessages({{peer, same}}); });
  const double batchMs = cpuPerPass(kPasses / 4, [&] {
    QList<QPair<QString, ChatUserProfile>> batch;
    for (int i = 0; i < 6; ++i) {
      const QString uid = demo.conversations(accountNumber).at(10 + i).peerUid;
      batch.append({uid, profile(uid, QStringLiteral("批 %1").arg(n++ % 2))});
    }
    store.applyProfilesToConversationAndMessages(batch);
  });
  std::printf("one peer renamed: %.3f ms CPU per answer\n", renameMs);
  std::printf("one peer, the same answer again: %.3f ms CPU per answer\n", sameMs);
  std::printf("six peers renamed in one answer: %.3f ms CPU per answer\n", batchMs);

  // The open conversation's long history without sender names, shown by the message model.
  const devbackend::DemoConversation &open = demo.conversations(accountNumber).at(20);
  QList<Message> unnamed;
  {
    QList<Message> &history = unnamed;
    constexpr int kOpenRows = 5'000;
    history.reserve(kOpenRows);
    for (int i = 0; i < kOpenRows; ++i) {
      MessageFields f;
      f.id = QStringLiteral("%1-open-%2").arg(open.id).arg(i);
      f.isMe = i % 3 == 1;
      f.senderId = f.isMe ? QStringLiteral("me") : open.peerUid;
      f.content = QStringLiteral("message %1").arg(i);
      f.timestampMs = now - qint64(kOpenRows - i) * 90'000;
      f.isRead = true;
      history.append(Message(std::move(f)));
    }
  }
  MessageListModel &model = *messages->messageModel();
  auto handleOnly = [now](const QString &uid, const QString &handle) {
    return ChatUserProfile::fromJson(
        json::object{{"uid", json::str(uid)}, {"unique_id", json::str(handle)}, {"updated_at_ms", now}}, now);
  };
  constexpr int kOpenPasses = 40;
  double applyMs = 0, flushMs = 0;
  const quint64 editedBefore = model.editedApplies();
  qsizetype renamed = 0;
  for (int i = 0; i < kOpenPasses; ++i) {
    // Each pass from the unnamed rows, shown (a kept name would be kept over the handle).
    state.records.setMessages(open.id, unnamed);
    model.schedule(open.id, state.records.messages(open.id));
    model.flush();
    const double start = bench::threadCpuMs();
    store.applyProfilesToConversationAndMessages(
        {{open.peerUid, handleOnly(open.peerUid, QStringLiteral("handle_%1").arg(i))}}, open.id);
    const double applied = bench::threadCpuMs();
    model.schedule(open.id, state.records.messages(open.id));
    model.flush();
    const double flushed = bench::threadCpuMs();
    applyMs += applied - start;
    flushMs += flushed - applied;
    renamed = std::count_if(model.rows().cbegin(), model.rows().cend(),
                            [i](const Message &m) { return m->senderName == QStringLiteral("handle_%1").arg(i); });
  }
  std::printf(
      "the open conversation's peer over 5,000 unnamed rows (%lld renamed): %.3f ms CPU to apply, "
      "%.3f ms CPU for the message model to take them (%llu of the %d by noted steps)\n",
      qlonglong(renamed), applyMs / kOpenPasses, flushMs / kOpenPasses,
      static_cast<unsigned long long>(model.editedApplies() - editedBefore), kOpenPasses);
  messages.reset();
  standIn.server.close();
  return 0;
}
