// Recall, delete, the heart reaction and the appeal against the stand-in: only `ok: true`
// changes the cache, the heart changes at once and rolls back when the backend refuses or
// cannot confirm, and an appeal marks the row submitted (also when it was filed before).
#include <QTest>

#include "core/providers/account_provider.h"
#include "devbackend/reply.h"
#include "live_chat_fixture.h"

using livechat::Chat;
using livechat::ChatWriteAnswer;
using livechat::run;
using livechat::settled;
namespace bj = boost::json;

namespace {

// Sends a text normally and answers its row (server id, sent).
Message sendOne(Chat &c, const QString &text) {
  auto out = run(c.mp().sendMessage(c.account, text, c.conversation));
  // QVERIFY returns without a value and so can't be used in a function that answers a Message.
  // qFatal stops the program instead, so no test goes on with a message that was not sent.
  if (!settled(out) || out->value != MessageStatus::sent) qFatal("send did not succeed");
  return c.lastSent();
}

// A reply that arrives normally but says `ok: false`. An empty error is allowed and lets a test
// check the text used when the backend gives none.
ChatWriteAnswer refusal(const QString &error) {
  ChatWriteAnswer a;
  a.okFalse = true;
  a.error = error;
  return a;
}

// The newest message of the peer, as cached.
Message peerMessage(Chat &c) {
  // The rows run from oldest to newest, so walking them backwards meets the newest message of the
  // peer first.
  const QList<Message> rows = c.rows();
  for (auto it = rows.crbegin(); it != rows.crend(); ++it)
    if (!(*it)->isMe) return *it;
  qFatal("no peer message");
}

}  // namespace

class MessageActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void recallChangesTheRowOnlyOnOkTrue_data() {
    QTest::addColumn<QByteArray>("reply");  // scripted body; empty = the stand-in's own answer
    QTest::addColumn<QString>("error");      // "" = success
    QTest::newRow("ok") << QByteArray() << QString();
    // With no text from the backend, the error falls back to a fixed one for this action.
    QTest::newRow("refused without text") << QByteArray(R"({"ok":false})") << QStringLiteral("撤回失败");
    // The backend's text is used in place of the fixed one, with the blanks around it removed.
    QTest::newRow("refused with text") << QByteArray(R"({"ok":false,"error":" 已超过撤回时限 "})")
                                       << QStringLiteral("已超过撤回时限");
    // Only the JSON value true counts. The string "true" must be treated as a refusal.
    QTest::newRow("ok as text is no success") << QByteArray(R"({"ok":"true"})") << QStringLiteral("撤回失败");
  }
  void recallChangesTheRowOnlyOnOkTrue() {
    QFETCH(QByteArray, reply);
    QFETCH(QString, error);
    Chat c;
    const Message sent = sendOne(c, QStringLiteral("recall me"));
    if (!reply.isEmpty())
      c.w.server.script(QStringLiteral("POST"), c.w.api(QStringLiteral("/cs-workstation/chat/recall")),
                        devbackend::Reply::json(200, json::parse(reply)), 1);
    auto out = run(c.mp().recallMessage(c.account, c.conversation, sent->id));
    QVERIFY(settled(out));
    // The row is still found by its id after a recall: it is changed in place and stays in the
    // history.
    const Message row = *c.row(sent->id);
    if (error.isEmpty()) {
      QVERIFY(out->error.isEmpty());
      QCOMPARE(row->type, MessageType::recalled);
      QCOMPARE(row->kind, QStringLiteral("recalled"));
      QCOMPARE(row->content, QStringLiteral("消息已撤回"));
      QVERIFY(row.tail().reactions.isEmpty());
    } else {
      QCOMPARE(out->error, QStringLiteral("Exception: ") + error);
      // Compared with the copy taken before the call, so the whole row must be unchanged, not only
      // its type.
      QVERIFY(row == sent);
    }
  }

  void deleteRemovesTheRowAndPatchesThePreview() {
    Chat c;
    const Message older = sendOne(c, QStringLiteral("older"));
    // Gives the two messages different times, so there is no doubt which is the newest and what
    // the preview must fall back to.
    c.clock.advance(1000);
    const Message newest = sendOne(c, QStringLiteral("newest"));
    auto out = run(c.mp().deleteMessage(c.account, c.conversation, newest->id));
    QVERIFY(settled(out) && out->value);
    QVERIFY(!c.row(newest->id));
    // The visible row and the selection now end with the older message.
    for (const Conversation &conv : c.mp().state().conversations)
      if (conv->id == c.conversation) QCOMPARE((*conv->lastMessage)->id, older->id);
    // The last message is held in three places: the visible list, the selected conversation and
    // the list kept per account. A delete has to patch all three, or one of them would still show
    // the removed text.
    QCOMPARE((*(*c.mp().state().selectedConversation)->lastMessage)->id, older->id);
    for (const Conversation &conv : c.mp().state().accountConversations.value(c.account))
      if (conv->id == c.conversation) QCOMPARE((*conv->lastMessage)->id, older->id);
  }

  void deleteRefusalsChangeNothing() {
    Chat c;
    const Message peer = peerMessage(c);
    const int before = c.rows().size();
    // Covers two ways to fail. `ok: false` without a text gives the fixed error, and an HTTP 500
    // gives the text in its body. The row count must be the same after both, so a refused delete
    // can't cost the operator a message.
    c.plan(refusal(QString()), QStringLiteral("delete"));
    auto out = run(c.mp().deleteMessage(c.account, c.conversation, peer->id));
    QVERIFY(settled(out));
    QCOMPARE(out->error, QStringLiteral("Exception: 删除消息失败"));
    QCOMPARE(c.rows().size(), before);
    ChatWriteAnswer serverError;
    serverError.status = 500;
    serverError.body = bj::object{{"error", "数据库不可用"}};
    c.plan(serverError, QStringLiteral("delete"));
    auto failed = run(c.mp().deleteMessage(c.account, c.conversation, peer->id));
    QVERIFY(settled(failed));
    QCOMPARE(failed->error, QStringLiteral("Exception: 数据库不可用"));
    QCOMPARE(c.rows().size(), before);
  }

  void deletingAnUncachedMessageReloadsTheList() {
    Chat c;
    // Taken before the delete, because the window has already loaded its list at least once.
    const int loads = c.w.frames(QStringLiteral("cs_chat_get_conversations"));
    // A message of another account's conversation: removed on the backend, not cached here.
    const qint64 other = c.w.demo.accounts().at(1).id;
    const auto &conversations = c.w.demo.conversations(other);
    const QString otherConversation = conversations.at(0).id;
    const QString id = c.w.demo.messages(otherConversation).at(0).serverMessageId;
    auto out = run(c.mp().deleteMessage(QString::number(other), otherConversation, id));
    QVERIFY(settled(out) && out->value);
    // The reload follows the delete and is not part of its result, so it has to be waited for
    // separately.
    QVERIFY(c.w.until([&] { return c.w.frames(QStringLiteral("cs_chat_get_conversations")) > loads; }));
  }

  void heartIsOptimisticAndConfirmedByTheBackend() {
    Chat c;
    // The message provider learns the account's own uid from the account provider. The accounts
    // therefore have to be scoped and fetched before the two are bound, or there would be no uid
    // to compare reactions with.
    auto &accounts = c.w.runtime->service<AccountProvider>();
    accounts.syncAuthScope(10001, true);
    QVERIFY(settled(run(accounts.fetchAccounts())));
    QVERIFY(accounts.getAccountById(c.account));
    c.mp().bindAccountProvider(&accounts);
    const QString ownUid = accounts.getAccountById(c.account)->tiktokId;
    QVERIFY(!ownUid.isEmpty());

    const Message peer = peerMessage(c);
    QVERIFY(!c.mp().isMessageReactedByMe(peer, c.account));
    // The delay keeps the first request unanswered long enough for the second tap to fall within
    // it.
    ChatWriteAnswer slow;
    slow.delayMs = 200;
    c.plan(slow, QStringLiteral("reaction"));
    auto on = run(c.mp().toggleMessageReaction(c.account, c.conversation, peer));
    // The heart shows at once; a second tap while the first runs sends nothing.
    QVERIFY(c.mp().isMessageReactedByMe(*c.row(peer->id), c.account));
    // The second tap passes the row that already shows the heart. Were it sent, it would be a
    // removal, so the single request counted below proves that it was dropped.
    auto again = run(c.mp().toggleMessageReaction(c.account, c.conversation, *c.row(peer->id)));
    QVERIFY(settled(again) && settled(on) && on->error.isEmpty());
    QCOMPARE(c.requests(QStringLiteral("/cs-workstation/chat/reaction")).size(), 1);
    const bj::object body = c.requests(QStringLiteral("/cs-workstation/chat/reaction")).last().jsonObject();
    QCOMPARE(json::find(body, "add")->as_bool(), true);
    QCOMPARE(json::text(json::find(body, "reaction")), LiveChat::kHeartKey);
    // The backend's list replaced the optimistic one.
    const Message hearted = *c.row(peer->id);
    QCOMPARE(hearted.tail().reactions.size(), 1);
    // The heart carries the account's own uid, and that is how isMessageReactedByMe tells it from
    // the peer's.
    QCOMPARE(hearted.tail().reactions.first().uid, ownUid);
    QVERIFY(c.mp().isMessageReactedByMe(hearted, c.account));

    c.control().answer = nullptr;
    // There is no on or off argument. The row passed in already has the own heart, so the request
    // goes out with "add" false.
    auto off = run(c.mp().toggleMessageReaction(c.account, c.conversation, hearted));
    QVERIFY(settled(off) && off->error.isEmpty());
    QCOMPARE(json::find(c.requests(QStringLiteral("/cs-workstation/chat/reaction")).last().jsonObject(), "add")
                 ->as_bool(),
             false);
    QVERIFY(!c.mp().isMessageReactedByMe(*c.row(peer->id), c.account));
  }

  void heartRollsBackWhenNotConfirmed_data() {
    QTest::addColumn<ChatWriteAnswer>("reply");
    QTest::addColumn<QString>("error");
    // An open result is treated as a failure here, unlike a send, which may stay unknown. The
    // heart is taken back and the operator is asked to refresh.
    ChatWriteAnswer unknown;
    unknown.resultUnknown = true;
    QTest::newRow("result unknown") << unknown << QStringLiteral("点赞结果待确认，请刷新会话");
    QTest::newRow("refused") << refusal(QStringLiteral("不能点赞")) << QStringLiteral("不能点赞");
    // This reply has its text under "message" and not under "error", and the text must still reach
    // the operator.
    ChatWriteAnswer down;
    down.status = 503;
    down.body = bj::object{{"message", "服务维护中"}};
    QTest::newRow("server error") << down << QStringLiteral("服务维护中");
  }
  void heartRollsBackWhenNotConfirmed() {
    QFETCH(ChatWriteAnswer, reply);
    QFETCH(QString, error);
    Chat c;
    const Message peer = peerMessage(c);
    // Read before the tap, so the test can count how often the reactions changed in total.
    const quint64 revision = c.live().reactionRevision();
    c.plan(reply, QStringLiteral("reaction"));
    auto out = run(c.mp().toggleMessageReaction(c.account, c.conversation, peer));
    // No account store bound: the own uid is unknown, the heart carries an empty uid.
    QCOMPARE(c.row(peer->id).value().tail().reactions.size(), peer.tail().reactions.size() + 1);
    QVERIFY(settled(out));
    QCOMPARE(out->error, QStringLiteral("Exception: ") + error);
    // The rollback restores the whole row, so it equals the copy taken before the tap.
    QVERIFY(*c.row(peer->id) == peer);
    // One step for the heart that was shown at once and one for taking it back, so whatever
    // watches the revision sees both changes.
    QCOMPARE(c.live().reactionRevision(), revision + 2);
    // Nothing stays in flight: the next tap is sent.
    c.control().answer = nullptr;
    QVERIFY(settled(run(c.mp().toggleMessageReaction(c.account, c.conversation, peer))));
    QCOMPARE(c.requests(QStringLiteral("/cs-workstation/chat/reaction")).size(), 2);
  }

  void recalledMessagesTakeNoHeart() {
    Chat c;
    const Message sent = sendOne(c, QStringLiteral("gone"));
    QVERIFY(settled(run(c.mp().recallMessage(c.account, c.conversation, sent->id))));
    // Passes the row as it stands after the recall, not the older copy, because the recalled type
    // is what blocks the heart. The call ends without an error or a request.
    QVERIFY(settled(run(c.mp().toggleMessageReaction(c.account, c.conversation, *c.row(sent->id)))));
    QCOMPARE(c.requests(QStringLiteral("/cs-workstation/chat/reaction")).size(), 0);
  }

  void reactionRefreshAppliesTheBackendsLists() {
    Chat c;
    const Message peer = peerMessage(c);
    // Another workstation hearted the message on the backend.
    for (devbackend::DemoMessage &m : c.w.demo.messages(c.conversation))
      if (m.serverMessageId == peer->id) m.reactions.push_back(bj::object{{"key", "e:love"}, {"uid", "999"}});
    const quint64 revision = c.live().reactionRevision();
    QVERIFY(settled(run(c.mp().refreshConversationReactions(c.account, c.conversation))));
    QCOMPARE(c.row(peer->id).value().tail().reactions.size(), 1);
    QCOMPARE(c.row(peer->id).value().tail().reactions.first().uid, QStringLiteral("999"));
    QCOMPARE(c.live().reactionRevision(), revision + 1);
    // Nothing changed: no new revision.
    QVERIFY(settled(run(c.mp().refreshConversationReactions(c.account, c.conversation))));
    QCOMPARE(c.live().reactionRevision(), revision + 1);
  }

  // Each row of the refresh's reply is matched to its own message, wherever that stands in
  // the cached history (the newest, the oldest, one between): the others keep their very rows.
  void reactionRefreshGivesEachMessageItsOwnList() {
    // Twelve messages per conversation, twice the fixture's usual number, so there are plenty of
    // untouched rows between the changed ones.
    Chat c(12);
    const QList<Message> before = c.rows();
    // With four rows the picks are the positions 3, 0 and 2, all different, and one row is left
    // over to check as unchanged. Fewer rows would let picks coincide or leave none.
    QVERIFY(before.size() >= 4);
    const QStringList hearted = {before.last()->id, before.first()->id, before.at(before.size() / 2)->id};
    QHash<QString, QString> uidOf;
    // Gives the three messages the uids 900, 901 and 902, so a list put on the wrong message shows
    // up as a wrong uid.
    for (int i = 0; i < hearted.size(); ++i) uidOf.insert(hearted.at(i), QString::number(900 + i));
    for (devbackend::DemoMessage &m : c.w.demo.messages(c.conversation))
      if (uidOf.contains(m.serverMessageId))
        m.reactions.push_back(bj::object{{"key", "e:love"}, {"uid", uidOf.value(m.serverMessageId).toStdString()}});
    QVERIFY(settled(run(c.mp().refreshConversationReactions(c.account, c.conversation))));
    const QList<Message> after = c.rows();
    QCOMPARE(after.size(), before.size());
    for (int i = 0; i < after.size(); ++i) {
      const Message &m = after.at(i);
      // Order and ids must be as before: the refresh changes reactions and neither moves nor adds
      // rows.
      QCOMPARE(m->id, before.at(i)->id);
      if (uidOf.contains(m->id)) {
        QCOMPARE(m.tail().reactions.size(), 1);
        QCOMPARE(m.tail().reactions.first().uid, uidOf.value(m->id));
      } else {
        // Asks for the same instance, not just an equal one: a row without news must not be
        // replaced by a copy.
        QVERIFY2(m.isSameInstance(before.at(i)), qPrintable(m->id));
      }
    }
  }

  void appealMarksTheRowSubmitted() {
    Chat c;
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("promo [risk]"), c.conversation));
    QVERIFY(settled(out));
    const Message failed = c.lastSent();
    QVERIFY(failed.canAppeal());
    // The caller gives only the message id. The status code and the rule id checked below must
    // come from what the failed send left on the cached row.
    auto appeal = run(c.mp().submitMessageAppeal(c.account, c.conversation, failed->id));
    QVERIFY(settled(appeal) && appeal->error.isEmpty());
    const bj::object body = c.requests(QStringLiteral("/cs-workstation/chat/appeal")).last().jsonObject();
    QCOMPARE(json::text(json::find(body, "client_message_id")), failed->id);
    QCOMPARE(json::toInt(json::find(body, "status_code")), std::optional<qint64>(7290));
    QCOMPARE(json::text(json::find(body, "decision_rule_id")), QStringLiteral("risk-demo-1"));
    QCOMPARE(c.row(failed->id).value().tail().appealStatus, QStringLiteral("submitted"));
    // A row under appeal is not appealed again.
    auto twice = run(c.mp().submitMessageAppeal(c.account, c.conversation, failed->id));
    QVERIFY(settled(twice));
    QCOMPARE(twice->error, QStringLiteral("Exception: 该消息当前不支持申诉"));
  }

  void alreadyAppealedCountsAsSubmitted() {
    Chat c;
    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("promo [risk]"), c.conversation));
    QVERIFY(settled(out));
    const Message failed = c.lastSent();
    c.control().appealed.insert(failed->id);  // filed from another window
    auto appeal = run(c.mp().submitMessageAppeal(c.account, c.conversation, failed->id));
    QVERIFY(settled(appeal) && appeal->error.isEmpty());
    // The reply itself still says false and is handed on as it came. The row is marked all the
    // same, because the appeal does exist on the backend.
    QCOMPARE(json::find(*appeal->value, "ok")->as_bool(), false);
    QCOMPARE(c.row(failed->id).value().tail().appealStatus, QStringLiteral("submitted"));
  }

  void appealRefusals() {
    Chat c;
    // A blank id is refused as incomplete, while an id that is filled in but not cached gets
    // another text that asks for a refresh.
    auto blank = run(c.mp().submitMessageAppeal(c.account, c.conversation, QStringLiteral(" ")));
    QVERIFY(settled(blank));
    QCOMPARE(blank->error, QStringLiteral("Exception: 申诉参数不完整"));
    auto missing = run(c.mp().submitMessageAppeal(c.account, c.conversation, QStringLiteral("nope")));
    QVERIFY(settled(missing));
    QCOMPARE(missing->error, QStringLiteral("Exception: 找不到该消息，请刷新会话后重试"));

    auto out = run(c.mp().sendMessage(c.account, QStringLiteral("promo [risk]"), c.conversation));
    QVERIFY(settled(out));
    const Message failed = c.lastSent();
    // The refusal has no plain "error" field. Its text sits in "meaning" inside "error_info" and
    // must be found there.
    c.w.server.script(QStringLiteral("POST"), c.w.api(QStringLiteral("/cs-workstation/chat/appeal")),
                      devbackend::Reply::json(200, bj::object{{"ok", false},
                                                              {"error_info", bj::object{{"meaning", "申诉次数已用完"},
                                                                                        {"code", 4001},
                                                                                        {"kind", "quota"}}}}),
                      1);
    auto refused = run(c.mp().submitMessageAppeal(c.account, c.conversation, failed->id));
    QVERIFY(settled(refused));
    QCOMPARE(refused->error, QStringLiteral("Exception: 申诉次数已用完"));
    // A refused appeal leaves the status empty, so the row does not claim to be under appeal.
    QVERIFY(c.row(failed->id).value().tail().appealStatus.isEmpty());
  }
};

// No window is needed: the providers are driven directly, and a QCoreApplication supplies the
// event loop.
QTEST_GUILESS_MAIN(MessageActionsTest)
#include "tst_message_actions.moc"
