#pragma once

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <algorithm>

#include "core/services/network_access.h"
#include "core/window/window_runtime.h"

// True while no request of the window is out: a test waits for it to know that every reply
// that was coming has been handled (and that nothing more was started meanwhile).
inline bool networkQuiet(WindowRuntime &runtime) {
  const auto replies = runtime.service<NetworkAccess>().manager().findChildren<QNetworkReply *>();
  return std::none_of(replies.cbegin(), replies.cend(), [](QNetworkReply *r) { return r->isRunning(); });
}
