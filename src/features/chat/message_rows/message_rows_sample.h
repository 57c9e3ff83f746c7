#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>

#include "core/models/message.h"

class MessageListModel;
class MessageProvider;
class QJSEngine;
class QQmlEngine;
class WindowRuntime;

// A conversation that shows every kind of message row once per 20 messages: customer
// texts (one with markup, one with a hundred hearts), a link, a picture, a sticker, a
// shared video, a reply, own messages in every delivery state (three failed ones: refused
// by the recipient, appealable, appeal under review), a supervisor's message sent from a
// quick reply, and notices (a message request, a recall, a warning, a connection notice).
// The "home-rows" preview shows it (MessageRowsPreview.qml); the row benchmark scrolls
// thousands of them.
namespace message_rows_sample {

// `count` messages, oldest first, the newest one minute before `nowMs`.
QList<Message> build(int count, qint64 nowMs);

}  // namespace message_rows_sample

class MessageRowsSample : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_MOC_INCLUDE("core/providers/messages/message_list_model.h")

 public:
  explicit MessageRowsSample(WindowRuntime *runtime, QObject *parent = nullptr);
  static MessageRowsSample *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

  // A list model (kept by this object) holding the sample messages first … first + count - 1
  // of one 20-message sample conversation.
  Q_INVOKABLE QObject *model(int first, int count);

 private:
  QPointer<WindowRuntime> _runtime;
};
