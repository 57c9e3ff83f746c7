// Custom groups against the stand-in: refresh with its counts, the group actions, reorder
// and collapse with rollback when the backend refuses, and the filter falling back to all
// when its group vanishes.
#include <QSignalSpy>
#include <QTest>

#include "chat_store_fixture.h"
#include "core/providers/messages/conversation_store.h"
#include "devbackend/reply.h"

using chatstore::Window;
using devbackend::Reply;

namespace {

// Used in two forms: requests() counts calls by this bare path, while a scripted reply needs it
// passed through w.api(), with "/reorder" or "/<group id>" added where one action is meant.
const QString kGroups = QStringLiteral("/cs-workstation/chat/groups");

// Ids in the order the provider holds them, so comparing two of these lists checks the order as
// well as the membership.
QStringList groupIds(const MessageProvider &m) {
  QStringList ids;
  for (const ConversationGroup &g : m.conversationGroups()) ids << g.id;
  return ids;
}

// One signed-in operator with the first demo account's list loaded. The clock is declared before
// the window because the window is built from it and must be destroyed first. A failed step ends
// the run with qFatal: a QVERIFY here would only return from the constructor, and the test would
// go on with a half-loaded window.
struct Signed {
  TestClock clock;
  Window w{clock};
  QString account;
  Signed() {
    // The operator is set before the list is loaded. The id 10001 also ends the preference key
    // under which collapse overrides are saved, which collapseRollsBackWhenRefused reads back.
    if (!chatstore::settled(chatstore::run(w.messages->syncAuthContext(QStringLiteral("10001"))))) qFatal("switch");
    account = QString::number(w.demo.accounts().first().id);
    auto out = chatstore::run(w.messages->loadConversations(account));
    if (!chatstore::settled(out)) qFatal("load");
  }
  // Every group starts with the colour #123456, which the tests that change a name or a colour
  // rely on. The result only says that the request settled; the id has to be read from
  // conversationGroups() afterwards.
  bool create(const QString &name) {
    return chatstore::settled(chatstore::run(w.messages->store().createConversationGroup(name, QStringLiteral("#123456"))));
  }
};

}  // namespace

// Each test, and each data row, builds its own Signed, so groups, filter and scripted replies
// never carry over. The pattern is the same throughout: run() starts an action, settled() waits
// for it, and only then is the state read through the provider or the store. Reading before
// settled() would see a half-done action.
class ConversationGroupActionsTest : public QObject {
  Q_OBJECT

 private slots:
  void createRenameRecolourDelete() {
    Signed s;
    QVERIFY(s.create(QStringLiteral("VIP")));
    QVERIFY(s.create(QStringLiteral("Later")));
    QCOMPARE(s.w.messages->conversationGroups().size(), 2);
    // Kept by value before the update, since the filter and the deletion below need the same id
    // again.
    const QString first = s.w.messages->conversationGroups().first().id;
    QVERIFY(chatstore::settled(chatstore::run(
        s.w.messages->store().updateConversationGroup(first, QStringLiteral("金牌"), QStringLiteral("#ff0000")))));
    QCOMPARE(s.w.messages->conversationGroups().first().name, QStringLiteral("金牌"));
    QCOMPARE(s.w.messages->conversationGroups().first().color, QStringLiteral("#ff0000"));
    // Deleting the group the filter points at switches the filter to all before the reload.
    QVERIFY(chatstore::settled(chatstore::run(
        s.w.messages->setConversationFilterSelection(ConversationFilterSelection::custom(first)))));
    QVERIFY(chatstore::settled(chatstore::run(s.w.messages->store().deleteConversationGroup(first))));
    QCOMPARE(s.w.messages->filterStorageValue(), QStringLiteral("all"));
    QCOMPARE(s.w.messages->conversationGroups().size(), 1);
    // No conversation was put into the deleted group, so 30 rows can only be the list under the
    // all filter, not a view left over from the group.
    QCOMPARE(s.w.messages->state().conversations.size(), 30);
  }

