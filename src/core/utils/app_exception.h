#pragma once

#include <QString>
#include <exception>

// The workstation's failure type: its message is the ready-to-show text (usually Chinese,
// e.g. "发送消息失败: 网络超时"). Its text form is "Exception: " + message; an operation
// that re-raises a caught failure writes "<action>: <text form>", and screens strip the
// first "Exception: " before showing a text (see displayText).
class AppException : public std::exception {
 public:
  explicit AppException(QString message) : _message(std::move(message)), _utf8(_message.toUtf8()) {}
  ~AppException() override = default;

  const QString &message() const { return _message; }
  QString toString() const { return QStringLiteral("Exception: ") + _message; }
  const char *what() const noexcept override { return _utf8.constData(); }

 private:
  QString _message;
  QByteArray _utf8;
};

// The text form of any caught failure, as the workstation writes it into messages.
QString exceptionText(const std::exception &e);

// Removes the first "Exception: " from a text before it is shown to the operator.
QString displayText(const QString &text);
// A caught failure as the operator reads it: its text without the first "Exception: ".
inline QString displayText(const std::exception &e) { return displayText(exceptionText(e)); }
