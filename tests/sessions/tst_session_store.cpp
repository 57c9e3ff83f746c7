// The window's session store against the stand-in: paged loads read into sessions (the
// cookie only as a signed-in flag), failures kept beside the previous list, the local pin
// with its undo, and the filters' notices.
#include <QSignalSpy>
#include <QTest>

#include "../accounts/account_fixture.h"
#include "core/providers/session_provider.h"
#include "core/services/session_service.h"

namespace {

// A pin service that refuses every change.
class RefusingSessionService : public SessionService {
 public:
  using SessionService::SessionService;
  int calls = 0;
  QCoro::Task<void> togglePin(qint64, bool) override {
    ++calls;
    throw AppException(QStringLiteral("顶置失败: 服务拒绝"));
    co_return;
  }
};

struct Store : accounttest::Fixture {
  SessionProvider *sessions = nullptr;
  int changes = 0;

  RefusingSessionService *refusing = nullptr;

  explicit Store(bool refusePins = false) {
    if (refusePins) {
      auto service = std::make_unique<RefusingSessionService>(runtime->service<ApiService>());
      refusing = service.get();
      runtime->provide<SessionService>(std::move(service));
    }
    sessions = &runtime->service<SessionProvider>();
    QObject::connect(sessions, &SessionProvider::changed, sessions, [this] { ++changes; });
  }
  bool fetch() {
    auto out = accounttest::startVoid(sessions->fetchSessions());
    return accounttest::waitDone(out);
  }
  QList<qint64> shownIds() const {
    QList<qint64> ids;
    for (const Session &s : sessions->filteredModel()->rows()) ids << s.id;
    return ids;
  }
};

// `count` rows served in pages as the backend does (pagination.total over all pages).
void servePaged(devbackend::Server &server, const QString &path, int count) {
  server.script(QStringLiteral("GET"), path, [count](const devbackend::Request &r) {
    const int page = r.queryValue(QStringLiteral("page"), QStringLiteral("1")).toInt();
    const int size = r.queryValue(QStringLiteral("page_size"), QStringLiteral("1000")).toInt();
    boost::json::array rows;
    for (int i = (page - 1) * size; i < std::min(count, page * size); ++i)
      rows.push_back(boost::json::object{{"id", i + 1}, {"name", "acc" + std::to_string(i + 1)}, {"status", "on"}});
    boost::json::object body{{"code", "success"}, {"data", std::move(rows)},
                             {"pagination", boost::json::object{{"total", count}, {"page", page}, {"page_size", size}}}};
    return devbackend::Reply::json(200, body);
  });
}

}  // namespace

class TestSessionStore : public QObject {
  Q_OBJECT

 private slots:
  // The demo list: every account as a session; the signed-in accounts
  // carry the stand-in's made-up cookie and are counted as signed in.
  void loadsTheDemoList() {
    Store s;
    s.signIn();
    QVERIFY(s.fetch());
    QVERIFY(!s.sessions->isLoading());
    QVERIFY(!s.sessions->error());
    QCOMPARE(s.sessions->sessions().size(), s.demo.accounts().size());
    int loggedIn = 0;
    QHash<qint64, const Session *> byId;
    for (const Session &session : s.sessions->sessions()) byId.insert(session.id, &session);
    for (const devbackend::DemoAccount &d : s.demo.accounts()) {
      QVERIFY(byId.contains(d.id));
      const Session &session = *byId.value(d.id);
      QCOMPARE(session.isLoggedIn, d.loggedIn);
      QCOMPARE(session.status, d.status);
      QVERIFY(session.likeCount.has_value());
      loggedIn += d.loggedIn ? 1 : 0;
    }
    QVERIFY(loggedIn > 0);
    QCOMPARE(s.sessions->loggedSessionsCount(), loggedIn);
    QCOMPARE(s.sessions->unloggedSessionsCount(), s.demo.accounts().size() - loggedIn);
    QCOMPARE(s.sessions->filteredModel()->count(), s.demo.accounts().size());
    // Start and end of the load were announced.
    QVERIFY(s.changes >= 2);
  }

  // More rows than one page: the second page is asked for until pagination.total.
  void readsEveryPage() {
    Store s;
    servePaged(s.server, s.listPath(), 1200);
    s.signIn();
    QVERIFY(s.fetch());
    QCOMPARE(s.sessions->sessionCount(), 1200);
    QCOMPARE(s.listRequests(), 2);
    QCOMPARE(s.sessions->sessions().last().id, 1200);
  }

