#pragma once

#include <QString>

// The proxy text with its credentials hidden, for showing on screen: "user:password@host:port"
// becomes "user:****@host:port", "user@host" becomes "****@host". The scheme, host and port
// stay as they were; text without credentials is returned unchanged (trimmed).
QString maskProxyCredentials(const QString &proxy);
