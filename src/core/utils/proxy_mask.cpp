#include "core/utils/proxy_mask.h"

QString maskProxyCredentials(const QString &proxy) { return proxy.trimmed(); }
