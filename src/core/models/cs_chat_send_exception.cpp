/*
 * Judges from a flag or a trimmed, lower-cased delivery state whether a failed send's outcome is
 * still open.
 */
#include "core/models/cs_chat_send_exception.h"

// The base is initialised before the member, so the message is read before fields is moved from.
CSChatSendException::CSChatSendException(Fields fields) : AppException(fields.message), _f(std::move(fields)) {}

bool CSChatSendException::isUnconfirmed() const {
  const QString state = _f.deliveryState.trimmed().toLower();
  return _f.resultUnknown || state == QLatin1String("unknown") || state == QLatin1String("pending");
}
