// Where a clicked desktop notification leads: the rules as tables, and the routing against
// a recording fake of the window (session, accounts, conversations, navigation).
#include <QTest>

#include "core/models/desktop/notification_tap.h"
#include "core/services/desktop/notification_tap_router.h"
#include "core/utils/async.h"

namespace {
// Stands in for the window and answers from its public fields. Operations with an effect are
// written to calls in order, so a test can compare the whole sequence; plain queries leave no
// entry. The coroutines finish without suspending.
class FakeTargets final : public NotificationTapTargets {
 public:
  QStringList calls;
  bool session = true;
  bool restorable = false;
  QList<TapAccount> accountList;
  QList<TapAccount> fetched;
  std::optional<bool> noticeSupervisor;
  QString conversationOwner, selectedAccount, active;
  bool listEmpty = false;
  bool listed = false;
  // The number of open attempts that fail before one succeeds: with 1, the first returns false and
  // the second true.
  int opensBeforeSuccess = 0;  // -1: never opens
  QList<TapHomeRoute> routes;

  QCoro::Task<void> bringWindowForward() override {
    calls << "forward";
    co_return;
  }
  bool hasSession() override { return session; }
  // The outcome shows only through hasSession(), which afterwards answers with the value of
  // restorable.
  QCoro::Task<void> restoreSession() override {
    calls << "restore";
    session = restorable;
    co_return;
  }
  QCoro::Task<void> refreshNotices() override {
    calls << "refresh";
    co_return;
  }
  std::optional<bool> workstationNoticeIsSupervisor(const QString &) override { return noticeSupervisor; }
  void markRead(const QString &id) override { calls << "read:" + id; }
  QList<TapAccount> accounts() override { return accountList; }
  // The fetched accounts replace the known ones, so a test that fills only fetched proves that the
  // router loads accounts before it resolves a name.
  QCoro::Task<void> fetchAccounts() override {
    calls << "fetchAccounts";
    accountList = fetched;
    co_return;
  }
  QString accountOfConversation(const QString &) override { return conversationOwner; }
  QString selectedConversationAccountId() override { return selectedAccount; }
  QString activeAccountId() override { return active; }
  bool visibleConversationsEmpty() override { return listEmpty; }
  bool conversationListed(const QString &, const QString &) override { return listed; }
  QCoro::Task<void> loadConversations(const QString &accountId) override {
    calls << "load:" + accountId;
    co_return;
  }
  QCoro::Task<bool> openConversation(QString accountId, QString key, QString messageId) override {
    calls << QStringLiteral("open:%1/%2/%3").arg(accountId, key, messageId);
    if (opensBeforeSuccess < 0) co_return false;
    if (opensBeforeSuccess-- > 0) co_return false;
    // An open without an account selects "sel", which differs from the account ids the tests use.
    selectedAccount = accountId.isEmpty() ? QStringLiteral("sel") : accountId;
    co_return true;
  }
  void openHome(const TapHomeRoute &route) override {
    calls << "home";
    routes << route;
  }
};

// Routes the payload to the end (the fake answers at once).
void route(NotificationTapRouter &router, const NotificationTapPayload &payload) {
  bool done = false;
  // Router, payload and flag are passed as arguments rather than captured, because the coroutine's
  // frame keeps its own copies of arguments.
  auto co = [](NotificationTapRouter *r, NotificationTapPayload p, bool *d) -> QCoro::Task<void> {
    co_await r->open(p);
    *d = true;
  };
  runDetached(co(&router, payload, &done), QStringLiteral("test"));
  QTRY_VERIFY(done);
}

// The router receives ownership of the fake, while the plain pointer stays for setting answers and
// reading calls. Members are initialised in declaration order, so targets has to stand before
// router.
struct Routing {
  FakeTargets *targets = new FakeTargets;
  NotificationTapRouter router{std::unique_ptr<NotificationTapTargets>(targets)};
};
}  // namespace

class NotificationTapTest : public QObject {
  Q_OBJECT
 private slots:
  void sectionForCategory_data() {
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("section");
    QTest::newRow("supervisor") << "supervisor" << "supervisor";
    // Blanks around the category and its case do not matter.
    QTest::newRow("broadcast in capitals") << " BROADCAST " << "supervisor";
    QTest::newRow("system") << "System" << "system";
    QTest::newRow("message") << "message" << "";
    QTest::newRow("empty") << "" << "";
  }
  void sectionForCategory() {
    QFETCH(QString, category);
    QFETCH(QString, section);
    QCOMPARE(notification_tap::sectionForCategory(category), section);
  }

