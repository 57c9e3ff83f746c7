#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include "core/providers/contact_card_panel_provider.h"

class MessageProvider;

// The contact-card panel's view-model: binds the window's card editor to the conversation
// open in the chat workspace, and says in words what the editor holds as state (status
// line, save state, section titles, field labels and hints, the summary of the peer).
//
// It watches the conversation store only through the open conversation's id and a signature
// of its peer profile, so the store's frequent notices do not rebuild the panel.
class ContactCardPanelState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged FINAL)
  // The home screen's selected account (for a conversation that names none).
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged FINAL)
  Q_PROPERTY(ContactCardPanelProvider *card READ card NOTIFY summaryChanged FINAL)
  Q_PROPERTY(bool hasConversation READ hasConversation NOTIFY summaryChanged FINAL)
  Q_PROPERTY(QString peerName READ peerName NOTIFY summaryChanged FINAL)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY summaryChanged FINAL)
  Q_PROPERTY(QString peerUid READ peerUid NOTIFY summaryChanged FINAL)
  Q_PROPERTY(QString uniqueId READ uniqueId NOTIFY summaryChanged FINAL)
  Q_PROPERTY(QString conversationName READ conversationName NOTIFY summaryChanged FINAL)
  Q_PROPERTY(QString rawRelationLabel READ rawRelationLabel NOTIFY summaryChanged FINAL)
  // Moves with every change of the summary: the summary's text bindings pass it to the text
  // functions below, which do not read it, so that they are asked again (a read whose value
  // a binding does not use registers no dependency once the binding is compiled).
  Q_PROPERTY(int summaryRevision READ summaryRevision NOTIFY summaryChanged FINAL)
 public:
  explicit ContactCardPanelState(QObject *parent = nullptr);
  ~ContactCardPanelState() override;

  MessageProvider *messageProvider() const;
  void setMessageProvider(MessageProvider *p);
  QString accountId() const { return _accountId; }
  void setAccountId(const QString &v);
  ContactCardPanelProvider *card();
  // For a state made outside a window's engine (tests).
  void setCard(ContactCardPanelProvider *card);

  bool hasConversation() const { return !_conversationId.isEmpty(); }
  QString peerName() const { return _peerName; }
  QString avatarUrl() const { return _avatarUrl; }
  QString peerUid() const { return _peerUid; }
  QString uniqueId() const { return _uniqueId; }
  QString conversationName() const { return _conversationName; }
  QString rawRelationLabel() const { return _relationLabel; }

  // Texts; `language` (Qt.uiLanguage) is passed so bindings follow a language switch.
  Q_INVOKABLE QString statusLabel(int saveState, bool dirty, bool exists, const QString &language) const;
  Q_INVOKABLE QString statusIcon(int saveState, bool dirty, bool exists) const;
  Q_INVOKABLE QString statusMessageText(int message, const QString &language) const;
  Q_INVOKABLE QString handleText(const QString &language, int summaryRevision = 0) const;
  Q_INVOKABLE QString uidText(const QString &language, int summaryRevision = 0) const;
  Q_INVOKABLE QString relationText(const QString &language, int summaryRevision = 0) const;
  int summaryRevision() const { return _summaryRevision; }
  Q_INVOKABLE QString formatDateTime(const QDateTime &moment) const;
  Q_INVOKABLE QString sectionTitle(const QString &sectionKey, const QString &language) const;
  // The section's rows for the width offered: a list of {full, left, right}, each field a map
  // {key, kind, system, label, hint, help, maxLength, lines, options, digitsOnly, numeric}.
  // Empty when the section has no field.
  Q_INVOKABLE QVariantList sectionRows(const QString &sectionKey, double width, int formRevision,
                                       const QString &language) const;

 signals:
  void inputsChanged();
  void summaryChanged();

 private:
  void refresh();
  QVariantMap fieldMap(const ConversationContactCardFieldDefinition &d) const;

  QPointer<MessageProvider> _messages;
  QPointer<ContactCardPanelProvider> _card;
  QString _accountId;
  QString _conversationId, _conversationAccountId, _conversationUserId;
  QString _peerName, _avatarUrl, _peerUid, _uniqueId, _conversationName, _relationLabel;
  quint64 _profileSignature = 0;
  int _summaryRevision = 0;
  bool _summarised = false;
};
