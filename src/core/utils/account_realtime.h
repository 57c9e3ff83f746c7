#pragma once

#include <QString>
#include <QStringList>

#include "core/json/json.h"

// Pure readers of the account events that arrive over the realtime channel.
namespace account_realtime {

// The refresh events (seventeen types), in registration order with the three others:
// the full list of types the account store handles, in the order it registers them.
const QStringList &handledEventTypes();
bool isRefreshEvent(const QString &type);

// The binding delta of a refresh event.
struct BindingDelta {
  enum Kind { None, Unbind, Bind };
  Kind kind = None;
  QStringList accountIds;  // trimmed, non-empty, first occurrence order
};
BindingDelta readBindingDelta(const QString &eventType, const json::object &payload);

// A whole number: missing or unreadable 0, numbers truncated, text parsed.
qint64 readCount(const json::value *v);
// The boolean true, or a value whose text is true, 1 or yes (any case).
bool isTruthy(const json::value *v);

// True when the payload, at any depth, carries a direct message (an object with aweType 0
// and a non-blank text, or a text holding such a JSON fragment, escaped or not).
bool looksLikeDirectMessage(const json::value &payload);

// The identity of a TikTok notification event: the account id and up to four identifying
// values joined with "|"; empty when the payload has none of them.
QString notificationEventKey(const QString &accountId, const json::object &payload);

// True when a connection_state_changed payload's newState is the connected state.
bool isConnectedState(const json::value *newState);

}  // namespace account_realtime
