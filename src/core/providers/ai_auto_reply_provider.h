#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

#include "core/models/ai_auto_reply.h"
#include "core/providers/keyed_list_model.h"

class ApiService;
class WebSocketService;
class WindowRuntime;
struct WSMessage;

// Runs as a list: one row per run, keyed by its id. The screen words the rows (status label,
// preview line, time) from the raw roles.
class AIRunListModel : public KeyedListModel<AIRunRecord> {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("made by AIAutoReplyProvider")
  Q_PROPERTY(int count READ count NOTIFY countChanged FINAL)
 public:
  enum Role {
    RunIdRole = Qt::UserRole + 1,
    StatusRole,
    TitleRole,           // the peer's label (empty: the screen says "conversation <id>")
    ConversationIdRole,
    PreviewKindRole,     // ai_runs::Preview::Kind
    PreviewTextRole,
    PreviewDelayRole,
    TimeTextRole,        // formatted; the planned time for a delayed send
    TimeIsPlannedRole,
  };
  using KeyedListModel::KeyedListModel;
  int count() const { return int(rows().size()); }
  void setRuns(const QList<AIRunRecord> &runs) {
    if (applyRows(runs)) emit countChanged();
  }
  QVariant data(const QModelIndex &index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void countChanged();

 protected:
  QString keyOf(const AIRunRecord &run) const override { return QString::number(run.id); }
  bool sameRow(const AIRunRecord &held, const AIRunRecord &incoming) const override { return held == incoming; }
};

// The window's review of the assistant's drafted replies: the runtime figures of the operator
// and of the selected account, the runs that wait for review, the recent runs, the run the
// operator looks at (the focused run) with the two editors (the text to send and a review
// note), and the two decisions, approve-and-send and reject. One per window; the review
// panel opens it for an account (empty: all accounts) and closes it when it goes away.
//
// Rules:
// - A load asks for the runtime summary and the account's first page of pending runs, and,
//   while a conversation is open, that conversation's pending runs too, all at once. Each
//   load has a number; a reply of an older load changes nothing. A failed load keeps what is
//   shown and sets the error text.
// - Pending runs: the open conversation's first, then newest first. Recent runs: every copy
//   of a run merged into its newest (later time, then later status, then the copy that tells
//   more), newest first, at most 12.
// - The focused run follows the operator's pick while it is listed, else the first
//   candidate: runs of the open conversation first, then runs waiting for review, newest first.
// - The editors are filled when the focused run changes. When the same run stays focused
//   through a load or a realtime change, an editor the operator has changed keeps the
//   operator's text (what the operator typed is what is sent); an untouched one follows the run.
// - Approve sends the trimmed final text (blank: a warning, no request) and the note;
//   reject sends the note. Both only for a run this operator may decide on; after either a
//   silent reload follows.
// - Realtime: a run event replaces that run in the pending list (or removes it when it no
//   longer waits) and merges it into the recent list; an account event replaces the account
//   summary, or reloads silently when it carries none. With an account selected, events of
//   other accounts are ignored. Nothing happens while the panel is closed.
// - Another open conversation of the same account (or any, showing all accounts) reloads
//   silently and moves the focus to the first candidate (a run of that conversation when it
//   has one); one of another account changes nothing.
// Texts are not made here: outcomes are `Notice`s the screen words.
class AIAutoReplyProvider : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("one per window")
  Q_PROPERTY(QString accountId READ accountId NOTIFY openedChanged FINAL)
  Q_PROPERTY(bool loading READ loading NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool refreshing READ refreshing NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool approving READ approving NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool rejecting READ rejecting NOTIFY stateChanged FINAL)
  Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged FINAL)
  Q_PROPERTY(bool canUseAutoReply READ canUseAutoReply NOTIFY permissionsChanged FINAL)
  Q_PROPERTY(bool canSendMessages READ canSendMessages NOTIFY permissionsChanged FINAL)
  Q_PROPERTY(bool readOnlyView READ readOnlyView NOTIFY permissionsChanged FINAL)
  // The runtime figures.
  Q_PROPERTY(bool accountEnabled READ accountEnabled NOTIFY overviewChanged FINAL)
  Q_PROPERTY(bool autoReplyMode READ autoReplyMode NOTIFY overviewChanged FINAL)
  Q_PROPERTY(double pendingReviewCount READ pendingReviewCount NOTIFY overviewChanged FINAL)
  Q_PROPERTY(double triggered24h READ triggered24h NOTIFY overviewChanged FINAL)
  Q_PROPERTY(double sent24h READ sent24h NOTIFY overviewChanged FINAL)
  Q_PROPERTY(QString reviewableText READ reviewableText NOTIFY overviewChanged FINAL)
  Q_PROPERTY(double enabledAccountCount READ enabledAccountCount NOTIFY overviewChanged FINAL)
  Q_PROPERTY(double failed24h READ failed24h NOTIFY overviewChanged FINAL)
  // The lists.
  Q_PROPERTY(AIRunListModel *pendingRuns READ pendingRuns CONSTANT FINAL)
  Q_PROPERTY(AIRunListModel *recentRuns READ recentRuns CONSTANT FINAL)
  // The focused run.
  Q_PROPERTY(bool hasFocusedRun READ hasFocusedRun NOTIFY focusChanged FINAL)
  Q_PROPERTY(double focusedRunId READ focusedRunId NOTIFY focusChanged FINAL)
  Q_PROPERTY(QString focusedStatus READ focusedStatus NOTIFY focusChanged FINAL)
  Q_PROPERTY(QString focusedTitle READ focusedTitle NOTIFY focusChanged FINAL)
  Q_PROPERTY(QString focusedConversationId READ focusedConversationId NOTIFY focusChanged FINAL)
  Q_PROPERTY(QString focusedLatestCustomerMessage READ focusedLatestCustomerMessage NOTIFY focusChanged FINAL)
  Q_PROPERTY(QString focusedSuggestionText READ focusedSuggestionText NOTIFY focusChanged FINAL)
  // The run's final text, else its suggestion (read-only view).
  Q_PROPERTY(QString focusedReplyText READ focusedReplyText NOTIFY focusChanged FINAL)
  Q_PROPERTY(QString focusedReviewNote READ focusedReviewNote NOTIFY focusChanged FINAL)
  Q_PROPERTY(QString focusedSendError READ focusedSendError NOTIFY focusChanged FINAL)
  Q_PROPERTY(QStringList focusedKnowledgeHits READ focusedKnowledgeHits NOTIFY focusChanged FINAL)
  Q_PROPERTY(bool canReviewFocusedRun READ canReviewFocusedRun NOTIFY focusChanged FINAL)
  // The editors. `editorsFilled` tells the screen to show the texts again (the run changed).
  Q_PROPERTY(QString finalText READ finalText WRITE setFinalText NOTIFY editorsChanged FINAL)
  Q_PROPERTY(QString reviewNote READ reviewNote WRITE setReviewNote NOTIFY editorsChanged FINAL)

 public:
  enum Notice {
    Approved,
    Rejected,
    AlreadySent,         // approve on a sent run
    NotPendingApprove,   // approve on another run that may not be decided on
    NotPendingReject,
    EmptyFinalText,
    ApproveFailed,       // detail: the failure's text
    RejectFailed,
  };
  Q_ENUM(Notice)

  AIAutoReplyProvider(ApiService &api, WebSocketService &ws, QObject *parent = nullptr);
  ~AIAutoReplyProvider() override;
  static std::unique_ptr<AIAutoReplyProvider> createDefault(WindowRuntime &runtime);

  // The panel opens for an account (empty: all accounts) with the conversation open now;
  // everything starts afresh with a full load. Returns the opening's number. Closing drops
  // replies still under way; given an opening's number, it closes only that opening (a panel
  // going away after its successor opened closes nothing).
  quint64 open(const QString &accountId, const QString &conversationId = {},
               const QString &conversationAccountId = {});
  void close(std::optional<quint64> session = std::nullopt);
  bool isOpen() const { return _open; }
  // The conversation open in the chat workspace (ids trimmed here).
  void setConversation(const QString &conversationId, const QString &conversationAccountId);
  void setPermissions(bool canUseAutoReply, bool canSendMessages);

  Q_INVOKABLE void refresh();  // a silent load
  Q_INVOKABLE void focusRun(qint64 runId);
  Q_INVOKABLE void approve();
  Q_INVOKABLE void reject();

  QString accountId() const { return _accountId; }
  bool loading() const { return _loading; }
  bool refreshing() const { return _refreshing; }
  bool approving() const { return _approving; }
  bool rejecting() const { return _rejecting; }
  QString errorText() const { return _errorText.value_or(QString()); }
  bool canUseAutoReply() const { return _canUseAutoReply; }
  bool canSendMessages() const { return _canSendMessages; }
  bool readOnlyView() const { return !_canUseAutoReply || !_canSendMessages; }

  const AIRuntimeOverview &overview() const { return _overview; }
  bool accountEnabled() const { return _overview.currentAccount.enabled; }
  bool autoReplyMode() const { return _overview.currentAccount.isAutoMode(); }
  qint64 pendingReviewCount() const { return _overview.currentAccount.pendingReviewCount; }
  qint64 triggered24h() const { return _overview.currentAccount.triggered24h; }
  qint64 sent24h() const { return _overview.currentAccount.sent24h; }
  QString reviewableText() const;
  qint64 enabledAccountCount() const { return _overview.enabledAccountCount; }
  qint64 failed24h() const { return _overview.failed24h; }

  AIRunListModel *pendingRuns() { return &_pendingModel; }
  AIRunListModel *recentRuns() { return &_recentModel; }
  const QList<AIRunRecord> &pending() const { return _pending; }
  const QList<AIRunRecord> &recent() const { return _recent; }

  const std::optional<AIRunRecord> &focused() const { return _focused; }
  bool hasFocusedRun() const { return _focused.has_value(); }
  qint64 focusedRunId() const { return _focused ? _focused->id : 0; }
  QString focusedStatus() const { return _focused ? _focused->status : QString(); }
  QString focusedTitle() const { return _focused ? _focused->participantLabel : QString(); }
  QString focusedConversationId() const { return _focused ? _focused->conversationId : QString(); }
  QString focusedLatestCustomerMessage() const { return _focused ? _focused->latestCustomerMessage : QString(); }
  QString focusedSuggestionText() const { return _focused ? _focused->suggestionText : QString(); }
  QString focusedReplyText() const;
  QString focusedReviewNote() const { return _focused ? _focused->reviewNote : QString(); }
  QString focusedSendError() const { return _focused ? _focused->sendError : QString(); }
  QStringList focusedKnowledgeHits() const { return _focused ? _focused->knowledgeHitTitles : QStringList(); }
  bool canReviewFocusedRun() const {
    return _focused && _canUseAutoReply && _canSendMessages && _focused->isReviewActionable();
  }

  QString finalText() const { return _finalText; }
  void setFinalText(const QString &text);
  QString reviewNote() const { return _reviewNote; }
  void setReviewNote(const QString &text);

  // Tests: the number of the latest load, and whether one is under way.
  quint64 loadVersion() const { return _loadVersion; }

 signals:
  void openedChanged();
  void stateChanged();
  void permissionsChanged();
  void overviewChanged();
  void focusChanged();
  void editorsChanged();
  void editorsFilled();
  void notice(AIAutoReplyProvider::Notice kind, const QString &detail);

 private:
  void startLoad(bool silent);
  QCoro::Task<void> load(quint64 version, QString account, QString conversation);
  // Awaits an approve or reject request, then reloads or shows its failure.
  QCoro::Task<void> finishDecision(QCoro::Task<void> request, bool approve, quint64 session);
  void applyLists(QList<AIRunRecord> pending, QList<AIRunRecord> recent);
  void syncFocus(bool operatorPick = false);
  void fillEditors(const std::optional<AIRunRecord> &run);
  void setOverview(const AIRuntimeOverview &overview);
  void onRunUpdated(const WSMessage &message);
  void onAccountStatusUpdated(const WSMessage &message);
  void resetState();

  ApiService &_api;
  WebSocketService &_ws;

  bool _open = false;
  quint64 _session = 0;  // bumped on every open and close: replies of an earlier opening are dropped
  QString _accountId;    // trimmed
  QString _conversationId, _conversationAccountId;
  bool _canUseAutoReply = false, _canSendMessages = false;

  bool _loading = false, _refreshing = false, _approving = false, _rejecting = false;
  bool _approveAwaitsLoad = false, _rejectAwaitsLoad = false;  // a decision went through; its reload runs
  std::optional<QString> _errorText;
  quint64 _loadVersion = 0;

  AIRuntimeOverview _overview;
  QList<AIRunRecord> _pending, _recent;
  AIRunListModel _pendingModel, _recentModel;
  std::optional<qint64> _focusedId;
  std::optional<AIRunRecord> _focused;

  QString _finalText, _reviewNote;
  QString _filledFinalText, _filledReviewNote;  // what the editors were last filled with
};
