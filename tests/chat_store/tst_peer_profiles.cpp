// The peer-profile cache against the stand-in: one shared request per account and uid, the
// 30 s cooldown, a deleted user staying deactivated, hydration in batches of six with one
// notice, six profile requests on the wire at most (the operator's own requests are not
// queued behind a flood of them), one peer's hydration reaching only that peer, and the
// stored cache (300 newest entries, 72 h on reload).
#include <QSignalSpy>
#include <QTest>
#include <algorithm>

#include "chat_store_fixture.h"
#include "core/models/chat_profile_rules.h"
#include "core/providers/messages/conversation_store.h"
#include "devbackend/reply.h"
#include "test_language.h"

using chatstore::Window;
using devbackend::Reply;

namespace {

const QString kProfilePath = QStringLiteral("/tiktok-client/user/profile");

json::object thinRow(const devbackend::DemoConversation &c) {
  json::object row = c.toJson();
  row["participant_avatar"] = "";
  row["participant_nickname"] = "";
  row["participant_username"] = "";
  return row;
}

// The account's peers' profiles, each answered after `delayMs`.
void scriptSlowProfiles(Window &w, qint64 accountId, int delayMs) {
  w.server.script(QStringLiteral("GET"), w.api(kProfilePath), [&w, accountId, delayMs](const devbackend::Request &r) {
    const QString uid = r.queryValue(QStringLiteral("tiktok_uid"));
    for (const auto &c : w.demo.conversations(accountId))
      if (c.peerUid == uid)
        return Reply::json(200, json::object{{"status_code", 0},
                                             {"user", json::object{{"uid", json::str(uid)},
                                                                   {"nickname", json::str(c.peerNickname)},
                                                                   {"avatar", json::str(c.peerAvatar)}}}})
            .withDelay(delayMs);
    return Reply::json(200, json::object{{"status_code", 0}});
  });
}

}  // namespace

class PeerProfilesTest : public QObject {
  Q_OBJECT

 private slots:
  void concurrentFetchesShareOneRequestPerAccount() {
    TestClock clock;
    Window w(clock);
    const auto &c = w.demo.conversations(w.demo.accounts().at(0).id).at(0);
    const QString a1 = QString::number(w.demo.accounts().at(0).id), a2 = QString::number(w.demo.accounts().at(1).id);
    auto x = chatstore::run(w.messages->store().fetchUserProfileByUID(a1, c.peerUid));
    auto y = chatstore::run(w.messages->store().fetchUserProfileByUID(a1, c.peerUid));
    QVERIFY(w.messages->store().isConversationUserProfileLoading(a1, c.id) ||
            w.messages->state().profileFetchesInFlight.size() == 1);
    QVERIFY(chatstore::settled(x) && chatstore::settled(y));
    QCOMPARE(w.requests(kProfilePath), 1);
    QVERIFY(x->value && *x->value && (**x->value)->nickname == c.peerNickname);
    // Rich enough now: answered from the cache. Another account asks on its own only when
    // the cached entry is thin; here it is rich, so no request either.
    auto z = chatstore::run(w.messages->store().fetchUserProfileByUID(a2, c.peerUid));
    QVERIFY(chatstore::settled(z));
    QCOMPARE(w.requests(kProfilePath), 1);
    QVERIFY(w.messages->state().profileFetchesInFlight.isEmpty());
  }

