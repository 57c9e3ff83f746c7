#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "core/models/message.h"

class LiveChat;
class MessageProvider;
struct MessageState;

// The desktop toast of a new chat message. A toast shows only when desktop notifications are
// on, the message is new and the peer's, carries an id, was not announced before (by id or
// by its fingerprint: the same text from the same sender in the same second) and its
// conversation is neither muted nor on screen in the foreground. The badge is the
// conversation's unread count, at least 1. Texts follow the window's language; the
// message text is shown as plain text, cut to 80 units.
class ChatMessageToasts {
  Q_DECLARE_TR_FUNCTIONS(ChatMessageToasts)

 public:
  static constexpr int kBodyUnits = 80;
  static constexpr int kRememberedAnnouncements = 500;

  ChatMessageToasts(MessageProvider &facade, MessageState &state, LiveChat &live)
      : _facade(facade), _state(state), _live(live) {}

  // True when a toast was handed to the desktop. `fingerprint`: the message's notice
  // fingerprint when the caller has built it already (LiveChat::buildCSChatFallbackFingerprint
  // of the same conversation and message).
  bool notifyCSChatMessageIfNeeded(const QString &accountId, const QString &conversationId, bool isNew,
                                   const Message &message, const std::optional<QString> &fingerprint = std::nullopt);
  void clear();

  // `text` when at most `n` UTF-16 units, else its first n units (n - 1 when the n-th is the
  // first half of a surrogate pair) followed by "...".
  static QString truncateForDisplay(const QString &text, int n);

 private:
  std::optional<qint64> conversationUnread(const QString &accountId, const QString &conversationId,
                                           bool *muted) const;
  bool remember(const QString &key);
  void forget(const QString &key);

  MessageProvider &_facade;
  MessageState &_state;
  LiveChat &_live;
  QSet<QString> _announced;
  QStringList _announcedOrder;  // oldest first
};
