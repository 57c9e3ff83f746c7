// The peer-profile cache against the stand-in: one shared request per account and uid, the
// 30 s cooldown, a deleted user staying deactivated, hydration in batches of six with one
// notice, and the stored cache (300 newest entries, 72 h on reload).
#include <QSignalSpy>
#include <QTest>

#include "chat_store_fixture.h"
#include "core/providers/messages/conversation_store.h"
#include "devbackend/reply.h"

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
    json::array rows;
    for (const auto &c : w.demo.conversations(accountId)) rows.push_back(thinRow(c));
    w.server.script(QStringLiteral("GET"), w.api(QStringLiteral("/cs-workstation/chat/conversations")),
                    Reply::envelope(json::object{{"list", rows}}));
    // Profile replies come late, so that the batches can be seen at the stand-in.
    w.server.script(QStringLiteral("GET"), w.api(kProfilePath), [&w](const devbackend::Request &r) {
      const QString uid = r.queryValue(QStringLiteral("tiktok_uid"));
      for (const auto &c : w.demo.conversations(w.demo.accounts().at(0).id))
        if (c.peerUid == uid)
          return Reply::json(200, json::object{{"status_code", 0},
                                               {"user", json::object{{"uid", json::str(uid)},
                                                                     {"nickname", json::str(c.peerNickname)},
                                                                     {"avatar", json::str(c.peerAvatar)}}}})
              .withDelay(120);
      return Reply::json(200, json::object{{"status_code", 0}});
    });
    auto loaded = chatstore::run(w.messages->loadConversations(QString::number(accountId)));
    QVERIFY(chatstore::settled(loaded));
    QSignalSpy changed(w.messages.get(), &MessageProvider::changed);
    QVERIFY(w.until([&] { return w.requests(kProfilePath) >= 6; }));
    QTest::qWait(60);  // the first batch's replies are still on their way
    QCOMPARE(w.requests(kProfilePath), 6);
    QVERIFY(w.until([&] { return w.requests(kProfilePath) == 14; }));
    QVERIFY(w.until([&] { return changed.count() >= 1; }));
    QTest::qWait(50);
    QCOMPARE(changed.count(), 1);  // everything applied at once
    for (const Conversation &c : w.messages->state().conversations) {
      QVERIFY(!c->userName.isEmpty());
      QVERIFY(!c->userAvatar.value_or(QString()).isEmpty());
    }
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
    QVERIFY(w.messages->store().applyProfilesToConversationAndMessages(many) || true);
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
};

QTEST_MAIN(PeerProfilesTest)
#include "tst_peer_profiles.moc"
