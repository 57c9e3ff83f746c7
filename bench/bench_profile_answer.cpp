// A peer's profile answer applied while much is cached: one account with 1,000 conversations
// in its list, each conversation's history cached (100 messages of its peer, 100,000 in all).
// Printed, in CPU time of the window's thread per answer:
//   - one peer's answer that renames it (its row, its conversation's messages and meta change);
//   - the same answer again (nothing changes);
//   - a batch answer of six peers (as the list's hydration applies them).
// Each figure should follow the conversations the answer reaches, not the 100,000 messages.
//
// Run: bench_profile_answer      (prints one line per figure)
#include <QGuiApplication>
#include <cstdio>

#include "bench_measure.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/models/conversation_mapping.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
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
  messages.reset();
  standIn.server.close();
  return 0;
}
