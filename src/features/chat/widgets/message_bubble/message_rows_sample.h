#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>

#include "core/models/message.h"

class MessageProvider;

// A conversation that shows every kind of message row once per 20 messages: customer
// texts (one with markup, one with a hundred hearts), a link, a picture, a sticker, a
// shared video, a reply, own messages in every delivery state (three failed ones: refused
// by the recipient, appealable, appeal under review), a supervisor's message sent from a
// quick reply, and notices (a message request, a recall, a warning, a connection notice).
// The "home-rows" preview shows it in the open conversation; the row benchmark scrolls
// thousands of them.
namespace message_rows_sample {

// `count` messages, oldest first, the newest one minute before `nowMs`.
QList<Message> build(int count, qint64 nowMs);

}  // namespace message_rows_sample

class MessageRowsSample : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_MOC_INCLUDE("core/providers/message_provider.h")

 public:
  explicit MessageRowsSample(QObject *parent = nullptr) : QObject(parent) {}

  // Puts the 20 sample messages in place of the conversation's cached history.
  Q_INVOKABLE void showInConversation(MessageProvider *provider, const QString &conversationId) const;
};
