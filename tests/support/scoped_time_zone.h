#pragma once

#include <QByteArray>
#include <ctime>

// Switches the process's local time zone for the rest of a test (restored by the guard).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const QByteArray &tz) : _old(qgetenv("TZ")), _hadOld(qEnvironmentVariableIsSet("TZ")) {
    qputenv("TZ", tz);
    tzset();
  }
  ~ScopedTimeZone() {
    if (_hadOld)
      qputenv("TZ", _old);
    else
      qunsetenv("TZ");
    tzset();
  }
  ScopedTimeZone(const ScopedTimeZone &) = delete;
  ScopedTimeZone &operator=(const ScopedTimeZone &) = delete;

 private:
  QByteArray _old;
  bool _hadOld;
};
