/*
 * Holds two read-only groups of figures for QML, one for the statistics page and one for the
 * resource monitor card. Each class keeps a plain Values struct; the owner fills a fresh one and
 * passes it to set, which compares it with the stored struct, replaces it and emits a single
 * changed signal for all properties. The getters just read the stored struct, so QML sees figures
 * from one computation and not a mix of two. A new figure needs a field, a getter and a property,
 * and the owner has to fill it, because set replaces the whole struct.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// The page's figures as the header, summary cards and panels show them, for the current
// focus (see statistics_rules.h). Read-only for QML; the screen's state replaces them all
// at once and notifies `changed` only when something differs.
class StatisticsFigures : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("StatisticsFigures belongs to the statistics screen's state")
  Q_PROPERTY(int focusedCount READ focusedCount NOTIFY changed FINAL)
  Q_PROPERTY(double allTotal READ allTotal NOTIFY changed FINAL)
  Q_PROPERTY(double allOnline READ allOnline NOTIFY changed FINAL)
  Q_PROPERTY(double allDangerous READ allDangerous NOTIFY changed FINAL)
  Q_PROPERTY(double allExpired READ allExpired NOTIFY changed FINAL)
  Q_PROPERTY(double allArrears READ allArrears NOTIFY changed FINAL)
  Q_PROPERTY(double allBanned READ allBanned NOTIFY changed FINAL)
  Q_PROPERTY(double allBusiness READ allBusiness NOTIFY changed FINAL)
  Q_PROPERTY(double allUnread READ allUnread NOTIFY changed FINAL)
  Q_PROPERTY(double focusedTotal READ focusedTotal NOTIFY changed FINAL)
  Q_PROPERTY(double focusedOnline READ focusedOnline NOTIFY changed FINAL)
  Q_PROPERTY(double focusedDangerous READ focusedDangerous NOTIFY changed FINAL)
  Q_PROPERTY(double focusedUnread READ focusedUnread NOTIFY changed FINAL)
  Q_PROPERTY(double focusedNotifications READ focusedNotifications NOTIFY changed FINAL)
  Q_PROPERTY(bool isGlobal READ isGlobal NOTIFY changed FINAL)
  Q_PROPERTY(double tiktokUnread READ tiktokUnread NOTIFY changed FINAL)
  Q_PROPERTY(double supervisorUnread READ supervisorUnread NOTIFY changed FINAL)
  Q_PROPERTY(double systemUnread READ systemUnread NOTIFY changed FINAL)
  Q_PROPERTY(double snapshotTotal READ snapshotTotal NOTIFY changed FINAL)
  Q_PROPERTY(double backlog READ backlog NOTIFY changed FINAL)
  Q_PROPERTY(bool hasOverview READ hasOverview NOTIFY changed FINAL)
  Q_PROPERTY(double unreadConversations READ unreadConversations NOTIFY changed FINAL)
  Q_PROPERTY(int runningKind READ runningKind NOTIFY changed FINAL)
  Q_PROPERTY(double runningValue READ runningValue NOTIFY changed FINAL)
  Q_PROPERTY(QString onlineRate READ onlineRate NOTIFY changed FINAL)
  Q_PROPERTY(QString businessShare READ businessShare NOTIFY changed FINAL)
  Q_PROPERTY(QString averageFollowers READ averageFollowers NOTIFY changed FINAL)
  Q_PROPERTY(QString averageSent READ averageSent NOTIFY changed FINAL)
  Q_PROPERTY(double fingerprintAccounts READ fingerprintAccounts NOTIFY changed FINAL)
  Q_PROPERTY(double cloudFingerprintAccounts READ cloudFingerprintAccounts NOTIFY changed FINAL)
  Q_PROPERTY(double aiAutoReplyAccounts READ aiAutoReplyAccounts NOTIFY changed FINAL)
  Q_PROPERTY(double profileBusiness READ profileBusiness NOTIFY changed FINAL)
  Q_PROPERTY(double profileTotal READ profileTotal NOTIFY changed FINAL)
  Q_PROPERTY(double fingerprintFraction READ fingerprintFraction NOTIFY changed FINAL)
  Q_PROPERTY(double aiFraction READ aiFraction NOTIFY changed FINAL)
  Q_PROPERTY(bool hasSummary READ hasSummary NOTIFY changed FINAL)
  Q_PROPERTY(double totalConversations READ totalConversations NOTIFY changed FINAL)
  Q_PROPERTY(QString inboundText READ inboundText NOTIFY changed FINAL)
  Q_PROPERTY(QString outboundText READ outboundText NOTIFY changed FINAL)
  Q_PROPERTY(double sourcesBacklog READ sourcesBacklog NOTIFY changed FINAL)
  Q_PROPERTY(bool trendUsable READ trendUsable NOTIFY changed FINAL)
  Q_PROPERTY(int rangeDays READ rangeDays NOTIFY changed FINAL)

 public:
  // Defaults describe a page before its first computation. The owner starts from a fresh Values
  // each time, so a field it leaves out falls back to its default rather than keeping an earlier
  // value.
  struct Values {
    int focusedCount = 0;
    // The all* fields are counted over all accounts and stay the same when the focus changes; the
    // focused* fields follow the chosen focus.
    qint64 allTotal = 0;
    qint64 allOnline = 0;
    qint64 allDangerous = 0;
    qint64 allExpired = 0;
    qint64 allArrears = 0;
    qint64 allBanned = 0;
    qint64 allBusiness = 0;
    qint64 allUnread = 0;
    qint64 focusedTotal = 0;
    qint64 focusedOnline = 0;
    qint64 focusedDangerous = 0;
    qint64 focusedUnread = 0;
    qint64 focusedNotifications = 0;
    // When false, the source rows leave out supervisor and system notices, so sourcesBacklog does
    // not include them.
    bool isGlobal = false;
    qint64 tiktokUnread = 0;
    qint64 supervisorUnread = 0;
    qint64 systemUnread = 0;
    qint64 snapshotTotal = 0;
    // Derived from the notice snapshot and the totals of all accounts, unlike sourcesBacklog,
    // which adds up the rows of the sources list. The two can differ under a narrower focus.
    qint64 backlog = 0;
    // Tells whether an overview was loaded, whatever the focus; unreadConversations is 0 without
    // one, so this flag separates "none" from "not known".
    bool hasOverview = false;
    qint64 unreadConversations = 0;
    // An enum value passed as int; it decides how runningValue is to be read, so the two belong
    // together.
    int runningKind = 0;
    qint64 runningValue = 0;
    // These four are ready-made display texts, formatted by the owner so that QML does no rounding
    // of its own.
    QString onlineRate;
    QString businessShare;
    QString averageFollowers;
    QString averageSent;
    qint64 fingerprintAccounts = 0;
    qint64 cloudFingerprintAccounts = 0;
    qint64 aiAutoReplyAccounts = 0;
    qint64 profileBusiness = 0;
    qint64 profileTotal = 0;
    // Shares of profileTotal, kept as numbers next to the raw counts.
    double fingerprintFraction = 0;
    double aiFraction = 0;
    // True only for focus All with a loaded overview. Otherwise totalConversations and rangeDays
    // stay 0 and the inbound and outbound texts stay empty, so check this flag before showing
    // them.
    bool hasSummary = false;
    qint64 totalConversations = 0;
    QString inboundText;
    QString outboundText;
    qint64 sourcesBacklog = 0;
    // False when the trend has no message at all in either direction, including when no overview
    // applies; the trend chart then holds no points.
    bool trendUsable = false;
    int rangeDays = 0;
    // Compares all members, so a field added later takes part in change detection without further
    // code.
    bool operator==(const Values &) const = default;
  };

  using QObject::QObject;
  const Values &values() const { return _v; }
  // The one way to change the figures. Equal values return early, so recomputing the page without
  // a visible difference triggers no QML bindings.
  void set(const Values &v) {
    if (v == _v) return;
    // Stored before the signal, because bindings call the getters while it is being emitted.
    _v = v;
    emit changed();
  }
  int focusedCount() const { return _v.focusedCount; }
  // The 64-bit counts are exposed as double properties, which is JavaScript's number type; whole
  // numbers stay exact up to 2^53.
  qint64 allTotal() const { return _v.allTotal; }
  qint64 allOnline() const { return _v.allOnline; }
  qint64 allDangerous() const { return _v.allDangerous; }
  qint64 allExpired() const { return _v.allExpired; }
  qint64 allArrears() const { return _v.allArrears; }
  qint64 allBanned() const { return _v.allBanned; }
  qint64 allBusiness() const { return _v.allBusiness; }
  qint64 allUnread() const { return _v.allUnread; }
  qint64 focusedTotal() const { return _v.focusedTotal; }
  qint64 focusedOnline() const { return _v.focusedOnline; }
  qint64 focusedDangerous() const { return _v.focusedDangerous; }
  qint64 focusedUnread() const { return _v.focusedUnread; }
  qint64 focusedNotifications() const { return _v.focusedNotifications; }
  bool isGlobal() const { return _v.isGlobal; }
  qint64 tiktokUnread() const { return _v.tiktokUnread; }
  qint64 supervisorUnread() const { return _v.supervisorUnread; }
  qint64 systemUnread() const { return _v.systemUnread; }
  qint64 snapshotTotal() const { return _v.snapshotTotal; }
  qint64 backlog() const { return _v.backlog; }
  bool hasOverview() const { return _v.hasOverview; }
  qint64 unreadConversations() const { return _v.unreadConversations; }
  int runningKind() const { return _v.runningKind; }
  qint64 runningValue() const { return _v.runningValue; }
  const QString &onlineRate() const { return _v.onlineRate; }
  const QString &businessShare() const { return _v.businessShare; }
  const QString &averageFollowers() const { return _v.averageFollowers; }
  const QString &averageSent() const { return _v.averageSent; }
  qint64 fingerprintAccounts() const { return _v.fingerprintAccounts; }
  qint64 cloudFingerprintAccounts() const { return _v.cloudFingerprintAccounts; }
  qint64 aiAutoReplyAccounts() const { return _v.aiAutoReplyAccounts; }
  qint64 profileBusiness() const { return _v.profileBusiness; }
  qint64 profileTotal() const { return _v.profileTotal; }
  double fingerprintFraction() const { return _v.fingerprintFraction; }
  double aiFraction() const { return _v.aiFraction; }
  bool hasSummary() const { return _v.hasSummary; }
  qint64 totalConversations() const { return _v.totalConversations; }
  const QString &inboundText() const { return _v.inboundText; }
  const QString &outboundText() const { return _v.outboundText; }
  qint64 sourcesBacklog() const { return _v.sourcesBacklog; }
  bool trendUsable() const { return _v.trendUsable; }
  int rangeDays() const { return _v.rangeDays; }

 signals:
  // Shared by all properties: one differing figure makes QML read the bound ones again.
  void changed();

 private:
  Values _v;
};

// The resource monitor card's figures: the latest sample with its levels, the samples of the
// chosen window, their averages and the time of the last one.
class StatisticsMonitorView : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("StatisticsMonitorView belongs to the statistics screen's state")
  Q_PROPERTY(bool available READ available NOTIFY changed FINAL)
  Q_PROPERTY(QString cpuText READ cpuText NOTIFY changed FINAL)
  Q_PROPERTY(QString memoryText READ memoryText NOTIFY changed FINAL)
  Q_PROPERTY(double cpuUsage READ cpuUsage NOTIFY changed FINAL)
  Q_PROPERTY(double memoryUsage READ memoryUsage NOTIFY changed FINAL)
  Q_PROPERTY(int cpuLevel READ cpuLevel NOTIFY changed FINAL)
  Q_PROPERTY(int memoryLevel READ memoryLevel NOTIFY changed FINAL)
  Q_PROPERTY(int systemStatus READ systemStatus NOTIFY changed FINAL)
  Q_PROPERTY(QString message READ message NOTIFY changed FINAL)
  Q_PROPERTY(int sampleCount READ sampleCount NOTIFY changed FINAL)
  Q_PROPERTY(bool hasSamples READ hasSamples NOTIFY changed FINAL)
  Q_PROPERTY(QString cpuAverage READ cpuAverage NOTIFY changed FINAL)
  Q_PROPERTY(QString memoryAverage READ memoryAverage NOTIFY changed FINAL)
  Q_PROPERTY(QString latestSampleTime READ latestSampleTime NOTIFY changed FINAL)

 public:
  // Mixes two sources: the usage, level, status and message fields describe the latest sample,
  // while the count, averages and time describe the chosen window.
  struct Values {
    bool available = false;
    // The usage with one decimal and no percent sign, so QML has to add the sign where it wants
    // one.
    QString cpuText;
    QString memoryText;
    double cpuUsage = 0;
    double memoryUsage = 0;
    // Levels and status are enum values passed as int.
    int cpuLevel = 0;
    int memoryLevel = 0;
    int systemStatus = 0;
    // Once computed this is not blank: a sample without a message gets the fallback text even
    // while available is true. Read it together with available.
    QString message;
    int sampleCount = 0;
    // True exactly when sampleCount is above 0.
    bool hasSamples = false;
    // Averages include the percent sign, or read "--" when the window holds no samples;
    // latestSampleTime is then empty.
    QString cpuAverage;
    QString memoryAverage;
    QString latestSampleTime;
    // Usage is compared as an exact double, so a move from 41.21 to 41.22 counts as a change
    // although cpuText reads "41.2" both times.
    bool operator==(const Values &) const = default;
  };

  using QObject::QObject;
  const Values &values() const { return _v; }
  // Called for each monitor recomputation; a sample that leaves all fields equal causes no
  // notification.
  void set(const Values &v) {
    if (v == _v) return;
    _v = v;
    emit changed();
  }
  bool available() const { return _v.available; }
  const QString &cpuText() const { return _v.cpuText; }
  const QString &memoryText() const { return _v.memoryText; }
  double cpuUsage() const { return _v.cpuUsage; }
  double memoryUsage() const { return _v.memoryUsage; }
  int cpuLevel() const { return _v.cpuLevel; }
  int memoryLevel() const { return _v.memoryLevel; }
  int systemStatus() const { return _v.systemStatus; }
  const QString &message() const { return _v.message; }
  int sampleCount() const { return _v.sampleCount; }
  bool hasSamples() const { return _v.hasSamples; }
  const QString &cpuAverage() const { return _v.cpuAverage; }
  const QString &memoryAverage() const { return _v.memoryAverage; }
  const QString &latestSampleTime() const { return _v.latestSampleTime; }

 signals:
  void changed();

 private:
  Values _v;
};
