// Nothing the operator sends is lost: the stand-in answers the sends at random (normal,
// delayed, pending, unconfirmed, a 2xx refusal, a 5xx error body, a connection dropped
// before or after it stored the message) and drops the realtime channel now and then, while
// the window sends a batch of messages. Once the 15 s checks have run, every message is either
// on the backend exactly once and shown as sent under the backend's id, or absent from the
// backend and shown as failed (resendable) or unconfirmed (checkable); never both, never a
// second row, never gone.
//
// The writes that failed before (conversation reads, notice reads and deletes) wait in the
// offline write queue while the stand-in refuses (5xx) or drops their replays at random and
// the channel restarts; every one reaches the backend exactly once and the queue ends empty.
//
// Incoming traffic in a storm: the stand-in pushes peer messages for every conversation of
// the open account, some of them twice, while the operator sends and the channel restarts
// (the messages pushed meanwhile are replayed after the reconnect, as the backend does).
// Every pushed message appears exactly once, and the unread counts (per conversation and the
// account's total) end equal to the backend's.
//
// Bounded: RAVOVOD_SOAK_SENDS messages (default 200) in batches of 10, at most 40 replay
// rounds, every wait limited.
// The seed is fixed (RAVOVOD_SOAK_SEED, default 20261215); scripts/soak runs many seeds.
#include <QTest>
#include <random>

#include "core/providers/messages/pending_write_task.h"
#include "core/providers/messages/write_queue.h"
#include "core/services/app_connectivity_service.h"
#include "core/services/websocket_service.h"
#include "devbackend/reply.h"
#include "../chat_incoming/incoming_fixture.h"
#include "live_chat_fixture.h"

using livechat::Chat;
using livechat::ChatWriteAnswer;
using livechat::run;
using livechat::settled;
namespace bj = boost::json;

namespace {

quint32 envNumber(const char *name, quint32 fallback) {
  bool ok = false;
  const quint32 value = qEnvironmentVariable(name).toUInt(&ok);
  return ok ? value : fallback;
}

// The stand-in's random answers, drawn from one seeded generator (every request, Qt's
// automatic repeat of a dropped request included, draws once).
struct Faults {
  std::mt19937 rng;
  QHash<QString, int> drawn;

  explicit Faults(quint32 seed) : rng(seed) {}

  ChatWriteAnswer next() {
    ChatWriteAnswer a;
    const int roll = int(rng() % 100);
    a.delayMs = int(rng() % 20);
    QString kind;
    if (roll < 40) {
      kind = QStringLiteral("normal");
    } else if (roll < 48) {
      kind = QStringLiteral("slow");
      a.delayMs = 50 + int(rng() % 150);
    } else if (roll < 56) {
      kind = QStringLiteral("pending, then delivered");
      a.deliveryState = QStringLiteral("pending");
      a.attemptState = QStringLiteral("sent");
    } else if (roll < 61) {
      kind = QStringLiteral("pending, then rejected");
      a.deliveryState = QStringLiteral("pending");
      a.store = false;
      a.attemptState = QStringLiteral("rejected");
      a.attemptError = QStringLiteral("对方未接受");
    } else if (roll < 66) {
      kind = QStringLiteral("unconfirmed, then delivered");
      a.resultUnknown = true;
      a.attemptState = QStringLiteral("sent");
    } else if (roll < 71) {
      kind = QStringLiteral("2xx rejected");
      a.deliveryState = QStringLiteral("rejected");
      a.error = QStringLiteral("发送被拒绝");
      a.store = false;
    } else if (roll < 81) {
      kind = QStringLiteral("5xx");
      a.status = 500 + int(rng() % 4);
      a.body = bj::object{{"error", "服务暂时不可用"}, {"error_code", 6}};
      a.store = false;
    } else if (roll < 90) {
      kind = QStringLiteral("drop before store");
      a.drop = true;
      a.store = false;
    } else {
      kind = QStringLiteral("drop after store");
      a.drop = true;
    }
    ++drawn[kind];
    return a;
  }
};

bool isConfirmed(MessageStatus s) {
  return s == MessageStatus::sent || s == MessageStatus::delivered || s == MessageStatus::read;
}

}  // namespace

class SendReliabilityTest : public QObject {
  Q_OBJECT

