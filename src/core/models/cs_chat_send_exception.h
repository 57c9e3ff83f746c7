#pragma once

#include <QString>
#include <optional>

#include "core/utils/app_exception.h"

// The structured failure of the chat write requests: what the backend said about the
// refusal, and whether the attempt may already have reached the peer. Its text form is
// its message (never empty).
class CSChatSendException : public AppException {
 public:
  struct Fields {
    QString message;
    std::optional<qint64> code;
    std::optional<QString> name;
    QString kind;
    std::optional<QString> action;
    QString deliveryState;
    bool resultUnknown = false;
    // No answer came: a time-out, or the connection lost after the request was written.
    bool unanswered = false;
    QString decisionRuleId;
    QString decisionDetail;
  };

  explicit CSChatSendException(Fields fields);

  const std::optional<qint64> &code() const { return _f.code; }
  const std::optional<QString> &name() const { return _f.name; }
  const QString &kind() const { return _f.kind; }
  const std::optional<QString> &action() const { return _f.action; }
  const QString &deliveryState() const { return _f.deliveryState; }
  bool resultUnknown() const { return _f.resultUnknown; }
  bool unanswered() const { return _f.unanswered; }
  const QString &decisionRuleId() const { return _f.decisionRuleId; }
  const QString &decisionDetail() const { return _f.decisionDetail; }
  const Fields &fields() const { return _f; }

  // The send must not be repeated: the outcome is open (no answer came in time, or the
  // backend says the delivery is unknown or still pending).
  bool isUnconfirmed() const;

 private:
  Fields _f;
};