  void failedFetchCoolsDownForThirtySeconds() {
    TestClock clock;
    Window w(clock);
    w.server.script(QStringLiteral("GET"), w.api(kProfilePath), Reply::error(500, QStringLiteral("炸了")), 1);
    const QString account = QString::number(w.demo.accounts().at(0).id);
    const QString uid = w.demo.conversations(account.toLongLong()).at(0).peerUid;
    auto first = chatstore::run(w.messages->store().fetchUserProfileByUID(account, uid));
    QVERIFY(chatstore::settled(first) && first->value && !*first->value);
    clock.advance(29'000);
    auto cooled = chatstore::run(w.messages->store().fetchUserProfileByUID(account, uid));
    QVERIFY(chatstore::settled(cooled) && cooled->value && !*cooled->value);
    QCOMPARE(w.requests(kProfilePath), 1);
    clock.advance(1'000);
    auto again = chatstore::run(w.messages->store().fetchUserProfileByUID(account, uid));
    QVERIFY(chatstore::settled(again) && again->value && *again->value);
    QCOMPARE(w.requests(kProfilePath), 2);
  }

  void aDeletedPeerStaysDeactivated() {
    TestClock clock;
    Window w(clock);
    const QString account = QString::number(w.demo.accounts().at(0).id);
    auto gone = chatstore::run(w.messages->store().fetchUserProfileByUID(account, QStringLiteral("99999")));
    QVERIFY(chatstore::settled(gone) && gone->value && *gone->value);
    QVERIFY((**gone->value)->isDeactivated);
    QCOMPARE((**gone->value)->deactivatedReason, QStringLiteral("该会话用户已被注销"));
    auto later = chatstore::run(w.messages->store().fetchUserProfileByUID(account, QStringLiteral("99999")));
    QVERIFY(chatstore::settled(later) && later->value && (**later->value)->isDeactivated);
    QCOMPARE(w.requests(kProfilePath), 1);
  }

  void hydrationRunsInBatchesOfSixWithOneNotice() {
    TestClock clock;
    Window w(clock, 2, 14);
    const qint64 accountId = w.demo.accounts().at(0).id;
    // Rows that show an avatar but no name: hydrated (placeholder name), not warmed up
    // (the avatar is fine), so every profile notice here comes from the hydration.
    json::array rows;
    for (const auto &c : w.demo.conversations(accountId)) {
      json::object row = thinRow(c);
      row["participant_avatar"] = json::str(c.peerAvatar);
      rows.push_back(row);
    }
    w.server.script(QStringLiteral("GET"), w.api(QStringLiteral("/cs-workstation/chat/conversations")),
                    Reply::envelope(json::object{{"list", rows}}));
    constexpr int kReplyDelayMs = 80;
    // The replies' delay runs on the wall clock: so do the request times compared below.
    w.server.setClock({});
    scriptSlowProfiles(w, accountId, kReplyDelayMs);
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    auto loaded = chatstore::run(w.messages->loadConversations(QString::number(accountId)));
    QVERIFY(chatstore::settled(loaded));
    // The group refresh the load started notifies on its own; let it end first.
    QVERIFY(w.until([&] { return w.messages->state().groupRefreshesInFlight.isEmpty(); }));
    QVERIFY(w.requests(kProfilePath) < 14);
    const int afterLoad = int(changed.count());
    QVERIFY(w.until([&] { return w.requests(kProfilePath) == 14; }));
    QVERIFY(w.until([&] { return changed.count() > afterLoad; }));
    QCOMPARE(changed.count(), afterLoad + 1);  // everything applied at once, after the last batch
    // Batches of 6, 6 and 2: each batch is asked only after the previous one's replies came.
    const auto asked = w.server.requestsTo(w.api(kProfilePath));
    QCOMPARE(asked.size(), 14);
    for (int i = 6; i < 14; ++i) {
      const int batchStart = i < 12 ? 6 : 12;
      for (int j = batchStart - 6; j < batchStart; ++j)
        QVERIFY2(asked.at(i).receivedAtMs >= asked.at(j).receivedAtMs + kReplyDelayMs - 5,
                 qPrintable(QStringLiteral("request %1 before the reply to %2").arg(i).arg(j)));
    }
    for (const Conversation &c : w.messages->state().conversations) {
      QVERIFY(!chat_profile::isPlaceholderName(c->userName, c->userId));
      QVERIFY(!c->userAvatar.value_or(QString()).isEmpty());
    }
  }

  // Many peers asked at once (a flood of new peers): at most six requests are on the wire
  // and the rest wait here, not in the network queue, so the operator's own request made
  // right after goes out with the next free connection instead of after every profile.
  // Every peer is answered.
  void manyPeersAtOnceLeaveRoomForTheOperatorsRequests() {
    TestClock clock;
    Window w(clock, 1, 14);
    const qint64 accountId = w.demo.accounts().at(0).id;
    const QString account = QString::number(accountId);
    constexpr int kReplyDelayMs = 80;
    scriptSlowProfiles(w, accountId, kReplyDelayMs);
    const auto &peers = w.demo.conversations(accountId);
    QCOMPARE(peers.size(), 14);
    QList<std::shared_ptr<authtest::Outcome<std::optional<ChatUserProfile>>>> fetches;
    for (const auto &c : peers)
      fetches.append(chatstore::run(w.messages->store().fetchUserProfileByUID(account, c.peerUid)));
    auto list = chatstore::run(w.messages->loadConversations(account));
    for (qsizetype i = 0; i < peers.size(); ++i) {
      QVERIFY(chatstore::settled(fetches.at(i)));
      QVERIFY(fetches.at(i)->value && *fetches.at(i)->value);
      QCOMPARE((**fetches.at(i)->value)->nickname, peers.at(i).peerNickname);
    }
    QVERIFY(chatstore::settled(list));
    const auto asked = w.server.requestsTo(w.api(kProfilePath));
    QCOMPARE(asked.size(), 14);
    const auto lists = w.server.requestsTo(w.api(QStringLiteral("/cs-workstation/chat/conversations")));
    QVERIFY(!lists.isEmpty());
    const qint64 listSeq = lists.first().seq;
    const qsizetype profilesBefore =
        std::count_if(asked.cbegin(), asked.cend(), [listSeq](const devbackend::Request &r) { return r.seq < listSeq; });
    // Six on the wire, the list with the first free connection (a couple of answers may
    // land together); never behind the whole queue.
    QVERIFY2(profilesBefore <= 8, qPrintable(QStringLiteral("%1 profile requests went first").arg(profilesBefore)));
    QVERIFY(w.messages->state().profileFetchesInFlight.isEmpty());
  }

  // A new message's peer: the profile reaches that peer's rows, messages and meta, and the
  // conversation the message came in even when no list holds it; nothing of another peer is
  // touched. A peer asked moments ago is not asked again, even with a thin profile.
  void aPeerHydrationReachesOnlyThatPeer() {
    TestClock clock;
    Window w(clock, 1, 6);
    const QString account = QString::number(w.demo.accounts().at(0).id);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->loadConversations(account))));
    QVERIFY(w.until([&] { return w.messages->state().groupRefreshesInFlight.isEmpty(); }));
    const auto &a = w.demo.conversations(account.toLongLong()).at(1);
    const auto &b = w.demo.conversations(account.toLongLong()).at(2);
    const QString elsewhere = QStringLiteral("conversation-in-no-list");
    auto peerMessage = [&clock](const QString &id, const QString &sender) {
      MessageFields f;
      f.id = id;
      f.senderId = sender;
      f.senderName = QStringLiteral("old name");
      f.title = f.senderName;
      f.content = QStringLiteral("hi");
      f.timestampMs = clock.nowMs();
      return Message(std::move(f));
    };
    MessageState &state = w.messages->mutableState();
    state.records.setMessages(a.id, {peerMessage(QStringLiteral("a1"), a.peerUid)});
    state.records.setMessages(b.id, {peerMessage(QStringLiteral("b1"), b.peerUid)});
    state.records.setMessages(elsewhere, {peerMessage(QStringLiteral("x1"), a.peerUid)});
    const Conversation rowB = *w.messages->store().findConversationInAccountBaseline(account, b.id);
    const Message messageB = state.records.messages(b.id).first();

