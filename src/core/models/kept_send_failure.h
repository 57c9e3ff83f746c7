#pragma once

#include "core/utils/app_exception.h"

// A send that failed after its row joined the conversation: the row stays there, failed
// (or open when the outcome is not known: `unconfirmed`), with its own Resend and Delete,
// so the typed text needs no second copy anywhere.
class KeptSendFailure : public AppException {
 public:
  KeptSendFailure(QString message, bool unconfirmed) : AppException(std::move(message)), _unconfirmed(unconfirmed) {}
  bool isUnconfirmed() const { return _unconfirmed; }

 private:
  bool _unconfirmed = false;
};
