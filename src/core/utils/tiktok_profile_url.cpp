#include "core/utils/tiktok_profile_url.h"

QUrl tiktokProfileUrl(const QString &handle) {
  Q_UNUSED(handle);
  return {};
}
