#pragma once

#include <QString>

#include "core/models/message.h"

class MessageProvider;

// The live chat's door to the desktop alert of a new direct message: the decision (alerts
// on, new, the peer's, not muted, not on screen, not alerted before by id, dedupe id or
// fingerprint) and the toast are DesktopAlerts'.
class ChatMessageToasts {
 public:
  explicit ChatMessageToasts(MessageProvider &facade) : _facade(facade) {}

  // True when a toast was requested.
  bool notifyCSChatMessageIfNeeded(const QString &accountId, const QString &conversationId, bool isNew,
                                   const Message &message);

 private:
  MessageProvider &_facade;
};
