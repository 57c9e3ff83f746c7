#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <boost/json.hpp>
#include <functional>
#include <optional>

#include "devbackend/request.h"

namespace devbackend {

// How the stand-in answers one chat write. The default answer is the normal one: a send is
// stored in its conversation and answered "sent". A send repeated under a client message id
// that is already stored is answered from the record, whatever the answer says (only its
// delay and drop apply): the backend is idempotent by client message id.
struct ChatWriteAnswer {
  // Send and media: the 2xx reply's delivery_state; nullopt = "sent", "" = the key left out.
  std::optional<QString> deliveryState;
  bool resultUnknown = false;
  QString error;      // the reply's "error"
  bool store = true;  // a send stores its message (once per client message id)
  // What the send-attempt record answers afterwards; "" = "sent" when stored, else "rejected".
  QString attemptState;
  QString attemptError;  // the record's error_message
  // Any other status answers with `body` (an error body) and stores nothing.
  int status = 200;
  boost::json::object body;
  int delayMs = 0;
  // Close the connection without answering; a send is stored first when `store` is set.
  bool drop = false;
  // Recall, delete, reaction and appeal: {"ok": false, "error": error}.
  bool okFalse = false;
};

// The stand-in's chat-write state, kept with the demo data so that tests can script the
// answers and read what was stored.
struct ChatWriteControl {
  // Decides the answer to each chat write ("send", "media", "recall", "delete", "reaction",
  // "appeal"); unset, or nullopt, gives the normal answer.
  std::function<std::optional<ChatWriteAnswer>(const QString &endpoint, const Request &request)> answer;

  struct Attempt {
    qint64 accountId = 0;
    QString conversationId;
    QString state;  // what GET send-attempts/:id answers as delivery_state
    QString serverMessageId;
    QString errorMessage;
  };
  QHash<QString, Attempt> attempts;  // by client message id
  QSet<QString> appealed;            // client message ids
  int sendRequests = 0;              // send and media requests that reached the route
  // A send stored and answered as sent is echoed as cs_chat_message_created (is_self, the
  // client message id) to every connection, as the backend does.
  bool echoSends = true;
};

}  // namespace devbackend
