#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "core/json/json.h"
#include "core/models/cs_login_error_response.h"

// Turning a refused sign-in into words. The sign-in screen receives every failure as the
// text of the exception AuthProvider::login threw: for a refused request whose body was a
// JSON object that text holds the body written out as JSON, otherwise a ready-to-show
// message. The body is read back with a tolerant parser, dispatched by its error type to
// a toast or dialog, and failing that a keyword match picks the message.

// What the screen supplies to be told about particular refusals.
struct CSLoginErrorCallbacks {
  std::function<void()> onCaptchaRefresh;                        // after captcha_invalid
  std::function<void(qint64 seconds)> onAccountLocked;           // after account_locked, seconds > 0
  std::function<void(const QString &contact)> onContactSupport;  // ip_blocked, account_inactive
  std::function<void()> onRetry;                                 // the operator confirmed a retry
};

// The feedback surface the sign-in screen implements (toasts and dialogs of its window).
class CSLoginErrorPresenter {
 public:
  virtual ~CSLoginErrorPresenter() = default;
  virtual void showWarningToast(const QString &text, int durationMs) = 0;
  virtual void showErrorToast(const QString &text, int durationMs) = 0;
  // A one-button information dialog.
  virtual void showInfoDialog(const QString &title, const QString &text, const QString &button) = 0;
  // A two-button confirmation dialog; `danger` marks the error style (warning mark before
  // the title, the confirm button in the danger colour). `onResult(true)` on confirm.
  virtual void showConfirmDialog(const QString &title, const QString &text, const QString &cancelButton,
                                 const QString &confirmButton, bool danger, std::function<void(bool)> onResult) = 0;
  // Whether the sign-in screen is still shown (checked after every wait).
  virtual bool isShown() const = 0;
  // Runs `fn` after `ms` on the window's clock, unless the screen went away first.
  virtual void schedule(int ms, std::function<void()> fn) = 0;
};

namespace LoginErrorHandling {

// --- tolerant reader of the body written back as text ---------------------------------
// Each follows the sign-in screen's lenient reading (no strict JSON): members split at
// top-level commas, keys before the first unquoted colon, later duplicates win. Throws
// AppException for a number without a whole value (e.g. NaN), for containers nested
// deeper than 32 levels and for texts longer than 64 Ki characters (the reader recurses
// once per level, so outside input must not choose its depth).
json::object parseJsonObject(const QString &text);
json::array parseJsonArray(const QString &text);
json::value parseJsonValue(const QString &text);
// \n \r \t \b \f \" \\ decoded left to right in one pass; other escapes stay as written.
QString unescapeString(const QString &text);

// The structured refusal held in a failure text: from its first "{" to its last "}";
// nullopt when there is none, it is empty, or reading fails.
std::optional<CSLoginErrorResponse> parseErrorResponse(const QString &failureText);

// --- messages -------------------------------------------------------------------------
// A known error type's own message (in the window's language); for any other type
// user_message when not blank, else the general message.
QString resolveDisplayMessage(const CSLoginErrorResponse &response);
// The keyword message for a failure text without a readable body.
QString keywordMessage(const QString &failureText);
// The lock duration text: hours above 60 minutes, minutes from 1 to 60, else seconds.
QString lockDurationText(qint64 minutes, qint64 seconds);

// --- dispatch -------------------------------------------------------------------------
// Shows the feedback for one structured refusal and calls the callbacks.
void handleCSLoginError(CSLoginErrorPresenter &presenter, const CSLoginErrorResponse &response,
                        const CSLoginErrorCallbacks &callbacks);

// The whole road from a failure text to feedback: the structured path when the text holds
// a readable body, otherwise the keyword message in a 4 s error toast. Answers the keyword
// message it showed (the screen's last error text), or an empty text when the structured
// path handled it.
QString presentLoginFailure(CSLoginErrorPresenter &presenter, const QString &failureText,
                            const CSLoginErrorCallbacks &callbacks);

}  // namespace LoginErrorHandling
