#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/conversation_request_state.h"
#include "core/models/message.h"
#include "features/chat/message_rows/message_row_rules.h"
#include "features/chat/message_rows/message_translation.h"

class QAbstractAnimation;
class QQuickItem;
class AuthProvider;
class MessageListModel;
class MessageListPacing;
class MessageProvider;
class MessageRowState;
class Timer;

// What the open conversation's rows share: the chat core, the account and conversation,
// the operator's permissions, the DM line's verdict and whether the peer
// refuses messages; and the actions a row hands on. One per message list. Reacting,
// recalling, deleting, resending and verifying run against the chat core with their
// confirmations and toasts; a reply (of a synced message), an appeal and a picture to
// open are announced for the workspace, which owns the composer and the dialogs.
class MessageRowActions : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_MOC_INCLUDE("core/providers/messages/message_list_model.h")
  Q_MOC_INCLUDE("features/chat/message_list/message_list_pacing.h")
  Q_PROPERTY(MessageProvider *provider READ provider WRITE setProvider NOTIFY contextChanged FINAL)
  // The rows' list, for "does this row continue the sender of the row above".
  Q_PROPERTY(MessageListModel *model READ model WRITE setModel NOTIFY modelChanged FINAL)
  // The rows the list shows when they are not the model's own (the message list is handed an
  // older page a few rows per frame): a row's index is one of these rows. Null: the model's.
  Q_PROPERTY(MessageListPacing *rows READ rows WRITE setRows NOTIFY modelChanged FINAL)
  Q_PROPERTY(int layoutRevision READ layoutRevision NOTIFY layoutRevisionChanged FINAL)
  // The managed account's avatar (own rows) and the peer's preferred avatar (peer rows).
  Q_PROPERTY(QString ownAvatar READ ownAvatar WRITE setOwnAvatar NOTIFY contextChanged FINAL)
  Q_PROPERTY(QString peerAvatar READ peerAvatar WRITE setPeerAvatar NOTIFY contextChanged FINAL)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY contextChanged FINAL)
  Q_PROPERTY(QString conversationId READ conversationId WRITE setConversationId NOTIFY contextChanged FINAL)
  Q_PROPERTY(bool canDeleteMessages READ canDeleteMessages WRITE setCanDeleteMessages NOTIFY contextChanged FINAL)
  Q_PROPERTY(bool peerBlocked READ peerBlocked WRITE setPeerBlocked NOTIFY contextChanged FINAL)
  // The send permission is read from here when the operator resends.
  Q_PROPERTY(AuthProvider *authProvider READ authProvider WRITE setAuthProvider NOTIFY contextChanged FINAL)
  // The DM line guard ("canSend", "detail", "tone"); a resend waits for a line that sends.
  Q_PROPERTY(QVariantMap guard READ guard WRITE setGuard NOTIFY contextChanged FINAL)

 public:
  explicit MessageRowActions(QObject *parent = nullptr);

  MessageProvider *provider() const;
  void setProvider(MessageProvider *p);
  const QString &accountId() const { return _accountId; }
  void setAccountId(const QString &id);
  const QString &conversationId() const { return _conversationId; }
  void setConversationId(const QString &id);
  bool canDeleteMessages() const { return _canDelete; }
  void setCanDeleteMessages(bool can);
  bool peerBlocked() const { return _peerBlocked; }
  void setPeerBlocked(bool blocked);
  MessageListModel *model() const;
  void setModel(MessageListModel *model);
  MessageListPacing *rows() const;
  void setRows(MessageListPacing *rows);
  // The rows that read their message from the list (MessageRowState::modelRow). They are told
  // of the list's changes through one connection per list rather than one per row, and of
  // the rows changed while the message model applies a list once, after its last signal (a
  // peer's new name on each of its rows is a run of signals per row it has among the
  // operator's): each row in the range of a change reads its row again then.
  void watchRow(MessageRowState *row);
  void unwatchRow(MessageRowState *row);
  int layoutRevision() const { return _layoutRevision; }
  AuthProvider *authProvider() const;
  void setAuthProvider(AuthProvider *auth);
  const QVariantMap &guard() const { return _guard; }
  void setGuard(const QVariantMap &guard);
  const QString &ownAvatar() const { return _ownAvatar; }
  void setOwnAvatar(const QString &url);
  const QString &peerAvatar() const { return _peerAvatar; }
  void setPeerAvatar(const QString &url);

  // The row above `row` has the same sender and side: the row shows a gap, not the avatar.
  // `revision` is not read: QML passes layoutRevision so that its binding depends on it.
  Q_INVOKABLE bool continuesSender(int row, int revision = 0) const;
  // The avatar a row shows: the preferred one for its side, else the message's own, each
  // only when usable (a valid, unexpired address); "" for the silhouette.
  QString avatarFor(const Message &message) const;

  // The row's actions (each as the chat pane allows it; see MessageRowState).
  void toggleReaction(const Message &message);
  void recall(const Message &message);
  void remove(const Message &message);
  // A failed send the backend never stored leaves the conversation locally, after a
  // confirmation (its text goes with it).
  void discard(const Message &message);
  void resend(const Message &message);
  void verify(const Message &message);
  // A row still carrying its client id (not synced) cannot be answered: a warning instead.
  void reply(const Message &message);
  void appeal(const Message &message) { emit appealRequested(message->id); }
  void openImage(const QString &url) { emit openImageRequested(url); }

 signals:
  void contextChanged();
  void modelChanged();
  void layoutRevisionChanged();
  void replyRequested(const QString &messageId);
  void appealRequested(const QString &messageId);
  void openImageRequested(const QString &url);
  // An action reached the chat core ("react", "recall", "delete", "resend", "verify").
  void actionStarted(const QString &action, const QString &messageId);
  // A message was recalled or deleted (a reply to it is no longer possible).
  void messageWithdrawn(const QString &messageId);
  // A short bar at the bottom of the window: permission and DM line refusals, a delivery
  // check's outcome.
  void tipRequested(const QString &text, bool isError);

 private:
  QCoro::Task<void> runReaction(Message message);
  QCoro::Task<void> runRecall(Message message, bool deleting);
  QCoro::Task<void> runDiscard(Message message);
  QCoro::Task<void> runResend(Message message);
  QCoro::Task<void> runVerify(Message message);

  QPointer<MessageProvider> _provider;
  QPointer<AuthProvider> _auth;
  QVariantMap _guard;
  QString _accountId;
  QString _conversationId;
  bool _canDelete = false;
  bool _peerBlocked = false;
  QPointer<MessageListModel> _model;
  QPointer<MessageListPacing> _rows;
  int _layoutRevision = 0;
  // The watched rows, and the rows' model they are watched on (the list's rows, else the model).
  void watchRows();
  void rowsChanged(int first, int last);
  void readWatchedRows(bool onlyMarked);
  QList<MessageRowState *> _watching;
  QList<QMetaObject::Connection> _rowConnections;
  bool _rowsChangedInApply = false;
  QString _ownAvatar;
  QString _peerAvatar;
};

