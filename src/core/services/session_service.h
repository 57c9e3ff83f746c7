#pragma once

#include <QList>

#include <qcoro/qcorotask.h>

#include "core/models/session.h"

class ApiService;

// Loads the session list: the operator's account rows through the window's ApiService,
// each read into a Session. The pin change has no backend endpoint yet: togglePin only
// logs the request and completes, so a pin stays local to the session store. A test (or a
// later backend call) replaces it by providing a subclass to the window's runtime before
// the session store is made.
class SessionService {
 public:
  explicit SessionService(ApiService &api);
  virtual ~SessionService() = default;

  // Every row in reply order; fails when the account list fails or a row is not an object.
  virtual QCoro::Task<QList<Session>> getSessions();
  virtual QCoro::Task<void> togglePin(qint64 sessionId, bool pinned);

 private:
  ApiService &_api;
};
