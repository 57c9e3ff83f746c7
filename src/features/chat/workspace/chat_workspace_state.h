#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/models/conversation.h"
#include "core/models/message.h"
#include "features/chat/workspace/chat_pane_state.h"
#include "features/chat/workspace/chat_workspace_rules.h"

class AccountProvider;
class AuthProvider;
class MessageListScrollState;
class MessageProvider;
class Timer;
class ZazIzoVIProvider;

// The state of one chat workspace (the conversation list beside the open conversation of
// one TikTok account) for as long as it is on screen. The QML shell gives it the window's
// holders, the account id and whether the workspace is in the foreground and uncovered; it
// answers with everything the chat pane shows, already decided, its texts in the UI language
// (said again when the window's language changes):
//
// - binding: a new account id loads that account's conversations once, one frame later
//   (rebinding the same id costs nothing); the DM line snapshot is refreshed with it;
// - the pane: the selected conversation when it belongs to this account (never a
//   notification conversation) and the empty-state texts; its header, the DM connection
//   guard and the composer's permission are the pane state's (pane, a ChatPaneState). The
//   pane's values are recomputed on every notice of the holders but announced (paneChanged,
//   and the pane state's changed) only when one of them changed;
// - the message list's scroll position (messageList, a MessageListScrollState): told which
//   conversation shows and when its messages changed, in that order;
// - for the composer: its send guard (admitSend), what follows a sent text (textSent) and
//   its typing reports;
// - the chat viewport report (source "chat_workspace"), at most one per event-loop turn:
//   visible only with an account, a shown conversation and nothing covering the workspace;
//   withdrawn when the state goes.
//
// Every timer reads the window clock of the message holder.
class ChatWorkspaceState : public QObject, public QQmlParserStatus {
  Q_OBJECT
  Q_INTERFACES(QQmlParserStatus)
  QML_ELEMENT
  Q_MOC_INCLUDE("core/providers/message_provider.h")
  Q_MOC_INCLUDE("core/providers/tiktok_dm_provider.h")
  Q_MOC_INCLUDE("core/providers/auth_provider.h")
  Q_MOC_INCLUDE("core/providers/account_provider.h")
  Q_MOC_INCLUDE("features/chat/message_list/message_list_scroll_state.h")
  // ---- inputs ----
  Q_PROPERTY(MessageProvider *messageProvider READ messageProvider WRITE setMessageProvider NOTIFY inputsChanged FINAL)
  Q_PROPERTY(ZazIzoVIProvider *dmLineProvider READ dmLineProvider WRITE setDmLineProvider NOTIFY inputsChanged FINAL)
  Q_PROPERTY(AuthProvider *authProvider READ authProvider WRITE setAuthProvider NOTIFY inputsChanged FINAL)
  Q_PROPERTY(AccountProvider *accountProvider READ accountProvider WRITE setAccountProvider NOTIFY inputsChanged FINAL)
  Q_PROPERTY(QString accountId READ accountId WRITE setAccountId NOTIFY inputsChanged FINAL)
  // The application is active and the window not minimised.
  Q_PROPERTY(bool foreground READ foreground WRITE setForeground NOTIFY inputsChanged FINAL)
  // A dialog, menu or another page covers the workspace.
  Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY inputsChanged FINAL)
  // ---- shell ----
  Q_PROPERTY(bool canViewMessages READ canViewMessages NOTIFY paneChanged FINAL)
  // The window's translation line could not be reached at its last answer.
  Q_PROPERTY(bool translatorUnreachable READ translatorUnreachable NOTIFY translatorUnreachableChanged FINAL)
  Q_PROPERTY(bool hasAccount READ hasAccount NOTIFY paneChanged FINAL)
  Q_PROPERTY(bool paneCollapsed READ paneCollapsed NOTIFY paneCollapsedChanged FINAL)
  Q_PROPERTY(QString boundAccountId READ boundAccountId NOTIFY bindingChanged FINAL)
  Q_PROPERTY(int accountLoads READ accountLoads NOTIFY bindingChanged FINAL)
  // ---- pane ----
  // The header and the DM connection guard (one per workspace).
  Q_PROPERTY(ChatPaneState *pane READ pane CONSTANT FINAL)
  Q_PROPERTY(QString conversationId READ conversationId NOTIFY paneChanged FINAL)
  Q_PROPERTY(QString paneAccountId READ paneAccountId NOTIFY paneChanged FINAL)
  Q_PROPERTY(bool showLoadingPlaceholder READ showLoadingPlaceholder NOTIFY paneChanged FINAL)
  Q_PROPERTY(QString selectTitle READ selectTitle NOTIFY paneChanged FINAL)
  Q_PROPERTY(QString selectLine READ selectLine NOTIFY paneChanged FINAL)
  Q_PROPERTY(bool isHistoryLoading READ isHistoryLoading NOTIFY paneChanged FINAL)
  Q_PROPERTY(bool isRemoteTyping READ isRemoteTyping NOTIFY paneChanged FINAL)
  Q_PROPERTY(bool hasMessages READ hasMessages NOTIFY paneChanged FINAL)
  // The shown conversation's rows are on their way into the list (the message model takes
  // them in at the end of its batch): the list stays in place, hidden behind its lock, and no
  // empty state shows meanwhile.
  Q_PROPERTY(bool messagesDue READ messagesDue NOTIFY paneChanged FINAL)
  Q_PROPERTY(QString noMessageText READ noMessageText NOTIFY paneChanged FINAL)
  Q_PROPERTY(QString noMessageIcon READ noMessageIcon NOTIFY paneChanged FINAL)
  Q_PROPERTY(QVariantMap historyStatus READ historyStatus NOTIFY paneChanged FINAL)
  // The history row's values one by one (what historyStatus holds), so that its bindings
  // read them without turning a map into a script object at every change of the pane.
  Q_PROPERTY(QString historyKind READ historyKind NOTIFY paneChanged FINAL)
  Q_PROPERTY(QString historyText READ historyText NOTIFY paneChanged FINAL)
  Q_PROPERTY(bool historyTappable READ historyTappable NOTIFY paneChanged FINAL)
  // ---- the message list's scroll position (one per workspace) ----
  Q_PROPERTY(MessageListScrollState *messageList READ messageList CONSTANT FINAL)
  // ---- feedback ----
  Q_PROPERTY(QString tipText READ tipText NOTIFY tipChanged FINAL)
  Q_PROPERTY(bool tipIsError READ tipIsError NOTIFY tipChanged FINAL)
  Q_PROPERTY(QVariantMap feedback READ feedback NOTIFY feedbackChanged FINAL)
  Q_PROPERTY(bool composerAttached READ composerAttached WRITE setComposerAttached NOTIFY feedbackChanged FINAL)
  // ---- the reply the composer prepares ("" when none) ----
  Q_PROPERTY(QString replyTargetId READ replyTargetId NOTIFY replyTargetChanged FINAL)
  Q_PROPERTY(QString replyTargetText READ replyTargetText NOTIFY replyTargetChanged FINAL)
  // ---- the last chat viewport report (diagnostics and tests) ----
  Q_PROPERTY(QVariantMap lastViewportReport READ lastViewportReport NOTIFY viewportReported FINAL)

 public:
  static constexpr int kReactionSyncMs = 20'000;
  static constexpr int kTipMs = 2000;
  static constexpr int kFeedbackMs = 4000;
  static inline const QString kViewportSource = QStringLiteral("chat_workspace");

  explicit ChatWorkspaceState(QObject *parent = nullptr);
  ~ChatWorkspaceState() override;

  void classBegin() override;
  void componentComplete() override;
  bool translatorUnreachable() const;

  MessageProvider *messageProvider() const { return _mp; }
  void setMessageProvider(MessageProvider *p);
  ZazIzoVIProvider *dmLineProvider() const { return _dm; }
  void setDmLineProvider(ZazIzoVIProvider *p);
  AuthProvider *authProvider() const { return _auth; }
  void setAuthProvider(AuthProvider *p);
  AccountProvider *accountProvider() const { return _accounts; }
  void setAccountProvider(AccountProvider *p);
  QString accountId() const { return _accountId; }
  void setAccountId(const QString &id);
  bool foreground() const { return _foreground; }
  void setForeground(bool foreground);
  bool covered() const { return _covered; }
  void setCovered(bool covered);

  bool canViewMessages() const { return _view.canView; }
  bool hasAccount() const { return !_accountId.trimmed().isEmpty(); }
  bool paneCollapsed() const { return _paneCollapsed; }
  QString boundAccountId() const { return _boundAccountId; }
  int accountLoads() const { return _accountLoads; }

  QString conversationId() const { return _view.conversationId; }
  QString paneAccountId() const { return _view.paneAccountId; }
  ChatPaneState *pane() const { return _pane; }
  bool showLoadingPlaceholder() const { return _view.loadingPlaceholder; }
  QString selectTitle() const { return _view.selectTitle; }
  QString selectLine() const { return _view.selectLine; }
  bool isHistoryLoading() const { return _view.historyLoading; }
  bool isRemoteTyping() const { return _view.remoteTyping; }
  bool hasMessages() const { return _view.hasMessages; }
  bool messagesDue() const { return _view.messagesDue; }
  QString noMessageText() const { return _view.noMessageText; }
  QString noMessageIcon() const { return _view.noMessageIcon; }
  QVariantMap historyStatus() const;
  QString historyKind() const { return _view.history.kind; }
  QString historyText() const { return _view.history.text; }
  bool historyTappable() const { return _view.history.tappable; }

  MessageListScrollState *messageList() const { return _scroll; }

  QString tipText() const { return _tipText; }
  bool tipIsError() const { return _tipIsError; }
  QVariantMap feedback() const { return _feedback; }
  bool composerAttached() const { return _composerAttached; }
  void setComposerAttached(bool attached);
  QVariantMap lastViewportReport() const { return _lastReport; }
  QString replyTargetId() const { return _replyTarget ? (*_replyTarget)->id : QString(); }
  QString replyTargetText() const;
  const std::optional<Message> &replyTarget() const { return _replyTarget; }

  // The ids of the account's loaded conversations (what the translation panel's apply
  // action covers).
  // The arguments are what the list follows (the open conversation, its header, whether it
  // has messages): a binding passes them so that it is evaluated again when they change.
  Q_INVOKABLE QStringList loadedConversationIds(const QString &openConversationId, const QString &headerSubtitle,
                                                bool hasMessages) const;
  // Where the picture and audio pickers open: the user's pictures folder, else home.
  Q_INVOKABLE QUrl pickerStartFolder() const;

  // ---- shell and composer ----
  Q_INVOKABLE void togglePane();
  Q_INVOKABLE void openConversation(const QString &conversationId);
  // The composer's send guard: where a text goes now (with the reply it answers), or none
  // after the tip or toast that says why not.
  std::optional<ChatSendTarget> admitSend();
  // A text went out to `target` (the chat core answered with a status): its reply is done
  // and the list goes back to its end.
  void textSent(const ChatSendTarget &target);
  // The composer's field holds text (every edit).
  Q_INVOKABLE void reportTyping(bool hasText);

  // ---- row and composer actions ----
  // Answers the shown conversation's message `messageId` (a synced one): the composer shows
  // it, the list goes to its end and the composer takes the focus.
  Q_INVOKABLE void replyTo(const QString &messageId);
  Q_INVOKABLE void cancelReply();
  // A message recalled or deleted: no longer the one answered.
  Q_INVOKABLE void forgetReplyTarget(const QString &messageId);
  // The appeal dialog for one blocked message, then the "appeal submitted" toast.
  Q_INVOKABLE void appealMessage(const QString &messageId);
  // The composer's appeal: the newest message that may be appealed.
  Q_INVOKABLE void appealLatestFailed();
  // A picked file (local path or file: URL) sent as an image or as a voice message; the
  // outcome shows in the composer.
  Q_INVOKABLE void sendImageFile(const QString &file);
  Q_INVOKABLE void sendAudioFile(const QString &file);
  // A clip recorded in the composer's voice panel, sent as a voice message into the open
  // conversation. Fails with the text to show when it cannot go out (the panel keeps the
  // clip then); a sent clip scrolls the list to the end.
  QCoro::Task<void> sendRecordedVoice(QByteArray bytes, QString fileName, int durationMs);
  // What the share-video dialog answered (a public TikTok video address or an item id).
  Q_INVOKABLE void shareVideo(const QString &value);
  // A row's picture, opened by the desktop (web addresses only).
  Q_INVOKABLE void openImage(const QString &url);
  // The action-result bar at the bottom of the window.
  Q_INVOKABLE void showActionTip(const QString &text, bool isError) { showTip(text, isError); }

 signals:
  void translatorUnreachableChanged();
  void inputsChanged();
  void paneChanged();
  void paneCollapsedChanged();
  void bindingChanged();
  void tipChanged();
  void feedbackChanged();
  void viewportReported();
  void replyTargetChanged();
  // The composer's field should take the focus (after the next frame).
  void composerFocusRequested();

 private:
  struct PaneView {
    bool canView = false;
    bool hasConversation = false;
    QString conversationId, paneAccountId;
    bool loadingPlaceholder = false;
    QString selectTitle, selectLine;
    bool historyLoading = false, remoteTyping = false, hasMessages = false, messagesDue = false;
    QString noMessageText, noMessageIcon;
    chat_ws::HistoryStatus history;
    bool operator==(const PaneView &) const = default;
  };

  void rewire();
  // The pane's header and guard (ChatPaneState), then its own values (refreshView).
  void refresh();
  // The pane's own values only: what follows the message list.
  void refreshView(const std::optional<Conversation> &conversation);
  // The texts again, in the language just switched to.
  void retranslate();
  // The account the pane works for: the conversation's, else the workspace's, else the
  // active one.
  QString paneAccountOf(const std::optional<Conversation> &conversation) const;
  PaneView computeView(const std::optional<Conversation> &conversation) const;
  std::optional<Conversation> shownConversation() const;
  // The window's selected conversation belongs to another account than this workspace's: a
  // jump to it (a toast's click) is under way and this workspace is about to give way.
  bool selectedElsewhere() const;
  QList<Message> shownMessages() const;

  void ensureAccountBound();
  void bindPending();
  QCoro::Task<void> loadConversationsForAccount(QString accountId);

  void scheduleViewportSync();
  void syncViewport();
  void sendViewportReport(const QVariantMap &report);

  void syncPresentation();
  void onMessagesChanged();

  QCoro::Task<void> runAppeal(QString accountId, QString conversationId, QString messageId);
  QCoro::Task<void> runImageSend(QString accountId, QString conversationId, QString path);
  QCoro::Task<void> runAudioSend(QString accountId, QString conversationId, QString path);
  QCoro::Task<void> runShareVideo(QString accountId, QString conversationId, QString value);
  // Composer feedback: ignored while no composer shows the conversation.
  void showComposerFeedback(const QString &title, const QString &detail, bool isError, bool isLoading = false);
  // A picked file's bytes for sending, or nothing after showing why it cannot be sent.
  std::optional<QByteArray> readForSend(const QString &path, qint64 limit, const QString &failed,
                                        const QString &tooLarge, const QString &unreadable);
  void setFeedback(const QString &message, const QString &detail, bool isError, bool isLoading);
  bool stillShows(const QString &conversationId) const;
  void scrollAfterSend();
  void showTip(const QString &text, bool isError);
  void showDMFeedback(const QString &message, const QString &detail, bool isError, bool isLoading);
  void startReactionSync(const Conversation &conversation);
  std::unique_ptr<Timer> makeTimer();

  QPointer<MessageProvider> _mp;
  QPointer<ZazIzoVIProvider> _dm;
  QPointer<AuthProvider> _auth;
  QPointer<AccountProvider> _accounts;
  QList<QMetaObject::Connection> _connections;
  QString _accountId;
  bool _foreground = true;
  bool _covered = false;
  PaneView _view;

  bool _paneCollapsed = false;
  QString _boundAccountId;
  QString _pendingBindAccountId;
  int _accountLoads = 0;
  bool _viewportSyncScheduled = false;
  bool _rowsChangedInApply = false;  // the message list changed rows in the apply under way
  QVariantMap _lastReport;

  // the message list
  MessageListScrollState *_scroll;
  ChatPaneState *_pane;
  QString _presentationConversationId;
  std::unique_ptr<Timer> _settleTimer;
  std::unique_ptr<Timer> _programmaticTimer;
  std::unique_ptr<Timer> _reactionTimer;
  std::unique_ptr<Timer> _tipTimer;
  std::unique_ptr<Timer> _feedbackTimer;

  QString _tipText;
  bool _tipIsError = false;
  QVariantMap _feedback;
  bool _composerAttached = false;
  std::optional<Message> _replyTarget;
};
