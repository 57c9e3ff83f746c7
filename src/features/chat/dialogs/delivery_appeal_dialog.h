#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <exception>
#include <functional>

#include <qcoro/qcorotask.h>

#include "core/models/message.h"

class MessageProvider;

// Asking TikTok for a manual review of one refused outgoing message. The dialog says which
// of the two refusals applies (the sending account is restricted, or the content was
// stopped by review), shows the blocked text and runs the submit operation its caller hands
// in; it never talks to the backend itself.
namespace delivery_appeal {

enum class AppealCase { accountRestriction, contentReview };

// Account restriction for code 7290, kind "account_limited", or a failure text naming the
// restriction (any letter case, either apostrophe); content review otherwise.
AppealCase appealCase(const MessageFields &message);

// The error box's text for a failed submit: a chat-send refusal's own message, any other
// failure's text without its first "Exception: ", trimmed; the fallback when that is empty.
QString submitErrorText(const std::exception &failure);

}  // namespace delivery_appeal

// The dialog's texts (in the UI language, said again when the window's language changes)
// and state, shown by the window's dialog layer. Created by showDeliveryAppealDialog.
class DeliveryAppealDialog : public QObject {
  Q_OBJECT
  // Anonymous: its QML file of the same name is the type screens know by that name.
  QML_ANONYMOUS
  Q_PROPERTY(bool accountRestriction READ accountRestriction CONSTANT)
  Q_PROPERTY(QString title READ title NOTIFY stateChanged)
  Q_PROPERTY(QString explanation READ explanation NOTIFY stateChanged)
  Q_PROPERTY(QString note READ note NOTIFY stateChanged)
  Q_PROPERTY(QString blockedLabel READ blockedLabel NOTIFY stateChanged)
  Q_PROPERTY(QString blockedText READ blockedText CONSTANT)
  Q_PROPERTY(QString cancelLabel READ cancelLabel NOTIFY stateChanged)
  Q_PROPERTY(QString submitLabel READ submitLabel NOTIFY stateChanged)
  Q_PROPERTY(bool submitting READ submitting NOTIFY stateChanged)
  Q_PROPERTY(QString error READ error NOTIFY stateChanged)

 public:
  using Submit = std::function<QCoro::Task<void>()>;

  DeliveryAppealDialog(const Message &message, Submit onSubmit, QObject *parent = nullptr);

  bool accountRestriction() const { return _case == delivery_appeal::AppealCase::accountRestriction; }
  QString title() const;
  QString explanation() const;
  QString note() const;
  QString blockedLabel() const;
  QString blockedText() const { return _blockedText; }
  QString cancelLabel() const;
  QString submitLabel() const;
  bool submitting() const { return _submitting; }
  QString error() const { return _error; }

  // The submit button: ignored while a submit runs. Success emits `submitted`; a failure
  // shows its text in the error box and lets the operator try again.
  Q_INVOKABLE void submit();

 signals:
  void stateChanged();
  void submitted();

 private:
  QCoro::Task<void> runSubmit();

  delivery_appeal::AppealCase _case;
  QString _blockedText;
  Submit _onSubmit;
  bool _submitting = false;
  QString _error;
};

// Shows the appeal dialog for `message` over the window of `context` (any object of the
// calling screen) and answers true once `onSubmit` has succeeded, false when the operator
// cancelled. A click beside the dialog does not close it.
QCoro::Task<bool> showDeliveryAppealDialog(const QObject *context, Message message,
                                           DeliveryAppealDialog::Submit onSubmit);

// The appeal of a failed own message held by the chat (`conversationId` of `accountId`):
// the dialog, whose submit files the appeal through `messages`; true once it was filed.
// A message the chat no longer holds (or one that may not be appealed) opens nothing and
// answers false.
QCoro::Task<bool> appealFailedMessage(const QObject *context, MessageProvider &messages, QString accountId,
                                      QString conversationId, QString messageId);
