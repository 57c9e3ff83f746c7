#pragma once

// The demo account row the account benchmarks share: backend field names, values that
// vary with the row index (names, ids, status, region, pins).
#include <QString>

#include "core/json/json.h"

namespace bench {

inline json::object accountRow(int i) {
  json::object o;
  o["id"] = qint64(100000 + i);
  o["name"] = json::str(QStringLiteral("shop_user_%1").arg(i));
  o["alias"] = json::str(QStringLiteral("店铺 %1").arg(i));
  o["tkId"] = json::str(QStringLiteral("72%1").arg(i, 17, 10, QLatin1Char('0')));
  o["email"] = json::str(QStringLiteral("user%1@example.com").arg(i));
  o["status"] = (i % 7 == 0) ? "off" : "on";
  o["isLoggedIn"] = i % 7 != 0;
  o["areaName"] = (i % 3 == 0) ? "美国" : "英国";
  o["areaCode"] = (i % 3 == 0) ? "US" : "GB";
  o["isPinned"] = i < 5;
  return o;
}

}  // namespace bench
