/*
 * Finds the first port in a list that accepts a TCP connection on loopback, trying them one after
 * another. Each attempt is a race between the socket's signals and a single-shot timer, and the
 * coroutine resumes once the race settles. An accepted connection is closed before the next step
 * reports the port.
 */
#include "core/services/proxy_port_probe.h"

#include <QHostAddress>
#include <QNetworkProxy>
#include <QPointer>
#include <QTcpSocket>

#include <qcoro/qcorosignal.h>

#include "core/utils/clock.h"
#include "core/utils/settle_once.h"

namespace {
enum class ConnectOutcome { connected, failed, timedOut };
using ConnectRace = SettleRace<ConnectOutcome>;
}  // namespace

QCoro::Task<bool> LocalProxyPortProbe::tryConnect(Clock &clock, quint16 port, int attemptLimitMs) {
  auto race = std::make_unique<ConnectRace>();
  auto socket = std::make_unique<QTcpSocket>();
  // An application-wide proxy would otherwise carry the connection, and the answer would be about
  // that proxy instead of the local port.
  socket->setProxy(QNetworkProxy::NoProxy);
  QObject::connect(socket.get(), &QTcpSocket::connected, race.get(),
                   [r = race.get()] { r->settle(ConnectOutcome::connected); });
  QObject::connect(socket.get(), &QTcpSocket::errorOccurred, race.get(),
                   [r = race.get()] { r->settle(ConnectOutcome::failed); });
  std::unique_ptr<Timer> limit = clock.createTimer();
  limit->setSingleShot(true);
  QObject::connect(limit.get(), &Timer::timeout, race.get(),
                   [r = race.get()] { r->settle(ConnectOutcome::timedOut); });
  limit->start(attemptLimitMs);
  socket->connectToHost(QHostAddress(QHostAddress::LocalHost), port);
  // The race may have settled inside connectToHost; waiting then would miss a signal already
  // emitted.
  if (race->isPending()) co_await qCoro(race.get(), &SettleOnce::settled);
  limit->stop();
  const bool accepted = race->outcome() == ConnectOutcome::connected;
  if (!accepted) {
    socket->abort();
    co_return false;
  }

  // Close the probe connection and let it finish closing (bounded by the same limit).
  auto closed = std::make_unique<ConnectRace>();
  // `closed` is destroyed before the socket and the timer. As the context object it takes these
  // connections with it, so the captured pointer is not used afterwards.
  QObject::connect(socket.get(), &QTcpSocket::disconnected, closed.get(),
                   [c = closed.get()] { c->settle(ConnectOutcome::connected); });
  QObject::connect(socket.get(), &QTcpSocket::errorOccurred, closed.get(),
                   [c = closed.get()] { c->settle(ConnectOutcome::failed); });
  QObject::connect(limit.get(), &Timer::timeout, closed.get(),
                   [c = closed.get()] { c->settle(ConnectOutcome::timedOut); });
  // The timer starts over with the full limit: at 1500 ms, an accepting port can take about 3000
  // ms in all.
  limit->start(attemptLimitMs);
  socket->disconnectFromHost();
  if (socket->state() != QAbstractSocket::UnconnectedState && closed->isPending()) {
    co_await qCoro(closed.get(), &SettleOnce::settled);
  }
  limit->stop();
  socket->abort();
  co_return true;
}

QCoro::Task<std::optional<quint16>> LocalProxyPortProbe::probe(Clock &clock, QList<quint16> ports, int attemptLimitMs) {
  // A probe may outlive its window (a socket answer resumes it late): stop as soon as the
  // window's clock is gone instead of touching it.
  QPointer<Clock> liveClock(&clock);
  for (const quint16 port : ports) {
    if (!liveClock) co_return std::nullopt;
    const bool accepted = co_await tryConnect(*liveClock, port, attemptLimitMs);
    if (accepted) co_return port;
  }
  co_return std::nullopt;
}

