// The system time zone read once at start: with TZ naming the system's zone file, local
// times are the same as without it (Qt's idea of the zone, offsets in summer and winter,
// and dates either side of midnight), and a TZ the user set is left alone.
#include <QDateTime>
#include <QFileInfo>
#include <QTest>
#include <QTimeZone>
#include <ctime>

#include "core/utils/local_time_zone.h"

namespace {

// Restores TZ as it was when made.
struct SavedZone {
  QByteArray value = qgetenv("TZ");
  bool set = qEnvironmentVariableIsSet("TZ");
  ~SavedZone() {
    if (set)
      qputenv("TZ", value);
    else
      qunsetenv("TZ");
    tzset();
  }
};

QList<qint64> sampleInstants() {
  // Winter and summer, and an hour either side of a local midnight.
  const QList<QDateTime> local{QDateTime(QDate(2026, 1, 15), QTime(9, 5)), QDateTime(QDate(2026, 7, 15), QTime(23, 30)),
                               QDateTime(QDate(2026, 3, 7), QTime(0, 30))};
  QList<qint64> ms;
  for (const QDateTime &d : local) ms << d.toMSecsSinceEpoch();
  return ms;
}

}  // namespace

class LocalTimeZoneTest : public QObject {
  Q_OBJECT

 private slots:
  void pinnedZoneIsTheSystemsZone() {
    SavedZone saved;
    qunsetenv("TZ");
    tzset();
    const QByteArray zoneBefore = QTimeZone::systemTimeZoneId();
    const QList<qint64> instants = sampleInstants();
    QStringList before;
    for (qint64 ms : instants) before << QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODate);

    local_time_zone::pinSystemZone();
    if (QFileInfo::exists(QStringLiteral("/etc/localtime"))) QCOMPARE(qgetenv("TZ"), QByteArray(":/etc/localtime"));
    QCOMPARE(QTimeZone::systemTimeZoneId(), zoneBefore);
    QCOMPARE(sampleInstants(), instants);
    QStringList after;
    for (qint64 ms : instants) after << QDateTime::fromMSecsSinceEpoch(ms).toString(Qt::ISODate);
    QCOMPARE(after, before);
  }

  void aZoneTheUserSetStays() {
    SavedZone saved;
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    local_time_zone::pinSystemZone();
    QCOMPARE(qgetenv("TZ"), QByteArray("Asia/Shanghai"));
  }
};

QTEST_MAIN(LocalTimeZoneTest)
#include "tst_local_time_zone.moc"
