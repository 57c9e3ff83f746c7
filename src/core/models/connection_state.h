#pragma once

#include <QString>
#include <optional>

#include "core/json/json.h"

// The realtime channel's connection state. Its text form is "ConnectionState." + name.
enum class ConnectionState { disconnected, connecting, connected, reconnecting, error };

namespace connection_state {
// "disconnected", "connecting", ...
QString name(ConnectionState state);
// "ConnectionState.disconnected", ...
QString text(ConnectionState state);
// Accepts the bare name, the text form, or any text ending in ".<name>" (case-insensitive);
// nullopt for anything else.
std::optional<ConnectionState> parse(const QString &value);
}  // namespace connection_state

// The channel's traffic counters: one record per channel, changed in place; the mirror and
// the statistics event read the same record.
struct ConnectionStats {
  std::optional<qint64> connectedAt;  // epoch ms of the last successful connect
  int reconnectCount = 0;             // reconnects scheduled since the channel was made
  int messagesSent = 0;               // frames written to the connection
  int messagesReceived = 0;           // inbound frames accepted (replies excluded)
  double averageLatency = 0;          // ms, mean of the last 10 round trips

  json::object toJson() const;
};