  void assignUpdatesMetaAndCounts() {
    Signed s;
    QVERIFY(s.create(QStringLiteral("VIP")));
    const QString group = s.w.messages->conversationGroups().first().id;
    // A copy from before the assignment. What the assignment wrote is therefore asked of the store
    // by id below, not read from this row.
    const Conversation row = s.w.messages->state().conversations.at(4);
    auto assigned = chatstore::run(s.w.messages->store().assignConversationToGroup(row, group));
    QVERIFY(chatstore::settled(assigned) && assigned->value);
    QCOMPARE(s.w.messages->store().getConversationCustomGroupSummary(row->id)->id, group);
    QCOMPARE(s.w.messages->conversationGroups().first().count, 1);
    const auto counts = s.w.messages->getConversationSystemGroupCounts();
    // Only the presence of the key is checked, as the number depends on the demo data.
    QVERIFY(counts.contains(ConversationSystemGroupKey::pendingReply));
    QVERIFY(chatstore::settled(chatstore::run(
        s.w.messages->setConversationFilterSelection(ConversationFilterSelection::custom(group)))));
    // Of the 30 loaded rows only the one assigned above passes the group's filter.
    QCOMPARE(s.w.messages->state().conversations.size(), 1);
  }

  // A refreshed group list is written into the rows that name a group: a renamed or
  // recoloured group's members show its new name and colour, a deleted group's members none;
  // the rows of another group and the rows without one stay as they were.
  void aGroupChangeReachesItsMembersRows_data() {
    QTest::addColumn<QString>("change");
    QTest::newRow("renamed") << "rename";
    QTest::newRow("recoloured") << "recolour";
    QTest::newRow("deleted") << "delete";
  }
  void aGroupChangeReachesItsMembersRows() {
    QFETCH(QString, change);
    Signed s;
    QVERIFY(s.create(QStringLiteral("VIP")));
    QVERIFY(s.create(QStringLiteral("Later")));
    // Ids and the other group's name are taken before the change: once the first group is deleted,
    // first() would be the group that must stay untouched.
    const QString changed = s.w.messages->conversationGroups().first().id;
    const QString other = s.w.messages->conversationGroups().last().id;
    const QString otherName = s.w.messages->conversationGroups().last().name;
    ConversationStore &store = s.w.messages->store();
    const QList<Conversation> rows = s.w.messages->state().conversations;
    // Two members show that the change reaches more than one row; the row of the other group and
    // the row without a group show that it reaches no further.
    const Conversation member = rows.at(2), second = rows.at(3), outside = rows.at(4), ungrouped = rows.at(5);
    // The first element names its type so that the braced pairs after it can be converted to it.
    // Each assignment settles before the next begins, so all memberships exist when the group
    // changes.
    for (const auto &[row, group] : {std::pair{member, changed}, {second, changed}, {outside, other}}) {
      auto assigned = chatstore::run(store.assignConversationToGroup(row, group));
      QVERIFY(chatstore::settled(assigned) && assigned->value);
    }
    const QString name = s.w.messages->conversationGroups().first().name;
    // Each branch alters one property and passes the other unchanged: a rename sends #123456
    // again, a recolour sends the present name again. The checks below can then tell a wrong write
    // to either field.
    if (change == QLatin1String("rename")) {
      QVERIFY(chatstore::settled(
          chatstore::run(store.updateConversationGroup(changed, QStringLiteral("金牌"), QStringLiteral("#123456")))));
    } else if (change == QLatin1String("recolour")) {
      QVERIFY(chatstore::settled(chatstore::run(store.updateConversationGroup(changed, name, QStringLiteral("#ff0000")))));
    } else {
      QVERIFY(chatstore::settled(chatstore::run(store.deleteConversationGroup(changed))));
    }
    for (const Conversation &row : {member, second}) {
      const auto summary = store.getConversationCustomGroupSummary(row->id);
      if (change == QLatin1String("delete")) {
        QVERIFY2(!summary, qPrintable(row->id));
        continue;
      }
      QVERIFY(summary);
      QCOMPARE(summary->id, changed);
      QCOMPARE(summary->name, change == QLatin1String("rename") ? QStringLiteral("金牌") : name);
      QCOMPARE(summary->color, change == QLatin1String("recolour") ? QStringLiteral("#ff0000") : QStringLiteral("#123456"));
    }
    const auto kept = store.getConversationCustomGroupSummary(outside->id);
    QVERIFY(kept);
    QCOMPARE(kept->id, other);
    QCOMPARE(kept->name, otherName);
    QVERIFY(!store.getConversationCustomGroupSummary(ungrouped->id));
  }

