// Conversation opening figures, through the real facade on the in-process stand-in:
// - opening (selection, revision, notice, message model) back and forth between two
//   conversations whose 10,000-message histories are cached and fresh, so no request is made;
// - the relationship panel's merged member list: 50 cached pages of 20 members against an
//   account with 10,000 local conversations (the newest local conversation per member),
//   beside a walk that looks each member up with a linear search of the account's list.
//
// Run: bench_conversation_opening      (prints one line per figure)
#include <QGuiApplication>
#include <cstdio>

#include "core/models/conversation_mapping.h"
#include "core/models/message_mapping.h"
#include "core/models/message_merge.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_list_model.h"
#include "devbackend/demo_data.h"
#include "devbackend/server.h"
#include "bench_measure.h"
#include "bench_wait.h"
#include "bench_window.h"
#include "core/utils/local_time_zone.h"

namespace {

using namespace bench;

}  // namespace

// The provider's state is filled by hand first, then timed: the list and two histories come before
// the opening figures, and the relationship pages are added only for the member figures at the
// end.
int main(int argc, char **argv) {
  local_time_zone::pinSystemZone();  // as the program starts
  QGuiApplication app(argc, argv);
  constexpr int kMessages = 10'000;
  constexpr int kConversations = 10'000;
  // Two accounts are generated, but the figures below use only the first.
  bench::DemoStandIn standIn(2, kConversations, 1);
  if (!standIn.listening) return 1;
  devbackend::DemoData &demo = standIn.demo;
  devbackend::Server &server = standIn.server;

  WindowRuntime runtime(AppWindowScope::primary());
  bench::provideInMemoryWindow(runtime, server, QStringLiteral("tok-bench"));
  auto messages = std::make_unique<MessageProvider>(runtime);
  wait(messages->syncAuthContext(QStringLiteral("10001")));
  MessageState &state = messages->mutableState();
  ChatMappingContext &context = messages->mappingContext();
  const qint64 accountNumber = demo.accounts().first().id;
  const QString account = QString::number(accountNumber);

  // The account's full list: 10,000 mapped rows, the first two visible with a long history each.
  QList<Conversation> rows;
  rows.reserve(kConversations);
  for (const devbackend::DemoConversation &c : demo.conversations(accountNumber))
    rows.append(conversation_mapping::mapToConversation(c.toJson(), account, context));
  // The rows are written straight into the state, so they have to be put into the store's order
  // here before being shared.
  ConversationStore::sortConversationsInPlace(rows);
  state.activeAccountId = account;
  state.accountConversations.insert(account, rows);
  // Only 50 rows are visible, while accountConversations keeps all 10,000 for the member lookups
  // later on.
  state.conversations = rows.mid(0, 50);

  const qint64 now = runtime.clock().nowMs();
  for (int which = 0; which < 2; ++which) {
    const Conversation &c = state.conversations.at(which);
    QList<Message> history;
    history.reserve(kMessages);
    // One generated message serves as the template; the loop overwrites its ids and time for each
    // entry.
    devbackend::DemoMessage m = demo.generatedMessage(*demo.conversation(c->id), 0);
    for (int i = 0; i < kMessages; ++i) {
      m.rowId = 1'000'000 + i;
      // The offset keeps server ids distinct across both histories: the last digits run from 0 to
      // 9,999 for the first conversation and from 10,000 to 19,999 for the second. Equal ids could
      // be merged as duplicates.
      m.serverMessageId = QString::number(7'100'000'000'000'000'000LL + i + which * kMessages);
      // Messages are one minute apart, oldest first: i = 0 lies 10,000 minutes back and i = 9,999
      // one minute back, so none is in the future.
      m.createTimeMs = now - qint64(kMessages - i) * 60'000;
      history.append(message_mapping::mapToChatMessage(m.toJson(), context));
    }
    state.records.setMessages(c->id, message_merge::dedupeAndSort(history, now));
    // These two fields mark the history as complete and just loaded. Without them, opening could
    // go to the server and the figure would include a request.
    state.records.record(c->id).historyExact = true;
    state.records.record(c->id).historyLoadedAtMs = now;
  }
  // These are copies, so the timed lambdas hold no references into state.conversations while
  // openConversation works on the state.
  const Conversation a = state.conversations.at(0), b = state.conversations.at(1);
  MessageListModel *model = messages->messageModel();
  // Setup has already made requests, so the figure printed below is the difference from this
  // count.
  const int requestsBefore = server.requests().size();

  // flip lives outside the lambdas, so the alternation carries on from one measurement into the
  // next. Even values open a, odd values open b, which makes every open a real switch.
  int flip = 0;
  // The flush is inside the timed body so that the model's pending batch is charged to the open
  // that caused it.
  const double openMs = perPassMs(200, [&] {
    messages->openConversation(flip++ % 2 ? b : a);
    model->flush();
  });
  std::printf("open, cached 10,000-message history (selection + notice + model): %.3f ms per open, %d rows shown, "
              "%d requests\n",
              openMs, model->count(), int(server.requests().size() - requestsBefore));
  const double selectOnlyMs = perPassMs(200, [&] { messages->openConversation(flip++ % 2 ? b : a, false, false); });
  std::printf("open without loading and without the model's batch: %.3f ms per open\n", selectOnlyMs);
  // Only the first pass can be a real switch; the later ones find a already open.
  const double sameMs = perPassMs(1000, [&] {
    messages->openConversation(a);
    model->flush();
  });
  std::printf("reopening the open conversation: %.4f ms\n", sameMs);

  // Relationship pages: 50 pages of 20 members, every other member with a local conversation.
  constexpr int kPages = 50, kPageSize = 20;
  const QList<devbackend::DemoConversation> peers = demo.conversations(accountNumber);
  for (int page = 1; page <= kPages; ++page) {
    RelationshipMembersPageSnapshot snapshot;
    for (int i = 0; i < kPageSize; ++i) {
      const int n = (page - 1) * kPageSize + i;
      RelationshipMemberSnapshot member;
      member.id = QStringLiteral("m-%1").arg(n);
      // Odd members take the uid of a real peer, even ones a made-up uid. Among the 1,000 members
      // n * 7 reaches at most 6,993, so the modulo never wraps and the 500 odd members point at
      // 500 different rows.
      member.tiktokUid = n % 2 ? peers.at(n * 7 % kConversations).peerUid : QStringLiteral("9%1").arg(n);
      member.nickname = QStringLiteral("member %1").arg(n);
      snapshot.members.append(member);
    }
    // Pages 1 to 49 announce a following page and page 50 ends the list.
    snapshot.hasMore = page < kPages;
    // The key has to match the account, tab, page size and filter used in the reads below, or the
    // cached pages would not be found.
    state.relationshipPages.insert(
        relationship_records::membersCacheKey(account, RelationshipPanelTab::followers, page, kPageSize, {}), snapshot);
  }
  int withConversation = 0;
  const double mergedMs = perPassMs(5, [&] {
    const QList<RelationshipMemberSnapshot> merged =
        messages->getRelationshipMembersMergedItems(account, kPageSize, {}, RelationshipPanelTab::followers, kPages);
    // The count restarts on each pass, so the printed number belongs to one merged list and is not
    // a sum over the passes.
    withConversation = 0;
    for (const RelationshipMemberSnapshot &m : merged) withConversation += m.existingConversation ? 1 : 0;
  });
  std::printf("merged member list, %d pages x %d against %d conversations: %.1f ms (%d with a conversation)\n", kPages,
              kPageSize, kConversations, mergedMs, withConversation);
  // One pass is enough for the slow variant: 1,000 members, each searched for in 10,000 rows, can
  // mean up to 10 million comparisons.
  const double linearMs = perPassMs(1, [&] {
    for (int page = 1; page <= kPages; ++page) {
      // The result is dereferenced without a check, which relies on every page from 1 to kPages
      // having been put into the state above.
      const auto snapshot = messages->getRelationshipMembersPage(account, page, kPageSize, {},
                                                                 RelationshipPanelTab::followers);
      for (const RelationshipMemberSnapshot &m : snapshot->members)
        (void)messages->store().resolveLatestExistingConversationByTargetUid(account, m.tiktokUid);
    }
  });
  std::printf("the same with one linear search per member: %.1f ms\n", linearMs);

  // The provider goes first, while the runtime and the server it was built on still exist.
  messages.reset();
  server.close();
  return 0;
}
