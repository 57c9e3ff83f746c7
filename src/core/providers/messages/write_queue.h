#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/providers/messages/recorded_calls.h"

struct MessageState;

// The offline write queue of the chat core (queued sends, recalls, read marks replayed
// when the backend is reachable again). The facade calls it at construction and on every
// operator switch; until the queue itself is built here, each entry records its call.
class WriteQueue : public RecordedCalls {
 public:
  explicit WriteQueue(MessageState &state) : _state(state) {}

  // Loads the current operator's stored queue.
  QCoro::Task<void> loadPendingWriteQueueFromLocal();
  // Forgets the queued writes of the operator that signed out.
  void clearForOperatorSwitch();
  int pendingCount() const { return _pendingCount; }

 private:
  MessageState &_state;
  int _pendingCount = 0;
};