  void assignRefusesABadAccountBeforeAnyRequest_data() {
    QTest::addColumn<QString>("accountId");
    QTest::newRow("empty") << "";
    QTest::newRow("zero") << "0";
    QTest::newRow("word") << "abc";
  }
  void assignRefusesABadAccountBeforeAnyRequest() {
    QFETCH(QString, accountId);
    Signed s;
    // Only the account id is replaced; the rest is a real row, so the refusal can come from
    // nothing but the account.
    const Conversation row = s.w.messages->state().conversations.first().copyWith({.accountId = accountId});
    // Counted after Signed has made its own requests. An equal count at the end proves that the
    // refusal came before anything was sent.
    const int before = s.w.server.requestCount();
    auto out = chatstore::run(s.w.messages->store().assignConversationToGroup(row, QStringLiteral("1")));
    QVERIFY(chatstore::settled(out));
    QCOMPARE(out->error, QStringLiteral("Exception: 会话账号参数无效，无法移动到分组"));
    QCOMPARE(s.w.server.requestCount(), before);
  }

  void reorderMovesAndRollsBack() {
    Signed s;
    for (const char *name : {"a", "b", "c"}) QVERIFY(s.create(QString::fromLatin1(name)));
    const QStringList ids = groupIds(*s.w.messages);
    // The first group goes to the place of the third: ids 0, 1, 2 become 1, 2, 0.
    QVERIFY(chatstore::settled(chatstore::run(s.w.messages->store().reorderConversationGroups(ids.at(0), ids.at(2)))));
    QCOMPARE(groupIds(*s.w.messages), (QStringList{ids.at(1), ids.at(2), ids.at(0)}));
    QList<qint64> orders;
    for (const auto &g : s.w.messages->conversationGroups()) orders << g.sortOrder;
    // The sort orders are numbered anew from 1 along the new order, so the moved group now has 3.
    QCOMPARE(orders, (QList<qint64>{1, 2, 3}));
    // The backend refuses: the order before comes back and the failure reaches the caller.
    s.w.server.script(QStringLiteral("PUT"), s.w.api(kGroups + QStringLiteral("/reorder")),
                      Reply::error(500, QStringLiteral("排序失败")), 1);
    // Created after the accepted reorder, so that it counts only the signals of the refused one.
    QSignalSpy changed(s.w.messages.get(), &MessageProvider::changed);
    // Group 0 is last now and would move to the place of group 1, which is first. The order
    // expected below differs from that result, so it shows a real rollback.
    auto refused = chatstore::run(s.w.messages->store().reorderConversationGroups(ids.at(0), ids.at(1)));
    QVERIFY(chatstore::settled(refused));
    QVERIFY(!refused->error.isEmpty());
    QCOMPARE(groupIds(*s.w.messages), (QStringList{ids.at(1), ids.at(2), ids.at(0)}));
    QCOMPARE(changed.count(), 2);  // the new order, then the restored one
  }

  void collapseRollsBackWhenRefused() {
    Signed s;
    QVERIFY(s.create(QStringLiteral("VIP")));
    const QString group = s.w.messages->conversationGroups().first().id;
    // The trailing 1 limits the refusal to one request, so the same call further down reaches the
    // normal handler and is accepted.
    s.w.server.script(QStringLiteral("PUT"), s.w.api(kGroups + QLatin1Char('/') + group),
                      Reply::error(500, QStringLiteral("折叠失败")), 1);
    auto refused = chatstore::run(s.w.messages->store().setConversationGroupCollapsed(group, true));
    QVERIFY(chatstore::settled(refused));
    QVERIFY(!refused->error.isEmpty());
    QVERIFY(!s.w.messages->state().groupCollapseOverrides.contains(group));  // the entry that did not exist is gone
    QVERIFY(!s.w.messages->conversationGroups().first().isCollapsed);
    // Accepted: the override stays and wins over later group lists.
    QVERIFY(chatstore::settled(chatstore::run(s.w.messages->store().setConversationGroupCollapsed(group, true))));
    QVERIFY(chatstore::settled(chatstore::run(s.w.messages->refreshConversationGroups())));
    QVERIFY(s.w.messages->conversationGroups().first().isCollapsed);
    // The override is saved per operator as a JSON object from group id to state: for a group with
    // id 7 the text would be {"7":true}.
    QCOMPARE(s.w.prefs().getString(QStringLiteral("chat_conversation_group_collapse_overrides_10001")),
             std::optional<QString>(QStringLiteral(R"({")") + group + QStringLiteral(R"(":true})")));
  }

  void concurrentRefreshesShareOneRequest() {
    Signed s;
    const int before = s.w.requests(kGroups);
    auto a = chatstore::run(s.w.messages->refreshConversationGroups());
    // Started before the first refresh has been waited for, so it joins the request under way.
    // Both callers settle on a single reply, and the count rises by one, not two.
    auto b = chatstore::run(s.w.messages->refreshConversationGroups());
    QVERIFY(chatstore::settled(a) && chatstore::settled(b));
    QCOMPARE(s.w.requests(kGroups), before + 1);
  }