  void accountByName_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    // The blanks are trimmed before the leading "@" is dropped; otherwise the "@" would not be the
    // first character.
    QTest::newRow("username with @") << " @shop_b " << "2";
    QTest::newRow("alias") << "Store A" << "1";
    QTest::newRow("alias empty: username counts") << "shop_c" << "3";
    QTest::newRow("tiktok id") << "tk-2" << "2";
    QTest::newRow("id") << "3" << "3";
    QTest::newRow("first in order wins") << "same" << "1";
    QTest::newRow("none") << "nobody" << "";
    // Account 3 has an empty last field, yet a blank name must not match it. The same holds for
    // "@", which is empty once the sign is dropped.
    QTest::newRow("blank") << "  " << "";
    QTest::newRow("only @") << "@" << "";
  }
  void accountByName() {
    QFETCH(QString, name);
    QFETCH(QString, id);
    // The fields are id, alias, username and TikTok id. The blanks in " tk-2 " show that stored
    // values are trimmed too, and the alias of account 3 is blank rather than empty.
    const QList<TapAccount> accounts{{"1", "Store A", "same", "tk-1"},
                                     {"2", "", "shop_b", " tk-2 "},
                                     {"3", "  ", "shop_c", ""}};
    QCOMPARE(notification_tap::accountIdByName(name, accounts), id);
  }

  void broadcastOpensTheSupervisorSection() {
    Routing r;
    // The payload holds message id, conversation key, account name, account id and category, in
    // this order.
    route(r.router, {"n-7", "", "", "", "broadcast"});
    // The category alone decides the section, so no refresh comes before the notice is marked
    // read.
    QCOMPARE(r.targets->calls, (QStringList{"forward", "read:n-7", "home"}));
    QCOMPARE(r.targets->routes.last(), (TapHomeRoute{"", true, "n-7", "supervisor"}));
  }

  // No category: the notice feed is refreshed and the notice looked up.
  void workstationNoticeFoundAfterRefresh() {
    Routing r;
    // False means a known notice that is not the supervisor's, hence the "system" section. Left
    // unset, as in the chat tests, the notice is unknown and the routing goes on to the
    // conversation.
    r.targets->noticeSupervisor = false;
    route(r.router, {"n-8", "", "", "", ""});
    QCOMPARE(r.targets->calls, (QStringList{"forward", "refresh", "read:n-8", "home"}));
    QCOMPARE(r.targets->routes.last().section, QStringLiteral("system"));
  }

  // No account id, but a name that is an account's username with "@": the accounts are
  // loaded first, then that account's conversations, and the conversation opens.
  void chatByAccountName() {
    Routing r;
    r.targets->fetched = {{"41", "", "shop", ""}, {"42", "Main", "main_shop", ""}};
    route(r.router, {"m-1", "c-9", "@main_shop", "", "message"});
    // "@main_shop" matches the username of account 42, not its alias "Main". A conversation that
    // opens gets no separate "read:" entry.
    QCOMPARE(r.targets->calls,
             (QStringList{"forward", "refresh", "fetchAccounts", "load:42", "open:42/c-9/m-1", "home"}));
    QCOMPARE(r.targets->routes.last(), (TapHomeRoute{"42", false, "m-1", "tiktok"}));
  }

  // Already listed in the active account: nothing loaded. The conversation key falls back to
  // the message id.
  void listedConversationIsNotLoadedAgain() {
    Routing r;
    r.targets->listed = true;
    // The account id comes with the payload, so no accounts are fetched either.
    route(r.router, {"m-2", "", "", "7", ""});
    QCOMPARE(r.targets->calls, (QStringList{"forward", "refresh", "open:7/m-2/m-2", "home"}));
  }

  void openedOnTheSecondTry() {
    Routing r;
    // After the first failure the notices are refreshed and the open is repeated; the
    // conversations are not loaded a second time.
    r.targets->opensBeforeSuccess = 1;
    // The payload names no account, so the owner of the conversation supplies it, without fetching
    // accounts.
    r.targets->conversationOwner = "5";
    route(r.router, {"m-3", "c-3", "", "", ""});
    QCOMPARE(r.targets->calls,
             (QStringList{"forward", "refresh", "load:5", "open:5/c-3/m-3", "refresh", "open:5/c-3/m-3", "home"}));
    QCOMPARE(r.targets->routes.last(), (TapHomeRoute{"5", false, "m-3", "tiktok"}));
  }

  void notOpenedIsMarkedReadExceptOfflinePlaceholders_data() {
    QTest::addColumn<QString>("messageId");
    QTest::addColumn<bool>("markedRead");
    QTest::newRow("ordinary") << "m-4" << true;
    QTest::newRow("offline placeholder") << "offline-cs-chat:9" << false;
  }
  void notOpenedIsMarkedReadExceptOfflinePlaceholders() {
    QFETCH(QString, messageId);
    QFETCH(bool, markedRead);
    Routing r;
    r.targets->opensBeforeSuccess = -1;
    r.targets->listEmpty = true;
    route(r.router, {messageId, "c-4", "", "", ""});
    QCOMPARE(r.targets->calls.contains("read:" + messageId), markedRead);
    // No account anywhere and an empty list: the notices are refreshed before opening.
    QCOMPARE(r.targets->calls.mid(0, 4), (QStringList{"forward", "refresh", "refresh", "open:/c-4/" + messageId}));
    // Home is opened even though the conversation never was, with the account left empty.
    QCOMPARE(r.targets->routes.last(), (TapHomeRoute{"", true, messageId, "tiktok"}));
  }

  void withoutASessionThatCannotBeRestored() {
    Routing r;
    r.targets->session = false;
    route(r.router, {"m-5", "c-5", "", "1", "system"});
    // The window still comes forward, but without a session nothing is marked read, opened or
    // routed, although the payload names both conversation and account.
    QCOMPARE(r.targets->calls, (QStringList{"forward", "restore"}));
    // Restored: the routing goes on.
    Routing again;
    again.targets->session = false;
    again.targets->restorable = true;
    route(again.router, {"m-5", "", "", "", "system"});
    QCOMPARE(again.targets->calls, (QStringList{"forward", "restore", "read:m-5", "home"}));
  }
};

QTEST_GUILESS_MAIN(NotificationTapTest)
#include "tst_notification_tap.moc"
