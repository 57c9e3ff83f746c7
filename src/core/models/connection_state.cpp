/*
 * Converts connection states to and from text, and writes the traffic counters as a JSON object.
 */
#include "core/models/connection_state.h"

namespace connection_state {

QString name(ConnectionState state) {
  switch (state) {
    case ConnectionState::disconnected:
      return QStringLiteral("disconnected");
    case ConnectionState::connecting:
      return QStringLiteral("connecting");
    case ConnectionState::connected:
      return QStringLiteral("connected");
    case ConnectionState::reconnecting:
      return QStringLiteral("reconnecting");
    case ConnectionState::error:
      return QStringLiteral("error");
  }
  // Reached only for a value outside the enum, such as one made by a cast.
  return QStringLiteral("disconnected");
}

QString text(ConnectionState state) { return QStringLiteral("ConnectionState.") + name(state); }

std::optional<ConnectionState> parse(const QString &value) {
  const QString lowered = value.trimmed().toLower();
  if (lowered.isEmpty()) return std::nullopt;
  // A new state must be added here as well as to name, or its text will not parse back.
  for (ConnectionState s : {ConnectionState::disconnected, ConnectionState::connecting, ConnectionState::connected,
                            ConnectionState::reconnecting, ConnectionState::error}) {
    const QString n = name(s);
    // The dot matters: without it "reconnecting" would match "connecting", which comes earlier in
    // the list. "connectionstate.error" matches through its ".error" ending.
    if (lowered == n || lowered.endsWith(QLatin1Char('.') + n)) return s;
  }
  return std::nullopt;
}

}  // namespace connection_state

json::object ConnectionStats::toJson() const {
  json::object o;
  if (connectedAt)
    o["connectedAt"] = *connectedAt;
  else
    o["connectedAt"] = nullptr;
  o["reconnectCount"] = reconnectCount;
  o["messagesSent"] = messagesSent;
  o["messagesReceived"] = messagesReceived;
  o["averageLatency"] = averageLatency;
  return o;
}
