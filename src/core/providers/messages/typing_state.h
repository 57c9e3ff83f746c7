#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>

#include "core/json/json.h"

class MessageProvider;
class Timer;
struct MessageState;
struct WSMessage;

// Typing indication in both directions, the typing part of live chat.
//
// Outgoing: while the operator types, the chat pane reports it for the open conversation.
// One session per conversation (in practice one at a time: typing in another conversation
// ends the others with a "clear" frame). A session sends "typing" at once and every 3 s
// while it lives, and ends with "clear" 5 s after the last report, when the operator stops
// typing, or when another conversation starts. Frames go out only on a connected channel
// and are never queued or retried: a frame that cannot be sent ends the session silently.
//
// Incoming: the backend's cs_chat_typing events about peers are kept per conversation
// until their expiry (the event's expires_at, else 6 s, always within 1.5 to 15 s), a
// "clear" event, or clearRemoteTypingStates(). Only the active account's events count. A
// second "typing" while the indication runs only extends it (listeners are told when it
// starts or ends, not when it is extended).
//
// Keys are the trimmed account id and conversation id joined by "|". Timers run on the
// window clock.
class TypingState {
 public:
  static constexpr int kRepeatMs = 3000;
  static constexpr int kIdleStopMs = 5000;
  static constexpr qint64 kTypingStayMs = 6000;
  static constexpr qint64 kDefaultRemoteMs = 6000;
  static constexpr qint64 kMinRemoteMs = 1500;
  static constexpr qint64 kMaxRemoteMs = 15000;

  TypingState(MessageProvider &facade, MessageState &state);
  ~TypingState();
  TypingState(const TypingState &) = delete;
  TypingState &operator=(const TypingState &) = delete;

  void reportLocalTyping(const QString &accountId, const QString &conversationId, bool isTyping);
  // True while a peer of the conversation is typing. An empty account means the active
  // one; with `participantUserId` a state of that peer under another conversation id of
  // the same account counts too.
  bool isRemoteTyping(const QString &accountId, const QString &conversationId,
                      const QString &participantUserId = {}) const;
  void handleCSChatTyping(const WSMessage &message);
  // Ends every local session with a "clear" frame.
  void stopAllLocalTyping();
  // Forgets every peer typing state; listeners are told when there was one.
  void clearRemoteTypingStates();
  void stopLocalTyping(const QString &key, bool sendClear = true);

  bool hasLocalSession(const QString &key) const { return _local.contains(key); }
  int remoteStateCount() const { return int(_remote.size()); }

  // "typing", "clear" or "" (the event is ignored) for an event's status and is_typing.
  static QString normalizedStatus(const json::object &payload);
  // How long an incoming "typing" shows, from its expires_at (epoch s or ms; 0 when absent
  // or unreadable): nothing when it has already passed.
  static std::optional<qint64> remoteDurationMs(qint64 expiresAt, qint64 nowMs);

 private:
  struct LocalSession;
  struct RemoteState;

  bool sendFrame(const QString &accountId, const QString &conversationId, bool typing);
  void repeat(const QString &key);
  // One timer ends every peer's indication: it waits for the earliest expiry held and then
  // removes all that are due (a flood of typing events does not make a timer per peer, and
  // indications that end together are told once).
  void armExpiry(qint64 dueMs, qint64 nowMs);
  void expireDue();
  void notify();

  MessageProvider &_facade;
  MessageState &_state;
  QHash<QString, std::shared_ptr<LocalSession>> _local;
  QHash<QString, std::shared_ptr<RemoteState>> _remote;
  std::unique_ptr<Timer> _expiryTimer;
  qint64 _expiryDueMs = 0;
};
