#pragma once

// A window on the in-process stand-in for the AI review suites: the demo data set (the first
// two accounts review the assistant's drafts, with twelve runs each in every status), a
// runtime on a TestClock, the realtime channel connected, the window's review state, and
// helpers that count the review requests and drive the stand-in's run controls.
#include <QSignalSpy>
#include <QTest>

#include "../chat_store/chat_store_fixture.h"
#include "core/providers/ai_auto_reply_provider.h"
#include "network_quiet.h"

namespace aitest {

namespace bj = boost::json;

// Counts the review events the window's channel has handed to its handlers.
struct EventProbe : QObject {
  int seen = 0;
  void count(const WSMessage &) { ++seen; }
};

struct Window : chatstore::Window {
  EventProbe events;

  explicit Window(TestClock &clock, int accounts = 3, int conversations = 4)
      : chatstore::Window(clock, accounts, conversations, false, 1) {
    ws().on(QStringLiteral("cs_ai_auto_reply_run_updated"), &events, &EventProbe::count);
    ws().on(QStringLiteral("cs_ai_auto_reply_account_status_updated"), &events, &EventProbe::count);
  }
  AIAutoReplyProvider &review() { return runtime->service<AIAutoReplyProvider>(); }

  // Waits until `n` review events in all have been handled.
  bool eventsHandled(int n) {
    return QTest::qWaitFor([&] { return events.seen >= n; }, 10'000);
  }
  // Waits until no request of the window is out and the review is not loading.
  bool settle() {
    return QTest::qWaitFor(
        [&] { return networkQuiet(*runtime) && !review().loading() && !review().refreshing(); }, 10'000);
  }

  QObject *family() const { return server.findChild<QObject *>(QStringLiteral("devbackend.ai_auto_reply")); }
  QString account(int i = 0) { return QString::number(demo.accounts().at(i).id); }
  QString conversation(int accountIndex = 0, int index = 0) {
    return demo.conversations(demo.accounts().at(accountIndex).id).at(index).id;
  }
  QList<qint64> runIds(int accountIndex, const QString &status = {}) {
    QList<qint64> ids;
    QMetaObject::invokeMethod(family(), "runIds", Q_RETURN_ARG(QList<qint64>, ids),
                              Q_ARG(qint64, demo.accounts().at(accountIndex).id), Q_ARG(QString, status));
    return ids;
  }
  // Changes a run on the stand-in (its time moves to now) and, with `push`, pushes its event.
  void updateRun(qint64 runId, const QByteArray &patch, bool push = true) {
    QString stored;
    QMetaObject::invokeMethod(family(), "updateRun", Q_RETURN_ARG(QString, stored), Q_ARG(qint64, runId),
                              Q_ARG(QString, QString::fromUtf8(patch)), Q_ARG(bool, push));
  }

  static QString aiPath(const char *rest) {
    return QStringLiteral("/cs-workstation/chat/ai-auto-reply") + QLatin1String(rest);
  }
  QList<devbackend::Request> requests(const char *rest, const QString &method = {}) const {
    return server.requestsTo(server.api(aiPath(rest)), method);
  }
  int summaries() const { return requests("/runtime-summary").size(); }
  int pendings() const { return requests("/runs/pending").size(); }
  QList<devbackend::Request> decisions(qint64 runId, const char *verb) const {
    return server.requestsTo(server.api(aiPath("/runs/") + QString::number(runId) + u'/' + QLatin1String(verb)));
  }
};

}  // namespace aitest
