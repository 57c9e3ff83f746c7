#pragma once

#include <QString>
#include <optional>

#include "core/json/json.h"

// The structured body of a refused sign-in.
struct CSLoginErrorResponse {
  QString errorType = QStringLiteral("unknown");  // error_type; "unknown" when absent or null
  std::optional<QString> userMessage;
  std::optional<json::object> details;
  std::optional<QString> action;
  std::optional<QString> supportContact;
  std::optional<qint64> remainingAttempts;
  std::optional<QString> warning;

  static CSLoginErrorResponse fromJson(const json::object &map);

  // An integer as it stands, any other number cut toward zero, else the value's text
  // form parsed as an integer; nullopt when absent, null or unparsable.
  static std::optional<qint64> asIntValue(const json::value *value);
  // The value's text form (a number gives its digits); nullopt when absent or null.
  static std::optional<QString> asTextValue(const json::value *value);
};
