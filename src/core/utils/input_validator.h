#pragma once

#include <QString>

#include "core/utils/app_exception.h"

// A refused input; the message is ready to show (Chinese in both languages).
class InputFormatException : public AppException {
 public:
  using AppException::AppException;
};

// The second check of the sign-in input, after the form's own field checks and before
// anything is sent.
namespace InputValidator {
// The trimmed user name, or throws InputFormatException: only letters, digits, "_" and
// "-", 3 to 50 characters.
QString sanitizeUsername(const QString &text);
// The password unchanged (not trimmed), or throws InputFormatException: 6 to 128 UTF-16
// units and no control character (U+0000..U+001F, U+007F).
QString validatePassword(const QString &text);
}  // namespace InputValidator
