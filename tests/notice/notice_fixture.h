#pragma once

// A window for the TikTok notice suites: the in-process stand-in with a few demo accounts
// (each holds as many unread notices as its badge says, plus three read ones), a runtime on
// a TestClock, the account store loaded for operator 10001, the window's MessageProvider
// bound to it (which wires the TikTokNoticeProvider: operator, accounts, offline queue,
// realtime events), and helpers that drive the stand-in's notice controls.
#include <QSignalSpy>
#include <QTest>

#include "../chat_store/chat_store_fixture.h"
#include "core/providers/account_provider.h"
#include "core/providers/messages/live_chat.h"
#include "core/providers/messages/write_queue.h"
#include "core/providers/tiktok_notice_provider.h"
#include "core/services/api_service.h"
#include "core/services/scoped_prefs.h"
#include "network_quiet.h"

namespace noticetest {

namespace bj = boost::json;
using chatstore::run;
using chatstore::settled;

struct Window : chatstore::Window {
  AccountProvider *accounts = nullptr;

  explicit Window(TestClock &clock, int accountCount = 4, bool signIn = true)
      : chatstore::Window(clock, accountCount, 2, true, 1) {
    accounts = &runtime->service<AccountProvider>();
    if (signIn) this->signIn();
  }

  // Operator 10001 signs in: accounts loaded, the chat core switched and bound.
  void signIn(const QString &operatorId = QStringLiteral("10001")) {
    accounts->syncAuthScope(operatorId.toLongLong(), true);
    if (!settled(run(accounts->fetchAccounts()))) qFatal("accounts did not load");
    if (!settled(run(messages->syncAuthContext(operatorId)))) qFatal("operator switch did not end");
    messages->bindAccountProvider(accounts);
  }

  TikTokNoticeProvider &notices() { return runtime->service<TikTokNoticeProvider>(); }
  ScopedPrefs &prefs() { return runtime->service<ScopedPrefs>(); }
  bool quiet() {
    return QTest::qWaitFor([&] { return networkQuiet(*runtime) && notices().syncsRunning() == 0; }, 10'000);
  }

  QObject *family() const { return server.findChild<QObject *>(QStringLiteral("devbackend.tiktok_notices")); }
  qint64 accountId(int i) { return demo.accounts().at(i).id; }
  QString account(int i) { return QString::number(accountId(i)); }
  qint64 serverUnread(int i) {
    qint64 n = -1;
    QMetaObject::invokeMethod(family(), "unreadCount", Q_RETURN_ARG(qint64, n), Q_ARG(qint64, accountId(i)));
    return n;
  }
  QStringList serverIds(int i) {
    QStringList ids;
    QMetaObject::invokeMethod(family(), "noticeIds", Q_RETURN_ARG(QStringList, ids), Q_ARG(qint64, accountId(i)));
    return ids;
  }
  QString addRecord(int i, const QByteArray &record) {
    QString id;
    QMetaObject::invokeMethod(family(), "addRecord", Q_RETURN_ARG(QString, id), Q_ARG(qint64, accountId(i)),
                              Q_ARG(QString, QString::fromUtf8(record)));
    return id;
  }
  void setReplyForm(bool camel, bool countsAsText, bool nameAll) {
    QMetaObject::invokeMethod(family(), "setReplyForm", Q_ARG(bool, camel), Q_ARG(bool, countsAsText),
                              Q_ARG(bool, nameAll));
  }
  qint64 badge(int i) { return accounts->getAccountById(account(i))->notificationCount; }

  static QString path(const QString &rest = {}) { return QStringLiteral("/cs-workstation/tiktok-notifications") + rest; }
  int syncPosts() const { return server.requestsTo(server.api(path(QStringLiteral("/sync"))), QStringLiteral("POST")).size(); }
  int pageGets() const { return server.requestsTo(server.api(path()), QStringLiteral("GET")).size(); }
  int pageGetsFor(int i) {
    int n = 0;
    for (const devbackend::Request &r : server.requestsTo(server.api(path()), QStringLiteral("GET")))
      n += r.queryValue(QStringLiteral("account_id")) == account(i);
    return n;
  }
  int writes(const QString &method, const QString &rest) const {
    return server.requestsTo(server.api(path(rest)), method).size();
  }
  void fail(const QString &method, const QString &rest, int times = -1) {
    server.script(method, server.api(path(rest)), devbackend::Reply::error(500, QStringLiteral("服务器忙")), times);
  }
  // Realtime events the chat core took under `handler`; the notice store's calls.
  int handled(const QString &handler) { return int(messages->liveChat().calls().filter(handler + u' ').size()); }
  int journal(const QString &name) { return int(messages->journal().filter(name).size()); }
  // Waits until every pushed event reached its handler and the work it started ended.
  template <class F>
  bool until(F done, int ms = 10'000) {
    return QTest::qWaitFor(done, ms);
  }
};

template <class T>
std::optional<T> value(const std::shared_ptr<authtest::Outcome<T>> &out) {
  if (!settled(out)) return std::nullopt;
  return out->value;
}

}  // namespace noticetest