// The state of one message row: the message (from the list model's "record" role) and
// everything the row draws of it, decided here so the delegate only binds: content kind,
// bubble flags, reply quote, supervisor marker, heart badge, time texts, the delivery
// line's inputs and handlers, the notice card (label, body, icon, tone) with its
// message-request actions, the menus, the copy actions and the double-tap heart (shown
// 650 ms after the last double tap, on the window clock). A reused delegate gets another
// message and starts afresh; nothing of the previous message's request actions carries
// over.
// Of a row's values, those that stay the same for most messages of one row kind (the bubble's
// flags, badges, the delivery line, the notice card) notify with shapeChanged, and only when
// one of them changed: a reused row given the next message of its kind rebinds its text and
// time, not the whole bubble.
class MessageRowState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariant message READ messageValue WRITE setMessageValue NOTIFY messageChanged FINAL)
  Q_PROPERTY(MessageRowActions *actions READ actions WRITE setActions NOTIFY messageChanged FINAL)
  // The row of the actions' list model whose message this row shows, read from the model
  // (a reused list row hands on its index, no copy of the message goes through script);
  // -1 when the message is handed in as `message`.
  Q_PROPERTY(int modelRow READ modelRow WRITE setModelRow NOTIFY modelRowChanged FINAL)
  // ---- the bubble ----
  Q_PROPERTY(QString messageId READ messageId NOTIFY messageChanged FINAL)
  // The message's lasting identity: the client id it was sent under, else its id. An own
  // message keeps it when the server's id replaces the client's on confirmation.
  Q_PROPERTY(QString messageKey READ messageKey NOTIFY messageChanged FINAL)
  Q_PROPERTY(QString kind READ kind NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool isNotice READ isNotice NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool isMe READ isMe NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString senderId READ senderId NOTIFY messageChanged FINAL)
  Q_PROPERTY(QString content READ content NOTIFY messageChanged FINAL)
  // What a text bubble lays out: the text up to its shown length, and whether more follows
  // ("show more" adds to it; see message_row::boundedText).
  Q_PROPERTY(QString shownContent READ shownContent NOTIFY messageChanged FINAL)
  Q_PROPERTY(bool contentCut READ contentCut NOTIFY messageChanged FINAL)
  // Whether the shown text breaks its own lines (a line feed, carriage return, line or
  // paragraph separator, vertical tab, form feed or next line): such a text is measured line
  // by line, one of a single paragraph by its own unwrapped width.
  Q_PROPERTY(bool contentBreaksLines READ contentBreaksLines NOTIFY messageChanged FINAL)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool bare READ bare NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool sticker READ sticker NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool hasReply READ hasReply NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString replyText READ replyText NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool hasMarker READ hasMarker NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString markerText READ markerText NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString auditTitle READ auditTitle NOTIFY shapeChanged FINAL)
  Q_PROPERTY(int heartCount READ heartCount NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString heartCountText READ heartCountText NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool reactedByMe READ reactedByMe NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString heartTooltip READ heartTooltip NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString timeText READ timeText NOTIFY messageChanged FINAL)
  Q_PROPERTY(QString detailedTime READ detailedTime NOTIFY messageChanged FINAL)
  // ---- the delivery line ----
  Q_PROPERTY(QString status READ status NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString failureReason READ failureReason NOTIFY shapeChanged FINAL)
  Q_PROPERTY(int sendErrorCode READ sendErrorCode NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString appealStatus READ appealStatus NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool canAppeal READ canAppeal NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool hasVerify READ hasVerify NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool hasResend READ hasResend NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool hasDiscard READ hasDiscard NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool hasAppeal READ hasAppeal NOTIFY shapeChanged FINAL)
  // ---- the notice card ----
  Q_PROPERTY(QString systemLabel READ systemLabel NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString systemBody READ systemBody NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString systemIcon READ systemIcon NOTIFY shapeChanged FINAL)
  Q_PROPERTY(QString systemTone READ systemTone NOTIFY shapeChanged FINAL)
  Q_PROPERTY(bool showRequestActions READ showRequestActions NOTIFY requestChanged FINAL)
  Q_PROPERTY(bool canApproveRequest READ canApproveRequest NOTIFY requestChanged FINAL)
  Q_PROPERTY(bool canDeleteRequest READ canDeleteRequest NOTIFY requestChanged FINAL)
  Q_PROPERTY(QString requestNote READ requestNote NOTIFY requestChanged FINAL)
  Q_PROPERTY(bool approving READ approving NOTIFY requestChanged FINAL)
  Q_PROPERTY(bool deletingRequest READ deletingRequest NOTIFY requestChanged FINAL)
  // ---- gestures ----
  Q_PROPERTY(bool showDoubleTapHeart READ showDoubleTapHeart NOTIFY heartChanged FINAL)
  // ---- the text's translation ----
  Q_PROPERTY(MessageTranslationState *translation READ translation CONSTANT FINAL)

 public:
  static constexpr int kDoubleTapHeartMs = 650;

  explicit MessageRowState(QObject *parent = nullptr);
  ~MessageRowState() override;

  QVariant messageValue() const { return QVariant::fromValue(_message); }
  void setMessageValue(const QVariant &value);
  void setMessage(const Message &message);
  const Message &message() const { return _message; }
  MessageRowActions *actions() const { return _actions; }
  void setActions(MessageRowActions *actions);
  int modelRow() const { return _modelRow; }
  void setModelRow(int row);

  QString messageId() const { return _message->id; }
  QString messageKey() const { return _message->clientMessageId.isEmpty() ? _message->id : _message->clientMessageId; }
  QString kind() const { return message_row::contentKindName(_kind); }
  bool isNotice() const { return _kind == message_row::ContentKind::notice; }
  bool isMe() const { return _message->isMe; }
  QString senderId() const { return _message->senderId; }
  QString content() const { return _message->content; }
  QString shownContent() const { return message_row::boundedText(_message->content, _shownTextUnits); }
  bool contentCut() const { return _message->content.size() > _shownTextUnits; }
  bool contentBreaksLines() const;
  // Shows kMoreTextUnits more of a cut text.
  Q_INVOKABLE void showMoreContent();
  // Plays a new row's entry on `row`: its opacity from 0 to 1 and its scale from 0.8 to 1
  // over 300 ms. The animation is made for the entry and gone after it, so a row the list
  // keeps holds no animation objects (each would be one more object every collection of the
  // script engine marks).
  Q_INVOKABLE void playEntry(QQuickItem *row);
  // The list keeps the row in its reuse pool (true) or hands it a row again (false). A pooled
  // row reads nothing: its index is no row of the list's any more, and the changes of the
  // rows and of the conversation it hears meanwhile are not its own. Handed a row again, it
  // reads its row (the list has given it the row's index by then) and takes the conversation
  // as it stands.
  Q_INVOKABLE void setPooled(bool pooled);
  QString avatarUrl() const { return _actions ? _actions->avatarFor(_message) : QString(); }
  bool bare() const { return _bare; }
  bool sticker() const { return _sticker; }
  QString imageUrl() const;
  bool hasReply() const { return bool(_message.tail().replyTo); }
  QString replyText() const;
  bool hasMarker() const { return bool(_message.tail().operatorMarker); }
  QString markerText() const;
  QString auditTitle() const { return message_row::sendAuditTitle(_message); }
  int heartCount() const { return _hearts; }
  QString heartCountText() const { return message_row::heartCountText(_hearts); }
  bool reactedByMe() const { return _reacted; }
  QString heartTooltip() const { return message_row::heartTooltip(_reacted); }
  QString timeText() const { return message_row::shortTime(_message->timestampMs); }
  QString detailedTime() const { return message_row::detailedTime(_message->timestampMs); }
  QString status() const { return messageStatusName(_message->status); }
  QString failureReason() const { return _message.tail().failureReason.value_or(QString()); }
  int sendErrorCode() const { return int(_message.tail().sendErrorCode); }
  QString appealStatus() const { return _message.tail().appealStatus; }
  bool canAppeal() const { return _message.canAppeal(); }
  bool hasVerify() const;
  bool hasResend() const;
  bool hasDiscard() const;
  bool hasAppeal() const { return canAppeal(); }
  QString systemLabel() const { return _system.label; }
  QString systemBody() const { return _system.body; }
  QString systemIcon() const { return _visual.icon; }
  QString systemTone() const { return _visual.tone; }
  bool showRequestActions() const { return _showRequest; }
  bool canApproveRequest() const { return _showRequest && _request->canApprove(); }
  bool canDeleteRequest() const { return _showRequest && _request->canDelete(); }
  QString requestNote() const;
  bool approving() const { return _approving; }
  bool deletingRequest() const { return _deleting; }
  bool showDoubleTapHeart() const { return _heartShown; }
  MessageTranslationState *translation() const { return _translation; }

  // The menus as lists of {action, icon, label, destructive, accent, enabled, divider}.
  Q_INVOKABLE QVariantList contextMenuEntries() const;
  Q_INVOKABLE QVariantList sheetEntries() const;
  // Carries out a menu or sheet choice ("react", "reply", "copyText", ...).
  Q_INVOKABLE void perform(const QString &action);
  Q_INVOKABLE void toggleReaction();
  // Resends a failed message; one that cannot be resent says why in a toast.
  Q_INVOKABLE void resend();
  Q_INVOKABLE void discard();
  Q_INVOKABLE void verify();
  Q_INVOKABLE void appeal();
  // A double tap: likes a synced message that is not liked yet, and shows the heart.
  Q_INVOKABLE void doubleTapLike();
  Q_INVOKABLE void approveRequest();
  Q_INVOKABLE void deleteRequest();

 signals:
  void messageChanged();
  void modelRowChanged();
  void shapeChanged();
  void requestChanged();
  void heartChanged();

 private:
  qint64 nowMs() const;
  // The language changed: the texts of the row are said again.
  void retranslate();
  friend class MessageRowActions;
  // Follows the actions' model while the row reads its message from it.
  void watchModel();
  void readModelRow();
  void recompute();
  void refreshRequest();
  // The values that notify with shapeChanged, as last announced.
  struct Shape {
    QString kind, avatarUrl, imageUrl, replyText, markerText, auditTitle, heartCountText, heartTooltip, status,
        failureReason, appealStatus, systemLabel, systemBody, systemIcon, systemTone;
    int heartCount = 0, sendErrorCode = 0;
    bool isNotice = false, isMe = false, bare = false, sticker = false, hasReply = false, hasMarker = false,
         reactedByMe = false, canAppeal = false, hasVerify = false, hasResend = false,
         hasDiscard = false;
    bool operator==(const Shape &) const = default;
  };
  Shape shape() const;
  void playDoubleTapHeart();
  void copyText();
  void copyImageLink();
  QCoro::Task<void> runApprove(QString conversationId);
  QCoro::Task<void> runDeleteRequest(QString conversationId, QString name);

  Message _message;
  QPointer<MessageRowActions> _actions;
  int _modelRow = -1;
  QPointer<MessageListModel> _watchedModel;
  QPointer<MessageListPacing> _watchedRows;  // the list's rows, when the actions have them
  // The message of row `_modelRow` of the rows watched, or null.
  const Message *watchedRow() const;
  bool _watching = false;     // registered with _actions (MessageRowActions::watchRow)
  bool _readPending = false;  // a change of the model's apply under way reached the row
  message_row::ContentKind _kind = message_row::ContentKind::fallback;
  qsizetype _shownTextUnits = message_row::kShownTextUnits;
  bool _bare = false;
  bool _sticker = false;
  int _hearts = 0;
  bool _reacted = false;
  message_row::SystemContent _system;
  message_row::SystemVisual _visual;
  std::optional<ConversationRequestActionState> _request;
  bool _showRequest = false;
  bool _approving = false;
  bool _deleting = false;
  quint64 _generation = 0;  // bumped when the row is given another message or conversation
  bool _pooled = false;
  // The entry playing (ended at once when the row goes to the pool: a row made and pooled
  // before it is drawn, as the rows a list makes ahead are, would play it unseen).
  QPointer<QAbstractAnimation> _entry;
  // Heard while pooled: the conversation changed (recomputed when the row is handed on).
  bool _contextChangedWhilePooled = false;
  bool _heartShown = false;
  std::unique_ptr<Timer> _heartTimer;
  QMetaObject::Connection _providerConnection;
  MessageTranslationState *_translation = nullptr;  // child
  QMetaObject::Connection _languageConnection;
  Shape _shape;
};


