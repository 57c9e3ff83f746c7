#pragma once

#include <QList>
#include <optional>

#include <qcoro/qcorotask.h>

class Clock;

// Looks for a proxy client listening on the IPv4 loopback address: tries `ports` in order,
// each with its own time limit on `clock`; the first port that accepts a connection wins
// (the connection is then closed). nullopt when none does.
class LocalProxyPortProbe {
 public:
  static inline const QList<quint16> kDefaultPorts{7890, 7897, 10809, 20171};
  static constexpr int kDefaultAttemptLimitMs = 1500;

  static QCoro::Task<std::optional<quint16>> probe(Clock &clock, QList<quint16> ports,
                                                   int attemptLimitMs = kDefaultAttemptLimitMs);
  // One attempt: true when 127.0.0.1:`port` accepted within the limit.
  static QCoro::Task<bool> tryConnect(Clock &clock, quint16 port, int attemptLimitMs);
};
