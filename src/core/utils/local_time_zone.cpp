/*
 * Points TZ at /etc/localtime on Linux, unless TZ is already set (even to nothing) or the file is
 * missing.
 */
#include "core/utils/local_time_zone.h"

#include <QFileInfo>
#include <QtGlobal>
#include <ctime>

namespace local_time_zone {

void pinSystemZone() {
#if defined(Q_OS_LINUX)
  if (qEnvironmentVariableIsSet("TZ")) return;
  if (!QFileInfo::exists(QStringLiteral("/etc/localtime"))) return;
  qputenv("TZ", ":/etc/localtime");
  tzset();
#endif
}

}  // namespace local_time_zone