    // A thin reply (no counts): not rich enough to be answered from the cache later.
    const QString avatar = QStringLiteral("https://cdn.example.test/a-new.png");
    w.server.script(QStringLiteral("GET"), w.api(kProfilePath),
                    Reply::json(200, json::object{{"status_code", 0},
                                                  {"user", json::object{{"uid", json::str(a.peerUid)},
                                                                        {"nickname", "A 的新名字"},
                                                                        {"avatar", json::str(avatar)}}}}));
    const int asked = w.requests(kProfilePath);
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    QVERIFY(chatstore::settled(
        chatstore::run(w.messages->store().hydrateSingleUserProfile(account, a.peerUid, elsewhere))));
    QCOMPARE(w.requests(kProfilePath), asked + 1);
    QCOMPARE(changed.count(), 1);
    const Conversation rowA = *w.messages->store().findConversationInAccountBaseline(account, a.id);
    QCOMPARE(rowA->userName, QStringLiteral("A 的新名字"));
    QCOMPARE(rowA->userAvatar.value_or(QString()), avatar);
    QCOMPARE((*w.messages->store().findConversationInVisibleList(a.id))->userName, QStringLiteral("A 的新名字"));
    QCOMPARE(state.records.messages(a.id).first()->senderName, QStringLiteral("A 的新名字"));
    QCOMPARE(state.records.messages(elsewhere).first()->senderName, QStringLiteral("A 的新名字"));
    QCOMPARE(json::text(json::find(state.records.metaOrEmpty(a.id), "participant_nickname")),
             QStringLiteral("A 的新名字"));
    QVERIFY(w.messages->store().findConversationInAccountBaseline(account, b.id)->isSameInstance(rowB));
    QVERIFY(state.records.messages(b.id).first().isSameInstance(messageB));
    // The entry the fetch stored is saved with the cache.
    QVERIFY(w.until([&] {
      return w.prefs().getString(ConversationStore::kProfileCacheKey).value_or(QString()).contains(a.peerUid);
    }));

