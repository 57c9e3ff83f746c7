#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class WindowRuntime;

// The player window's borrowed token: the operator token of the window that opened it,
// asked with the inter-window call "auth.token" (to the scope's source window, else the
// primary window). The answer is the token text or a map holding it under "token"; a
// window that does not exist, has no token or does not answer within 3 s (the window
// clock) gives an empty text. Never fails; the token is never logged.
namespace opener_token {

inline constexpr const char *kMethod = "auth.token";
inline constexpr int kTimeoutMs = 3000;

QCoro::Task<QString> fetch(WindowRuntime &runtime);

// Every workspace window answers "auth.token" itself, from its token store (the windows'
// own service, MultiWindowService).

}  // namespace opener_token