 private slots:
  // A failure names the seed that made it, so that the run can be made again alone.
  void cleanup() {
    if (QTest::currentTestFailed())
      qWarning().noquote() << QStringLiteral("failed with RAVOVOD_SOAK_SEED=%1 RAVOVOD_SOAK_SENDS=%2")
                                  .arg(envNumber("RAVOVOD_SOAK_SEED", 20261215))
                                  .arg(envNumber("RAVOVOD_SOAK_SENDS", 200));
  }

  void everySendEndsOnTheServerOnceOrVisiblyOpen() {
    const quint32 seed = envNumber("RAVOVOD_SOAK_SEED", 20261215);
    const int sends = int(envNumber("RAVOVOD_SOAK_SENDS", 200));
    constexpr int kBatch = 10;
    Chat c;
    Faults faults(seed);
    c.control().answer = [&faults](const QString &endpoint, const devbackend::Request &) {
      return endpoint == QLatin1String("send") ? std::optional<ChatWriteAnswer>(faults.next()) : std::nullopt;
    };

    struct Sent {
      QString text;
      QString clientId;
      std::shared_ptr<authtest::Outcome<MessageStatus>> outcome;
    };
    QList<Sent> all;
    for (int start = 0; start < sends; start += kBatch) {
      if (start > 0 && (start / kBatch) % 3 == 0) c.w.server.dropClients();  // the channel restarts
      QList<Sent> batch;
      for (int i = start; i < std::min(sends, start + kBatch); ++i) {
        Sent s;
        s.text = QStringLiteral("soak %1 #%2").arg(seed).arg(i);
        s.outcome = run(c.mp().sendMessage(c.account, s.text, c.conversation));
        for (const Message &m : c.rows())
          if (m->content == s.text) s.clientId = m->id;
        QVERIFY2(!s.clientId.isEmpty(), qPrintable(s.text));
        batch.append(s);
      }
      for (const Sent &s : batch) QVERIFY2(settled(s.outcome, 30'000), qPrintable(s.text));
      all.append(batch);
    }

    // The 15 s checks of the open rows, then a settled cache.
    c.clock.advance(LiveChat::kReconcileDelayMs);
    auto anyOpen = [&] {
      for (const Message &m : c.rows())
        if (m->isMe && m->status == MessageStatus::sending) return true;
      return !c.live().pendingReconcileKeys().isEmpty();
    };
    QVERIFY(c.w.until([&] { return !anyOpen(); }, 30'000));
    QTest::qWait(300);

    QHash<QString, int> outcomes;
    for (const Sent &s : all) {
      QList<Message> rows;
      for (const Message &m : c.rows())
        if (m->content == s.text) rows.append(m);
      QCOMPARE(rows.size(), 1);  // never a second row, never gone
      const Message row = rows.first();
      QCOMPARE(c.rowsWithClientId(s.clientId), 1);
      QList<devbackend::DemoMessage> onServer;
      for (const devbackend::DemoMessage &m : c.w.demo.messages(c.conversation))
        if (m.content == s.text) onServer.append(m);
      QVERIFY2(onServer.size() <= 1, qPrintable(s.text));
      const QString where = s.text + QStringLiteral(" status ") + messageStatusName(row->status);
      if (onServer.size() == 1) {
        QVERIFY2(isConfirmed(row->status), qPrintable(where));
        QCOMPARE(row->id, onServer.first().serverMessageId);
        QCOMPARE(onServer.first().clientMessageId, s.clientId);
        ++outcomes[QStringLiteral("sent")];
      } else if (row->status == MessageStatus::failed) {
        QVERIFY2(row->type == MessageType::text && row.tail().appealStatus.isEmpty(), qPrintable(where));
        QVERIFY2(!row.tail().failureReason.value_or(QString()).isEmpty(), qPrintable(where));
        ++outcomes[QStringLiteral("failed")];
      } else {
        QVERIFY2(row->status == MessageStatus::unknown || row->status == MessageStatus::pending, qPrintable(where));
        QVERIFY2(MessageProvider::canReconcileMessage(row), qPrintable(where));
        ++outcomes[QStringLiteral("open")];
      }
      // What the send answered agrees with the row: a sent answer only for a stored message.
      if (s.outcome->value == MessageStatus::sent) QCOMPARE(onServer.size(), 1);
    }
    qInfo().noquote() << "seed" << seed << "sends" << sends << "requests" << c.control().sendRequests
                      << "outcomes" << outcomes << "faults" << faults.drawn;
  }

  void queuedWritesReachTheBackendExactlyOnce() {
    const quint32 seed = envNumber("RAVOVOD_SOAK_SEED", 20261215);
    Chat c;
    std::mt19937 rng(seed ^ 0x5eedu);
    const QString api = c.w.server.apiPrefix();
    auto isQueuedWrite = [&api](const devbackend::Request &r) {
      return (r.method != QLatin1String("GET") && r.path.startsWith(api + QStringLiteral("/cs-workstation/notifications"))) ||
             (r.method == QLatin1String("PUT") && r.path.startsWith(api + QStringLiteral("/cs-workstation/chat/")) &&
              r.path.endsWith(QLatin1String("/read")));
    };
    QHash<QString, int> reached;  // "METHOD path" -> requests the backend handled
    int refused = 0, dropped = 0;
    c.w.server.addFilter(QStringLiteral("soak-writes"),
                         [&](const devbackend::Request &r) -> std::optional<devbackend::Reply> {
                           if (!isQueuedWrite(r)) return std::nullopt;
                           const int roll = int(rng() % 100);
                           if (roll < 30) {
                             ++refused;
                             return devbackend::Reply::error(503, QStringLiteral("维护中"), QStringLiteral("unavailable"));
                           }
                           if (roll < 40) {
                             ++dropped;
                             return devbackend::Reply::closeConnection();
                           }
                           ++reached[r.method + QLatin1Char(' ') + r.path];
                           return std::nullopt;
                         });

    // The failed writes, as the read state and the notice panels queue them.
    WriteQueue &queue = c.mp().writeQueue();
    QSet<QString> expected;
    const qint64 now = c.clock.nowMs();
    for (const devbackend::DemoConversation &conv : c.w.demo.conversations(c.account.toLongLong())) {
      queue.enqueue(PendingWriteTask::markConversationRead(conv.id, c.account, now));
      expected << QStringLiteral("PUT ") + api + QStringLiteral("/cs-workstation/chat/conversations/") + conv.id +
                      QStringLiteral("/read");
    }
    for (int i = 0; i < 30; ++i) {
      const QString id = QStringLiteral("ws-read-%1").arg(i);
      queue.enqueue(PendingWriteTask::markMessageRead(id, now));
      queue.enqueue(PendingWriteTask::markMessageRead(id, now));  // the same write failing twice: one task
      expected << QStringLiteral("PUT ") + api + QStringLiteral("/cs-workstation/notifications/") + id +
                      QStringLiteral("/read");
    }
    for (int i = 0; i < 10; ++i) {
      const QString id = QStringLiteral("ws-del-%1").arg(i);
      queue.enqueue(PendingWriteTask::deleteWorkstationNotification(id, now));
      expected << QStringLiteral("DELETE ") + api + QStringLiteral("/cs-workstation/notifications/") + id;
    }
    queue.enqueue(PendingWriteTask::markAllRead(now));
    expected << QStringLiteral("POST ") + api + QStringLiteral("/cs-workstation/notifications/read-all");
    QCOMPARE(queue.pendingCount(), expected.size());

    // Replays on `online` events: the channel restarting, or the REST client recovering.
    auto &connectivity = c.w.runtime->service<AppConnectivityService>();
    int rounds = 0;
    for (; rounds < 40 && queue.pendingCount() > 0; ++rounds) {
      if (rounds % 2 == 0) {
        c.w.server.dropClients();
        QVERIFY(c.w.until([&] { return c.w.ws().connectionState() != ConnectionState::connected; }));
        for (int step = 0; step < 40 && c.w.ws().connectionState() != ConnectionState::connected; ++step) {
          c.clock.advance(1'000);
          QTest::qWait(10);
        }
      } else {
        connectivity.reportState(QStringLiteral("soak"), AppConnectivitySource::api, AppConnectivityState::online);
      }
      for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QVERIFY(c.w.until([&] { return !queue.isFlushing(); }, 20'000));
      }
    }
    QCOMPARE(queue.pendingCount(), 0);
    for (const QString &target : std::as_const(expected)) QVERIFY2(reached.value(target) == 1, qPrintable(target));
    QCOMPARE(reached.size(), expected.size());
    qInfo().noquote() << "seed" << seed << "queued" << expected.size() << "replay rounds" << rounds << "refused"
                      << refused << "dropped" << dropped;
  }

  void incomingStormAppearsOnceAndCountsLikeTheBackend() {
    const quint32 seed = envNumber("RAVOVOD_SOAK_SEED", 20261215);
    const int pushes = int(envNumber("RAVOVOD_SOAK_SENDS", 200));
    incoming::Live l;
    std::mt19937 rng(seed ^ 0x1cc0u);
    const QList<devbackend::DemoConversation> conversations = l.w.demo.conversations(l.account.toLongLong());
    // The operator reads the first conversation on screen: its messages are read at once.
    l.showOpened(l.conversation);
    struct Pushed {
      QString conversationId;
      QString id;
    };
    QList<Pushed> all;
    QList<devbackend::DemoMessage> missed;  // pushed while the channel was down
    int duplicates = 0, restarts = 0, sends = 0;
    int expected = l.created();
    auto connected = [&] { return l.w.ws().connectionState() == ConnectionState::connected; };
    // Nothing of the window's own is still running: reads, list refreshes, list loads.
    auto quiet = [&] {
      const LiveChatState &live = l.mp().state().live;
      return live.markReadInFlight.isEmpty() && live.listRefreshAfterMessageInFlight.isEmpty() &&
             !l.mp().state().isLoading && l.mp().state().listLoadsInFlight.isEmpty();
    };
    for (int i = 0; i < pushes; ++i) {
      const int roll = int(rng() % 100);
      const QString target = conversations.at(int(rng() % conversations.size())).id;
      if (roll < 4) {
        l.w.server.dropClients();  // the channel restarts; what is pushed meanwhile is lost
        QVERIFY(l.w.until([&] { return !connected(); }));
        ++restarts;
      } else if (roll < 12 && !all.isEmpty()) {
        const Pushed earlier = all.at(int(rng() % all.size()));
        devbackend::IncomingMessage again;  // the same message pushed a second time
        again.serverMessageId = earlier.id;
        l.push(earlier.conversationId, QString(), again);
        ++expected;
        ++duplicates;
      } else if (roll < 18) {
        QVERIFY(settled(run(l.mp().sendMessage(l.account, QStringLiteral("storm reply %1").arg(i), l.conversation))));
        ++expected;  // its echo
        ++sends;
      }
      const devbackend::DemoMessage m = l.push(target, QStringLiteral("storm %1 #%2").arg(seed).arg(i));
      all.append({target, m.serverMessageId});
      bool reconnected = false;
      if (connected()) {
        ++expected;
      } else {
        missed.append(m);
        for (int step = 0; step < 40 && !connected(); ++step) {
          l.clock.advance(1'000);
          QTest::qWait(5);
        }
        QVERIFY(l.w.until([&] { return connected() && l.w.server.clientCount() == 1; }));
        // After the reconnect the backend sends the missed messages again, flagged replayed.
        for (const devbackend::DemoMessage &lost : std::as_const(missed)) {
          devbackend::IncomingMessage replay;
          replay.serverMessageId = lost.serverMessageId;
          replay.replayed = true;
          l.push(lost.conversationId, lost.content, replay);
          ++expected;
        }
        missed.clear();
        reconnected = true;
      }
      QVERIFY2(l.arrived(expected), qPrintable(QStringLiteral("push %1: %2 of %3 events").arg(i).arg(l.created()).arg(expected)));
      l.runBatch();
      // The reconnect sync loads the list again: counts raised by messages the channel lost.
      if (reconnected) QVERIFY(settled(run(l.mp().loadConversations(l.account))));
      QVERIFY(l.w.until(quiet, 20'000));
    }
    // The last list refresh and reads.
    l.clock.advance(LiveChat::kListRefreshGateMs);
    QVERIFY(l.w.until(quiet, 20'000));

    for (const Pushed &p : std::as_const(all)) {
      int copies = 0;
      for (const Message &m : l.rows(p.conversationId))
        if (m->id == p.id) ++copies;
      QVERIFY2(copies == 1, qPrintable(p.conversationId + QLatin1Char(' ') + p.id));
    }
    for (const devbackend::DemoConversation &conv : conversations)
      QVERIFY2(l.unread(conv.id) == l.w.demo.conversation(conv.id)->unreadCount,
               qPrintable(QStringLiteral("%1: %2 here, %3 on the backend")
                              .arg(conv.id)
                              .arg(l.unread(conv.id))
                              .arg(l.w.demo.conversation(conv.id)->unreadCount)));
    QCOMPARE(l.unread(l.conversation), 0);
    QCOMPARE(l.accountUnread(), l.serverAccountUnread());
    qInfo().noquote() << "seed" << seed << "incoming" << all.size() << "duplicates" << duplicates << "restarts"
                      << restarts << "sends" << sends << "account unread" << l.accountUnread();
  }
};

QTEST_GUILESS_MAIN(SendReliabilityTest)
#include "tst_send_reliability.moc"