    // The next message of the same peer within 30 s: no request, nothing changes.
    QVERIFY(chatstore::settled(chatstore::run(w.messages->store().hydrateSingleUserProfile(account, a.peerUid, a.id))));
    QCOMPARE(w.requests(kProfilePath), asked + 1);
    QCOMPARE(changed.count(), 1);
    clock.advance(ConversationStore::kProfileCooldownMs);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->store().hydrateSingleUserProfile(account, a.peerUid, a.id))));
    QCOMPARE(w.requests(kProfilePath), asked + 2);
  }

  // A list hydration's answer of several peers: each peer's rows (the account's list, the
  // visible list and the selection), its conversation's messages and meta take the entry;
  // the other conversations' rows and cached messages stay the very same records.
  void aBatchAnswerReachesEachOfItsPeersAndNothingElse() {
    TestClock clock;
    Window w(clock, 1, 6);
    const QString account = QString::number(w.demo.accounts().at(0).id);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->loadConversations(account))));
    QVERIFY(w.until([&] { return w.messages->state().groupRefreshesInFlight.isEmpty(); }));
    const auto &peers = w.demo.conversations(account.toLongLong());
    MessageState &state = w.messages->mutableState();
    auto peerMessage = [&clock](const QString &id, const QString &sender) {
      MessageFields f;
      f.id = id;
      f.senderId = sender;
      f.senderName = QStringLiteral("old name");
      f.title = f.senderName;
      f.content = QStringLiteral("hi");
      f.timestampMs = clock.nowMs();
      return Message(std::move(f));
    };
    for (qsizetype i = 0; i < peers.size(); ++i)
      state.records.setMessages(peers.at(i).id, {peerMessage(QStringLiteral("m%1").arg(i), peers.at(i).peerUid)});
    w.messages->store().openConversationById(peers.at(1).id, false);
    QVERIFY(state.selectedConversation);
    const auto &other = peers.at(3);
    const Conversation otherRow = *w.messages->store().findConversationInAccountBaseline(account, other.id);
    const Message otherMessage = state.records.messages(other.id).first();

    const qint64 now = clock.nowMs();
    QList<QPair<QString, ChatUserProfile>> answer;
    for (const int i : {1, 2}) {
      const QString uid = peers.at(i).peerUid;
      answer.append({uid, ChatUserProfile::fromJson(json::object{{"uid", json::str(uid)},
                                                                 {"nickname", json::str(QStringLiteral("新名字 %1").arg(i))},
                                                                 {"updated_at_ms", now}},
                                                    now)});
    }
    QVERIFY(w.messages->store().applyProfilesToConversationAndMessages(answer));
    for (const int i : {1, 2}) {
      const QString name = QStringLiteral("新名字 %1").arg(i);
      const QString id = peers.at(i).id;
      QCOMPARE((*w.messages->store().findConversationInAccountBaseline(account, id))->userName, name);
      QCOMPARE((*w.messages->store().findConversationInVisibleList(id))->userName, name);
      QCOMPARE(state.records.messages(id).first()->senderName, name);
      QCOMPARE(json::text(json::find(state.records.metaOrEmpty(id), "participant_nickname")), name);
    }
    QCOMPARE((*state.selectedConversation)->userName, QStringLiteral("新名字 1"));
    QVERIFY(w.messages->store().findConversationInAccountBaseline(account, other.id)->isSameInstance(otherRow));
    QVERIFY(state.records.messages(other.id).first().isSameInstance(otherMessage));
    // The same answer again changes nothing.
    QVERIFY(!w.messages->store().applyProfilesToConversationAndMessages(answer));
  }

  // Every message of a peer fetched a moment ago applies the held entry to the peer's meta:
  // the meta is ruled again whenever a value the rules read moved since the last message,
  // whatever moved it, and left as it is otherwise.
  void aPeersNextMessageRulesTheMetaAgainWhenItMoved_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("nickname");  // after the next message; "(held)" = as before the edit
    QTest::addColumn<QString>("avatar");
    QTest::addColumn<QString>("handle");
    const QString name = QStringLiteral("A 的新名字"), handle = QStringLiteral("a.new");
    const QString avatar = QStringLiteral("https://cdn.example.test/a-new.png");
    QTest::newRow("nothing moved") << "none" << name << "(held)" << handle;
    QTest::newRow("the nickname emptied") << "nickname ''" << name << "(held)" << handle;
    QTest::newRow("the nickname renamed") << "nickname 'B'" << name << "(held)" << handle;
    QTest::newRow("the nickname a number") << "nickname 42" << name << "(held)" << handle;
    QTest::newRow("the avatar emptied") << "avatar ''" << name << avatar << handle;
    QTest::newRow("the avatar removed") << "avatar removed" << name << avatar << handle;
    QTest::newRow("the avatar another") << "avatar other" << name << "https://cdn.example.test/other.png" << handle;
    QTest::newRow("the handle another") << "handle 'b.h'" << name << "(held)" << handle;
    QTest::newRow("the handle null") << "handle null" << name << "(held)" << handle;
  }
  void aPeersNextMessageRulesTheMetaAgainWhenItMoved() {
    QFETCH(QString, edit);
    TestClock clock;
    Window w(clock, 1, 6);
    const QString account = QString::number(w.demo.accounts().at(0).id);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->loadConversations(account))));
    QVERIFY(w.until([&] { return w.messages->state().groupRefreshesInFlight.isEmpty(); }));
    const auto &a = w.demo.conversations(account.toLongLong()).at(1);
    w.server.script(QStringLiteral("GET"), w.api(kProfilePath),
                    Reply::json(200, json::object{{"status_code", 0},
                                                  {"user", json::object{{"uid", json::str(a.peerUid)},
                                                                        {"nickname", "A 的新名字"},
                                                                        {"unique_id", "a.new"},
                                                                        {"avatar", "https://cdn.example.test/a-new.png"}}}}));
    ConversationStore &store = w.messages->store();
    QVERIFY(chatstore::settled(chatstore::run(store.hydrateSingleUserProfile(account, a.peerUid, a.id))));
    MessageState &state = w.messages->mutableState();
    auto metaText = [&](const char *key) { return json::text(json::find(state.records.metaOrEmpty(a.id), key)); };
    const QString heldAvatar = metaText("participant_avatar");
    QVERIFY(!heldAvatar.isEmpty());
    // Two messages of the peer: the second finds the meta as the first left it.
    for (const char *id : {"m1", "m2"})
      QVERIFY(store.applyRecentlyFetchedProfile(account, a.peerUid, a.id, QString::fromLatin1(id)));
    QCOMPARE(metaText("participant_nickname"), QStringLiteral("A 的新名字"));

    json::object &meta = *state.records.record(a.id).meta;
    if (edit == u"nickname ''") meta["participant_nickname"] = "";
    if (edit == u"nickname 'B'") meta["participant_nickname"] = "B";
    if (edit == u"nickname 42") meta["participant_nickname"] = 42;
    if (edit == u"avatar ''") meta["participant_avatar"] = "";
    if (edit == u"avatar removed") meta.erase("participant_avatar");
    if (edit == u"avatar other") meta["participant_avatar"] = "https://cdn.example.test/other.png";
    if (edit == u"handle 'b.h'") meta["participant_username"] = "b.h";
    if (edit == u"handle null") meta["participant_username"] = nullptr;
    QVERIFY(store.applyRecentlyFetchedProfile(account, a.peerUid, a.id, QStringLiteral("m3")));
    QTEST(metaText("participant_nickname"), "nickname");
    QFETCH(QString, avatar);
    QCOMPARE(metaText("participant_avatar"), avatar == u"(held)" ? heldAvatar : avatar);
    QTEST(metaText("participant_username"), "handle");
  }

  void manualRefreshAsksTheBackendAgain() {
    TestClock clock;
    Window w(clock);
    const qint64 accountId = w.demo.accounts().at(0).id;
    const QString account = QString::number(accountId);
    const auto &demo = w.demo.conversations(accountId).at(4);
    QVERIFY(chatstore::settled(chatstore::run(w.messages->loadConversations(account))));
    const int before = w.requests(kProfilePath);
    auto refreshed = chatstore::run(w.messages->refreshConversationUserProfile(account, demo.id));
    // Flagged while it runs, for the row's spinner.
    QVERIFY(w.messages->isRefreshingProfile(account, demo.peerUid));
    QVERIFY(w.messages->isConversationUserProfileLoading(account, demo.id));
    QVERIFY(chatstore::settled(refreshed) && refreshed->value && *refreshed->value);
    QCOMPARE((**refreshed->value).nickname, demo.peerNickname);
    QVERIFY(!w.messages->isRefreshingProfile(account, demo.peerUid));
    QVERIFY(w.requests(QStringLiteral("/cs-workstation/chat/conversations")) >= 2);  // the row searched again
    QCOMPARE(w.requests(kProfilePath), before + 1);
    // A rich cached entry does not stop a manual refresh: it always asks.
    auto again = chatstore::run(w.messages->refreshConversationUserProfile(account, demo.id));
    QVERIFY(chatstore::settled(again));
    QCOMPARE(w.requests(kProfilePath), before + 2);
  }

  void manualRefreshOfADeletedPeerGivesTheBlockedReason() {
    TestClock clock;
    Window w(clock, 1, 3);
    const qint64 accountId = w.demo.accounts().at(0).id;
    const QString account = QString::number(accountId);
    json::object row = w.demo.conversations(accountId).at(0).toJson();
    row["conversation_id"] = "c-gone";
    row["participant_user_id"] = "99999";
    row["participant_nickname"] = "Gone Peer";
    w.server.script(QStringLiteral("GET"), w.api(QStringLiteral("/cs-workstation/chat/conversations")),
                    Reply::envelope(json::object{{"list", json::array{row}}}));
    QVERIFY(chatstore::settled(chatstore::run(w.messages->loadConversations(account))));
    auto refreshed = chatstore::run(w.messages->refreshConversationUserProfile(account, QStringLiteral("c-gone")));
    QVERIFY(chatstore::settled(refreshed) && refreshed->value && *refreshed->value);
    const ChatUserProfileSnapshot snapshot = **refreshed->value;
    QVERIFY(snapshot.isDeactivated);
    QCOMPARE(inUiLanguage(true, [&] { return snapshot.sendBlockedReason(); }), QStringLiteral("该会话用户已被注销"));
    const ChatUserProfile cached = w.messages->state().profiles.value(QStringLiteral("99999"));
    QVERIFY(cached->isDeactivated);
    QCOMPARE(cached->nickname, QStringLiteral("Gone Peer"));  // kept from the meta
    // Blank ids, or a conversation whose peer is unknown, give nothing.
    auto blank = chatstore::run(w.messages->refreshConversationUserProfile(QStringLiteral(" "), QStringLiteral("c-gone")));
    QVERIFY(chatstore::settled(blank) && blank->value && !*blank->value);
  }

  void cacheIsStoredBoundedAndReloaded() {
    TestClock clock;
    Window w(clock);
    const qint64 now = clock.nowMs();
    QList<QPair<QString, ChatUserProfile>> many;
    for (int i = 0; i < 301; ++i) {
      ChatUserProfile p = ChatUserProfile::fromJson(json::object{{"uid", json::str(QString::number(1000 + i))},
                                                                 {"nickname", json::str(QStringLiteral("n%1").arg(i))},
                                                                 {"updated_at_ms", now - i * 1000}},
                                                    now);
      many.append({p->uid, p});
    }
    // No row shows these peers: nothing on screen changes, yet every profile is kept.
    QVERIFY(!w.messages->store().applyProfilesToConversationAndMessages(many));
    QVERIFY(w.until([&] { return w.prefs().getString(ConversationStore::kProfileCacheKey).has_value(); }));
    const json::value saved = json::parse(w.prefs().getString(ConversationStore::kProfileCacheKey)->toUtf8());
    QCOMPARE(saved.as_array().size(), size_t(300));
    QVERIFY(!w.prefs().getString(ConversationStore::kProfileCacheKey)->contains(QStringLiteral("\"1300\"")));

    // A new window reloads it, without entries older than 72 hours.
    clock.advance(72LL * 3600 * 1000 - 150'000);
    w.messages.reset();
    w.make();
    const auto &profiles = w.messages->state().profiles;
    QCOMPARE(profiles.size(), 151);  // ages 0..150 s stay within 72 h
    QVERIFY(profiles.contains(QStringLiteral("1000")));
    QVERIFY(!profiles.contains(QStringLiteral("1200")));
  }

  // Profiles arriving one after another (a flood of new peers) are saved at once, then at
  // most once a second, and the last of them is never left unsaved.
  void savesAreSpacedAndTheLastOneLands() {
    TestClock clock;
    Window w(clock);
    const qint64 now = clock.nowMs();
    auto profile = [now](int i) {
      return ChatUserProfile::fromJson(json::object{{"uid", json::str(QString::number(5000 + i))},
                                                    {"nickname", json::str(QStringLiteral("p%1").arg(i))},
                                                    {"updated_at_ms", now}},
                                       now);
    };
    auto saved = [&w](int i) {
      const std::optional<QString> text = w.prefs().getString(ConversationStore::kProfileCacheKey);
      return text && text->contains(QStringLiteral("\"%1\"").arg(5000 + i));
    };
    w.messages->store().applyProfilesToConversationAndMessages({{QString(), profile(0)}});
    QVERIFY(w.until([&] { return saved(0); }));
    for (int i = 1; i <= 5; ++i) {
      w.messages->store().applyProfilesToConversationAndMessages({{QString(), profile(i)}});
      QCoreApplication::processEvents();
    }
    QVERIFY(!w.until([&] { return saved(5); }, 300));  // within the second after the first save
    clock.advance(ConversationStore::kProfileSaveSpacingMs);
    QVERIFY(w.until([&] { return saved(1) && saved(5); }));
  }
};

QTEST_MAIN(PeerProfilesTest)
#include "tst_peer_profiles.moc"
