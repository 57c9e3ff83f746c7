#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <boost/json.hpp>
#include <optional>

// The backend's statistics overview of everything the signed-in operator may see, as read
// from the `data` object of GET /cs-workstation/statistics/overview. Plain immutable
// values, each built only by its fromJson, which never fails: a missing key, or a map or
// list of the wrong kind, gives the field's default (see core/json/statistics_readers.h).

struct CSStatisticsScope {
  qint64 userId = 0;
  qint64 csAccountId = 0;
  qint64 rangeDays = 7;
  std::optional<QDateTime> startTime;
  std::optional<QDateTime> endTime;
  std::optional<QDateTime> generatedAt;
  QString dataSource;

  static CSStatisticsScope fromJson(const boost::json::object &map);
};

struct CSStatisticsAccountSummary {
  qint64 total = 0;
  qint64 logged = 0;
  qint64 unlogged = 0;
  qint64 online = 0;
  qint64 offline = 0;
  qint64 expired = 0;
  qint64 arrears = 0;
  qint64 banned = 0;
  qint64 business = 0;
  qint64 ordinary = 0;
  qint64 pinned = 0;
  qint64 dangerous = 0;
  qint64 unreadNotifications = 0;

  static CSStatisticsAccountSummary fromJson(const boost::json::object &map);
};

struct CSStatisticsMessageSummary {
  qint64 totalConversations = 0;
  qint64 unreadConversations = 0;
  qint64 unreadMessages = 0;
  qint64 totalMessages = 0;
  qint64 inboundMessages = 0;
  qint64 outboundMessages = 0;
  qint64 activeAccounts = 0;

  static CSStatisticsMessageSummary fromJson(const boost::json::object &map);
};

// One day of the message trend.
struct CSStatisticsMessageTrendPoint {
  QString date;
  QString label;
  qint64 totalMessages = 0;
  qint64 inboundMessages = 0;
  qint64 outboundMessages = 0;
  qint64 activeAccounts = 0;

  static CSStatisticsMessageTrendPoint fromJson(const boost::json::object &map);
};

struct CSStatisticsAreaStat {
  QString areaName;
  qint64 count = 0;

  static CSStatisticsAreaStat fromJson(const boost::json::object &map);
};

// One account of the backend's priority ranking.
struct CSStatisticsTopAccount {
  qint64 accountId = 0;
  QString username;
  QString nickname;
  QString avatar;
  QString status;
  QString areaName;
  bool isBusiness = false;
  bool isDangerous = false;
  bool isLogged = false;
  qint64 unreadCount = 0;
  qint64 notificationCount = 0;
  qint64 followerCount = 0;
  qint64 conversationCount = 0;
  qint64 priorityScore = 0;

  static CSStatisticsTopAccount fromJson(const boost::json::object &map);
};

struct CSStatisticsOverview {
  CSStatisticsScope scope;
  CSStatisticsAccountSummary accountSummary;
  CSStatisticsMessageSummary messageSummary;
  QList<CSStatisticsMessageTrendPoint> messageTrend;  // reply order
  QList<CSStatisticsAreaStat> areaStats;              // reply order
  QList<CSStatisticsTopAccount> topAccounts;          // reply order

  static CSStatisticsOverview fromJson(const boost::json::object &map);
};