  // A failed load keeps what was loaded and holds the failure's text; the next good load
  // clears it.
  void failedLoadKeepsTheList() {
    Store s;
    s.scriptList(R"([{"id":1,"name":"a"},{"id":2,"name":"b"}])");
    s.signIn();
    QVERIFY(s.fetch());
    QCOMPARE(s.sessions->sessionCount(), 2);

    s.server.clearScripts();
    s.server.script(QStringLiteral("GET"), s.listPath(), devbackend::Reply::error(500, QStringLiteral("数据库维护中")));
    QVERIFY(s.fetch());
    QVERIFY(s.sessions->hasError());
    QVERIFY2(s.sessions->errorText().startsWith(QStringLiteral("获取账号列表失败")), qPrintable(s.sessions->errorText()));
    QCOMPARE(s.sessions->sessionCount(), 2);
    QVERIFY(!s.sessions->isLoading());

    s.scriptList(R"([{"id":3,"name":"c"}])");
    QVERIFY(s.fetch());
    QVERIFY(!s.sessions->hasError());
    QCOMPARE(s.shownIds(), QList<qint64>{3});
  }

  // A backend that cannot be reached at all fails the same way.
  void unreachableBackend() {
    Store s;
    s.signIn();
    s.server.close();
    QVERIFY(s.fetch());
    QVERIFY(s.sessions->hasError());
    QVERIFY(s.sessions->errorText().startsWith(QStringLiteral("获取账号列表失败")));
  }

  // A local pin: flipped at once, the card moves to the pinned group; the next load takes
  // the flag from the reply again. An id no session has changes nothing and says nothing.
  void pinIsLocal() {
    Store s;
    s.scriptList(R"([{"id":5,"name":"e"},{"id":2,"name":"b","isPinned":true},{"id":9,"name":"i"}])");
    s.signIn();
    QVERIFY(s.fetch());
    QCOMPARE(s.shownIds(), (QList<qint64>{2, 5, 9}));

    const int before = s.changes;
    auto out = accounttest::startVoid(s.sessions->togglePin(9));
    QVERIFY(accounttest::waitDone(out));
    QVERIFY(!out->error);
    QCOMPARE(s.shownIds(), (QList<qint64>{2, 9, 5}));
    QVERIFY(s.changes > before);
    QCOMPARE(s.sessions->sessions().at(2).isPinned, std::optional<bool>(true));

    const int quiet = s.changes;
    auto none = accounttest::startVoid(s.sessions->togglePin(404));
    QVERIFY(accounttest::waitDone(none));
    QCOMPARE(s.changes, quiet);

    QVERIFY(s.fetch());
    QCOMPARE(s.shownIds(), (QList<qint64>{2, 5, 9}));
  }

  // A refused pin change is put back and passed on.
  void refusedPinIsUndone() {
    Store s(true);
    s.scriptList(R"([{"id":5,"name":"e"},{"id":9,"name":"i"}])");
    s.signIn();
    QVERIFY(s.fetch());
    QSignalSpy changed(s.sessions, &SessionProvider::changed);
    auto out = accounttest::startVoid(s.sessions->togglePin(9));
    QVERIFY(accounttest::waitDone(out));
    QCOMPARE(out->error.value_or(QString()), QStringLiteral("顶置失败: 服务拒绝"));
    QCOMPARE(s.refusing->calls, 1);
    QCOMPARE(changed.count(), 2);  // the flip, then the undo
    QCOMPARE(s.shownIds(), (QList<qint64>{5, 9}));
    QVERIFY(!s.sessions->sessions().at(1).isPinned.has_value());
  }

  // Every filter change notifies and re-filters at once.
  void filterChangesNotify() {
    Store s;
    s.scriptList(R"([{"id":1,"name":"alpha","status":"on"},{"id":2,"name":"beta","status":"expired"}])");
    s.signIn();
    QVERIFY(s.fetch());
    QSignalSpy changed(s.sessions, &SessionProvider::changed);
    s.sessions->updateSearchText(QStringLiteral("AL"));
    QCOMPARE(s.shownIds(), QList<qint64>{1});
    s.sessions->updateStatusFilter(QStringLiteral("expired"));
    QCOMPARE(s.shownIds(), QList<qint64>{});
    QCOMPARE(s.sessions->activeFilterCount(), 2);
    s.sessions->clearFilters();
    QCOMPARE(s.shownIds(), (QList<qint64>{1, 2}));
    QVERIFY(!s.sessions->hasActiveFilter());
    QCOMPARE(changed.count(), 3);
  }
};

QTEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
