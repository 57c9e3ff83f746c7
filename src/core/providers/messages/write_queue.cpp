#include "core/providers/messages/write_queue.h"

#include "core/providers/messages/message_state.h"

QCoro::Task<void> WriteQueue::loadPendingWriteQueueFromLocal() {
  record(QStringLiteral("loadPendingWriteQueueFromLocal"), {_state.authUserId.isEmpty() ? QStringLiteral("-") : _state.authUserId});
  co_return;
}

void WriteQueue::clearForOperatorSwitch() {
  _pendingCount = 0;
  record(QStringLiteral("clearForOperatorSwitch"));
}