  // A refresh of the groups gives a meta written since the last refresh what a walk over every
  // conversation gives it: the group's own name and colour, or no group when the backend has
  // none of that id.
  void aRefreshMendsTheMetasWrittenSinceTheLastOne_data() {
    QTest::addColumn<bool>("knownGroup");
    QTest::addColumn<bool>("rename");
    QTest::newRow("a stale name, the same groups") << true << false;
    QTest::newRow("a stale name, then a rename") << true << true;
    QTest::newRow("a group the backend does not have") << false << false;
  }
  void aRefreshMendsTheMetasWrittenSinceTheLastOne() {
    QFETCH(bool, knownGroup);
    QFETCH(bool, rename);
    Signed s;
    QVERIFY(s.create(QStringLiteral("VIP")));
    const QString group = s.w.messages->conversationGroups().first().id;
    const Conversation row = s.w.messages->state().conversations.at(2);
    QVERIFY(chatstore::settled(chatstore::run(s.w.messages->store().assignConversationToGroup(row, group))));
    // This refresh deals with the meta the assignment wrote, so the stale summary below is the
    // only one written since the last refresh.
    QVERIFY(chatstore::settled(chatstore::run(s.w.messages->refreshConversationGroups())));
    QCOMPARE(s.w.messages->store().getConversationCustomGroupSummary(row->id)->name, QStringLiteral("VIP"));
    // A summary of the conversation arrives with its group as it once was.
    const json::object stale{{"id", json::str(knownGroup ? group : QStringLiteral("group-gone"))},
                             {"name", "stale"},
                             {"color", "#000000"},
                             {"sort_order", 7}};
    s.w.messages->store().upsertConversationFromPayload(json::object{
        {"conversation_id", json::str(row->id)}, {"account_id", json::str(s.account)}, {"custom_group", stale}});
    // The payload's group is taken over as it came, even an id no group has. Without this check
    // the test could pass with nothing to mend.
    QCOMPARE(s.w.messages->store().getConversationCustomGroupSummary(row->id)->name, QStringLiteral("stale"));
    // Without a rename the backend returns the same groups as before, so the stale meta has to be
    // mended even though the group list did not change. With a rename the meta must take the new
    // name, not the one held when it was written.
    if (rename)
      QVERIFY(chatstore::settled(chatstore::run(
          s.w.messages->store().updateConversationGroup(group, QStringLiteral("金牌"), QStringLiteral("#ff0000")))));
    else
      QVERIFY(chatstore::settled(chatstore::run(s.w.messages->refreshConversationGroups())));
    const std::optional<ConversationCustomGroupSummary> now =
        s.w.messages->store().getConversationCustomGroupSummary(row->id);
    if (!knownGroup) {
      QVERIFY(!now);
      return;
    }
    QVERIFY(now);
    QCOMPARE(now->id, group);
    QCOMPARE(now->name, rename ? QStringLiteral("金牌") : QStringLiteral("VIP"));
    // The stale summary touched only the row's meta; the group still counts its one member.
    QCOMPARE(s.w.messages->conversationGroups().first().count, 1);
  }

  void aReplyWithoutGroupsClearsMembershipAndTheCustomFilter() {
    Signed s;
    QVERIFY(s.create(QStringLiteral("VIP")));
    const QString group = s.w.messages->conversationGroups().first().id;
    const Conversation row = s.w.messages->state().conversations.first();
    QVERIFY(chatstore::settled(chatstore::run(s.w.messages->store().assignConversationToGroup(row, group))));
    // The group must be the active filter before it vanishes, or the fallback to all could not be
    // seen.
    QVERIFY(chatstore::settled(chatstore::run(
        s.w.messages->setConversationFilterSelection(ConversationFilterSelection::custom(group)))));
    // A successful reply whose data is an empty object, with no group list in it. It is read as no
    // groups at all, not as a reason to keep the old ones.
    s.w.server.script(QStringLiteral("GET"), s.w.api(kGroups), Reply::envelope(json::object{}), 1);
    QVERIFY(chatstore::settled(chatstore::run(s.w.messages->refreshConversationGroups())));
    QVERIFY(s.w.messages->conversationGroups().isEmpty());
    QVERIFY(!s.w.messages->store().getConversationCustomGroupSummary(row->id));
    QCOMPARE(s.w.messages->filterStorageValue(), QStringLiteral("all"));
  }
};

QTEST_MAIN(ConversationGroupActionsTest)
#include "tst_conversation_group_actions.moc"
