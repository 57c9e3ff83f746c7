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
//
// What the badge shows of the status is worked out here, in properties: a list row rebound
// to another conversation then reads C++ values, where a call from its bindings and the
// strings and objects they kept would be script objects made again on every reuse.
class ContactCardStatusBadgeState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged FINAL)
  Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY inputsChanged FINAL)
  // The peer's TikTok uid when the row knows it ("" lets the card reply name it).
  Q_PROPERTY(QString participantUserId READ participantUserId WRITE setParticipantUserId NOTIFY inputsChanged FINAL)
  // The window's language (Qt.uiLanguage): the tooltip follows a switch.
  Q_PROPERTY(QString uiLanguage READ uiLanguage WRITE setUiLanguage NOTIFY uiLanguageChanged FINAL)
  Q_PROPERTY(ContactCardStatusWatch *status READ status NOTIFY statusChanged FINAL)
  // What is shown of the status, each notifying only when it differs from what was shown
  // (rows of one kind rebound to each other rewrite nothing). Whether the window holds a
  // status for the conversation (the badge shows only then):
  Q_PROPERTY(bool shown READ shown NOTIFY shownChanged FINAL)
  // The status's kind and sales stage; Loading and "" while none is shown.
  Q_PROPERTY(ContactCardStatusWatch::Kind kind READ kind NOTIFY kindChanged FINAL)
  Q_PROPERTY(QString stage READ stage NOTIFY stageChanged FINAL)
  // The icon's name and the tooltip of the shown status; "" while none is shown.
  Q_PROPERTY(QString iconName READ iconName NOTIFY iconNameChanged FINAL)
  Q_PROPERTY(QString tooltip READ tooltip NOTIFY tooltipChanged FINAL)
 public:
  explicit ContactCardStatusBadgeState(QObject *parent = nullptr) : QObject(parent) {}

  QString accountId() const { return _accountId; }
  void setAccountId(const QString &v);
  QString conversationId() const { return _conversationId; }
  void setConversationId(const QString &v);
  QString participantUserId() const { return _participantUserId; }
  void setParticipantUserId(const QString &v);
  QString uiLanguage() const { return _uiLanguage; }
  void setUiLanguage(const QString &v);
  ContactCardStatusWatch *status() const { return _watch; }

  bool shown() const { return _shown; }
  ContactCardStatusWatch::Kind kind() const { return _kind; }
  const QString &stage() const { return _stage; }
  const QString &iconName() const { return _iconName; }
  QString tooltip() const;

  // A service for a state that lives outside a window's engine (tests).
  void setService(ConversationContactCardStatusService *service);

 signals:
  void inputsChanged();
  void uiLanguageChanged();
  // The watched status changed, or another conversation's is watched.
  void statusChanged();
  void shownChanged();
  void kindChanged();
  void stageChanged();
  void iconNameChanged();
  void tooltipChanged();

 private:
  void refresh();
  void statusChange();
  ConversationContactCardStatusService *service();

  QString _accountId, _conversationId, _participantUserId, _uiLanguage;
  QPointer<ConversationContactCardStatusService> _service;
  QPointer<ContactCardStatusWatch> _watch;
  bool _shown = false;
  ContactCardStatusWatch::Kind _kind = ContactCardStatusWatch::Loading;
  QString _stage, _iconName;
  bool _refreshQueued = false;
};
