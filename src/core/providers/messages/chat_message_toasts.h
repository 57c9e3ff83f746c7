#pragma once

#include <QString>
#include <functional>

#include "core/models/message.h"

// The live chat's door to the desktop alert of a new direct message: the decision (alerts
// on, new, the peer's, not muted, not on screen, not alerted before by id, dedupe id or
// fingerprint) and the toast are DesktopAlerts', which the facade connects here.
class ChatMessageToasts {
 public:
  // True when a toast was requested.
  using Alert = std::function<bool(const QString &accountId, const QString &conversationId, bool isNew,
                                   const Message &message)>;
  void setAlert(Alert alert) { _alert = std::move(alert); }

  // True when a toast was requested; nothing is asked before the facade connected the alerts.
  bool notifyCSChatMessageIfNeeded(const QString &accountId, const QString &conversationId, bool isNew,
                                   const Message &message);

 private:
  Alert _alert;
};
