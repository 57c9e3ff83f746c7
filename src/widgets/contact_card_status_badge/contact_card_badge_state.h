#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "core/services/conversation_contact_card_status_service.h"

// The badge of one conversation row: watches the conversation's contact-card status in the
// window's status service and asks for it (the service loads only what is missing or stale,
// once per conversation however many rows ask). Setting the ids again, as a reused row does,
// asks again; a fresh status costs a lookup.
class ContactCardStatusBadgeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged FINAL)
  Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY inputsChanged FINAL)
  // The peer's TikTok uid when the row knows it ("" lets the card reply name it).
  Q_PROPERTY(QString participantUserId READ participantUserId WRITE setParticipantUserId NOTIFY inputsChanged FINAL)
  Q_PROPERTY(ContactCardStatusWatch *status READ status NOTIFY statusChanged FINAL)
 public:
  explicit ContactCardStatusBadgeState(QObject *parent = nullptr) : QObject(parent) {}

  QString accountId() const { return _accountId; }
  void setAccountId(const QString &v);
  QString conversationId() const { return _conversationId; }
  void setConversationId(const QString &v);
  QString participantUserId() const { return _participantUserId; }
  void setParticipantUserId(const QString &v);
  ContactCardStatusWatch *status() const { return _watch; }

  // The tooltip and icon of a status (`status.kind`, `status.lifecycleStage`); `language`
  // (Qt.uiLanguage) is passed so that a binding follows a language switch.
  Q_INVOKABLE QString tooltipText(ContactCardStatusWatch::Kind kind, const QString &stage,
                                  const QString &language) const;
  Q_INVOKABLE QString iconName(ContactCardStatusWatch::Kind kind, const QString &stage) const;

  // A service for a state that lives outside a window's engine (tests).
  void setService(ConversationContactCardStatusService *service);

 signals:
  void inputsChanged();
  void statusChanged();

 private:
  void refresh();
  ConversationContactCardStatusService *service();

  QString _accountId, _conversationId, _participantUserId;
  QPointer<ConversationContactCardStatusService> _service;
  QPointer<ContactCardStatusWatch> _watch;
  bool _refreshQueued = false;
};
