/*
 * Runs the review of drafted replies from opening to decision. A successful load and a run event
 * both end in applyLists, which feeds the two list models and then lets syncFocus choose the run
 * shown and refill its editors. Work that waits for the API carries a number taken when it starts,
 * _loadVersion for loads and _session for decisions, and a reply whose number is no longer current
 * is dropped. Approve and reject share finishDecision, which on success starts a silent load that
 * also ends the button's busy state.
 */
#include "core/providers/ai_auto_reply_provider.h"

#include <QPointer>

#include "core/json/json.h"
#include "core/models/ws_message.h"
#include "core/services/api_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/async.h"
#include "core/window/window_runtime.h"

namespace {

const QString kRunUpdated = QStringLiteral("cs_ai_auto_reply_run_updated");
const QString kAccountStatusUpdated = QStringLiteral("cs_ai_auto_reply_account_status_updated");

// One request's outcome: its reply, or the ready-to-show text of its failure.
struct Outcome {
  std::optional<json::object> reply;
  QString failure;
};

// Turns the request's exception into text, so load can await its requests one after another
// without a throw skipping the rest. The account is taken by value because the coroutine's frame
// must hold it across the wait; `api` is a reference and has to outlive the request.
QCoro::Task<Outcome> summaryOf(ApiService &api, std::optional<QString> account) {
  Outcome out;
  try {
    out.reply = co_await api.getCSAIAutoReplyRuntimeSummary(std::move(account));
  } catch (const std::exception &e) {
    out.failure = exceptionText(e);
  }
  co_return out;
}

QCoro::Task<Outcome> pendingOf(ApiService &api, std::optional<QString> account, int pageSize,
                               std::optional<QString> conversation) {
  Outcome out;
  try {
    out.reply = co_await api.getCSAIAutoReplyPendingRuns(std::move(account), pageSize, std::move(conversation));
  } catch (const std::exception &e) {
    out.failure = exceptionText(e);
  }
  co_return out;
}

// An empty id stands for all accounts here; it becomes no value, so the API methods are not given
// an empty string as an account.
std::optional<QString> orNone(const QString &id) { return id.isEmpty() ? std::nullopt : std::optional<QString>(id); }

}  // namespace

// ---------------------------------------------------------------------------------------
// The run list
// ---------------------------------------------------------------------------------------

QVariant AIRunListModel::data(const QModelIndex &index, int role) const {
  // An index past the end gets an empty value instead of reading beyond the list.
  if (!index.isValid() || index.row() >= rows().size()) return {};
  const AIRunRecord &run = at(index.row());
  switch (role) {
    case RunIdRole: return run.id;
    case StatusRole: return run.status;
    case TitleRole: return run.participantLabel;
    case ConversationIdRole: return run.conversationId;
    case PreviewKindRole: return int(ai_runs::preview(run).kind);
    case PreviewTextRole: return ai_runs::preview(run).text;
    case PreviewDelayRole: return ai_runs::preview(run).delaySeconds;
    // A run without a planned time shows its last update. TimeIsPlannedRole asks the same
    // function, so the flag and the text agree.
    case TimeTextRole: return ai_runs::formatTime(ai_runs::plannedTimeShown(run).value_or(run.updatedAt));
    case TimeIsPlannedRole: return ai_runs::plannedTimeShown(run).has_value();
  }
  return {};
}

// QML delegates read the roles by these names; a role added to the enum needs an entry here and a
// case in data().
QHash<int, QByteArray> AIRunListModel::roleNames() const {
  return {{RunIdRole, "runId"},
          {StatusRole, "status"},
          {TitleRole, "title"},
          {ConversationIdRole, "conversationId"},
          {PreviewKindRole, "previewKind"},
          {PreviewTextRole, "previewText"},
          {PreviewDelayRole, "previewDelay"},
          {TimeTextRole, "timeText"},
          {TimeIsPlannedRole, "timeIsPlanned"}};
}

// ---------------------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------------------

AIAutoReplyProvider::AIAutoReplyProvider(ApiService &api, WebSocketService &ws, QObject *parent)
    : QObject(parent), _api(api), _ws(ws) {
  // Both subscriptions last as long as the object, so the handlers check _open themselves. The
  // service must outlive this object, because the destructor calls it again with the same names
  // and methods.
  _ws.on(kRunUpdated, this, &AIAutoReplyProvider::onRunUpdated);
  _ws.on(kAccountStatusUpdated, this, &AIAutoReplyProvider::onAccountStatusUpdated);
}

AIAutoReplyProvider::~AIAutoReplyProvider() {
  _ws.off(kRunUpdated, this, &AIAutoReplyProvider::onRunUpdated);
  _ws.off(kAccountStatusUpdated, this, &AIAutoReplyProvider::onAccountStatusUpdated);
}

// No QObject parent is given, so the returned pointer is the sole owner.
std::unique_ptr<AIAutoReplyProvider> AIAutoReplyProvider::createDefault(WindowRuntime &runtime) {
  return std::make_unique<AIAutoReplyProvider>(runtime.service<ApiService>(), runtime.service<WebSocketService>());
}

// Clears what belongs to one opening but leaves the ids, permissions and both counters alone.
// Apart from the list models it signals nothing; open and close emit the rest afterwards. With
// _focused empty, the next syncFocus counts as a run change and fills the editors.
void AIAutoReplyProvider::resetState() {
  _loading = false;
  _refreshing = false;
  _approving = false;
  _rejecting = false;
  _approveAwaitsLoad = _rejectAwaitsLoad = false;
  _errorText.reset();
  _overview = AIRuntimeOverview();
  _pending.clear();
  _recent.clear();
  _pendingModel.setRuns({});
  _recentModel.setRuns({});
  _focusedId.reset();
  _focused.reset();
  _finalText.clear();
  _reviewNote.clear();
  _filledFinalText.clear();
  _filledReviewNote.clear();
}

quint64 AIAutoReplyProvider::open(const QString &accountId, const QString &conversationId,
                                  const QString &conversationAccountId) {
  // The session number makes decisions of the previous opening stale. The first open returns 1; if
  // a second open follows without a close it returns 2, and a late close(1) then does nothing.
  ++_session;
  ++_loadVersion;
  _open = true;
  _accountId = accountId.trimmed();
  _conversationId = conversationId.trimmed();
  _conversationAccountId = conversationAccountId.trimmed();
  resetState();
  emit openedChanged();
  emit overviewChanged();
  emit focusChanged();
  emit editorsChanged();
  emit editorsFilled();
  startLoad(false);
  emit stateChanged();
  return _session;
}

void AIAutoReplyProvider::close(std::optional<quint64> session) {
  if (!_open || (session && *session != _session)) return;
  ++_session;
  // No load follows a close, so the number is raised here to make one still under way drop its
  // reply.
  ++_loadVersion;
  _open = false;
  resetState();
  emit openedChanged();
  emit overviewChanged();
  emit focusChanged();
  emit editorsChanged();
  emit editorsFilled();
  emit stateChanged();
}

void AIAutoReplyProvider::setPermissions(bool canUseAutoReply, bool canSendMessages) {
  if (canUseAutoReply == _canUseAutoReply && canSendMessages == _canSendMessages) return;
  _canUseAutoReply = canUseAutoReply;
  _canSendMessages = canSendMessages;
  emit permissionsChanged();
  // canReviewFocusedRun depends on the permissions but notifies through focusChanged, so bindings
  // to it would go stale without this signal.
  emit focusChanged();
}

void AIAutoReplyProvider::setConversation(const QString &conversationId, const QString &conversationAccountId) {
  const QString id = conversationId.trimmed(), account = conversationAccountId.trimmed();
  if (id == _conversationId && account == _conversationAccountId) return;
  // Stored before the checks below: later run events order the pending list and the focus
  // candidates by this id even when the change starts no reload.
  _conversationId = id;
  _conversationAccountId = account;
  if (!_open) return;
  // A conversation of another account than the one reviewed changes nothing here.
  if (!_accountId.isEmpty() && !account.isEmpty() && account != _accountId) return;
  // The focus follows the open conversation: after the reload the first candidate (a run of
  // that conversation, when it has one) is shown; the editors stay when it is the same run.
  _focusedId.reset();
  // _focused is left in place, so the old run stays on screen during the load and syncFocus can
  // tell whether the new choice is the same run.
  startLoad(true);
  emit stateChanged();
}

// ---------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------

void AIAutoReplyProvider::refresh() {
  if (!_open) return;
  startLoad(true);
  emit stateChanged();
}

// Taking a new number makes any earlier load stale. The flags are set before load is called
// because it clears them itself, and it could finish inside this call if no request had to wait.
// Callers emit stateChanged.
void AIAutoReplyProvider::startLoad(bool silent) {
  const quint64 version = ++_loadVersion;
  if (silent) {
    _refreshing = true;
  } else {
    _loading = true;
  }
  _errorText.reset();
  runDetached(load(version, _accountId, _conversationId), QStringLiteral("AIAutoReplyProvider::load"));
}

// The ids are copies, because the members may change while the requests are out and every request
// of one load must ask about the same account.
QCoro::Task<void> AIAutoReplyProvider::load(quint64 version, QString account, QString conversation) {
  QPointer<AIAutoReplyProvider> self(this);
  // The three requests go out together (a task runs up to its first wait when made).
  QCoro::Task<Outcome> summaryTask = summaryOf(_api, orNone(account));
  QCoro::Task<Outcome> accountTask = pendingOf(_api, orNone(account), ai_runs::kAccountPendingPageSize, std::nullopt);
  std::optional<QCoro::Task<Outcome>> conversationTask;
  if (!conversation.isEmpty()) {
    conversationTask.emplace(pendingOf(_api, orNone(account), ai_runs::kConversationPendingPageSize, conversation));
  }
  const Outcome summary = co_await std::move(summaryTask);
  const Outcome accountPending = co_await std::move(accountTask);
  Outcome conversationPending;
  if (conversationTask) conversationPending = co_await std::move(*conversationTask);
  // `self` is tested first, since reading _loadVersion of a destroyed object would be invalid. A
  // stale load leaves even the busy flags alone; they belong to the newer load or were cleared by
  // close.
  if (!self || version != _loadVersion) co_return;

  QString failure;
  // The first failure in this order is the one shown, and one is enough to discard the whole load.
  // When no conversation is open, its default Outcome has no failure text and so does not count.
  for (const Outcome *o : std::initializer_list<const Outcome *>{&summary, &accountPending, &conversationPending}) {
    if (!o->failure.isEmpty()) {
      failure = o->failure;
      break;
    }
  }
  if (failure.isEmpty()) {
    const json::value data(*summary.reply);
    const AIRuntimeOverview overview = AIRuntimeOverview::fromJson(&data);
    const QList<AIRunRecord> recentRuns = ai_runs::parseList(json::find(data, "recent_runs"));
    const QList<AIRunRecord> accountRuns = ai_runs::parseList(json::find(*accountPending.reply, "data"));
    const QList<AIRunRecord> conversationRuns =
        conversationPending.reply ? ai_runs::parseList(json::find(*conversationPending.reply, "data"))
                                  : QList<AIRunRecord>();
    setOverview(overview);
    // A run of the open conversation can arrive in both pending replies, hence the dedupe. The
    // recent list also takes in the pending copies, which may be newer than those in the summary.
    applyLists(ai_runs::prioritize(ai_runs::dedupe(conversationRuns + accountRuns), _conversationId),
               ai_runs::mergeRecent(recentRuns + accountRuns + conversationRuns));
  } else {
    _errorText = ai_runs::stripExceptionPrefix(failure);
  }
  // Both flags are cleared whichever kind of load this is: a refresh during the opening load makes
  // that load stale, so the refresh has to end `loading` too.
  _loading = false;
  _refreshing = false;
  // A decision's button stays busy until the lists show its outcome.
  if (_approveAwaitsLoad) _approving = _approveAwaitsLoad = false;
  if (_rejectAwaitsLoad) _rejecting = _rejectAwaitsLoad = false;
  emit stateChanged();
}

void AIAutoReplyProvider::setOverview(const AIRuntimeOverview &overview) {
  // A silent reload with unchanged figures signals nothing.
  if (overview == _overview) return;
  _overview = overview;
  emit overviewChanged();
}

QString AIAutoReplyProvider::reviewableText() const {
  return ai_runs::reviewableCountText(_overview.reviewableAccountCount, _overview.visibleAccountCount);
}

// ---------------------------------------------------------------------------------------
// Lists, focus and editors
// ---------------------------------------------------------------------------------------

void AIAutoReplyProvider::applyLists(QList<AIRunRecord> pending, QList<AIRunRecord> recent) {
  _pending = std::move(pending);
  _recent = std::move(recent);
  _pendingModel.setRuns(_pending);
  _recentModel.setRuns(_recent);
  // Comes last, because the candidates are taken from the two lists just stored.
  syncFocus();
}

void AIAutoReplyProvider::syncFocus(bool operatorPick) {
  const std::optional<AIRunRecord> next =
      ai_runs::focused(ai_runs::focusCandidates(_pending, _recent, _conversationId), _focusedId);
  // Having no run counts as a change, so an empty candidate list blanks the editors. It also means
  // `next` and _focused both hold a value in the else branch below.
  const bool runChanged = !next || !_focused || next->id != _focused->id;
  const bool contentChanged = next != _focused;
  // The choice is stored even when the operator made none, so a run arriving later does not take
  // the focus from the one being read.
  _focusedId = next ? std::optional<qint64>(next->id) : std::nullopt;
  _focused = next;
  if (runChanged || operatorPick) {
    fillEditors(next);
  } else if (contentChanged) {
    // The same run with news: an editor the operator has not touched follows it; one the
    // operator changed keeps what was typed.
    const QString final = next->finalText.isEmpty() ? next->suggestionText : next->finalText;
    bool filled = false;
    // Untouched means equal to the last fill. Filled with "Hi" and now "Hi there", the editor
    // keeps its text when the run changes to "Hello"; still at "Hi", it becomes "Hello".
    if (_finalText == _filledFinalText && final != _finalText) {
      _finalText = final;
      filled = true;
    }
    // The baseline moves to the run's text even when the editor was kept, so the next comparison
    // is against the latest news.
    _filledFinalText = final;
    if (_reviewNote == _filledReviewNote && next->reviewNote != _reviewNote) {
      _reviewNote = next->reviewNote;
      filled = true;
    }
    _filledReviewNote = next->reviewNote;
    if (filled) {
      emit editorsChanged();
      emit editorsFilled();
    }
  }
  if (contentChanged || runChanged) emit focusChanged();
}

void AIAutoReplyProvider::fillEditors(const std::optional<AIRunRecord> &run) {
  _finalText = run ? (run->finalText.isEmpty() ? run->suggestionText : run->finalText) : QString();
  _reviewNote = run ? run->reviewNote : QString();
  _filledFinalText = _finalText;
  _filledReviewNote = _reviewNote;
  emit editorsChanged();
  emit editorsFilled();
}

void AIAutoReplyProvider::focusRun(qint64 runId) {
  if (_focused && _focused->id == runId) return;  // picking the run shown keeps the editors
  _focusedId = runId;
  // The pick refills the editors, dropping text typed for the run shown before.
  syncFocus(true);
}

void AIAutoReplyProvider::setFinalText(const QString &text) {
  // Stops a screen that writes back the value it was just given from causing another signal.
  // Typing emits editorsChanged without editorsFilled, so the screen is not told to show the texts
  // again.
  if (text == _finalText) return;
  _finalText = text;
  emit editorsChanged();
}

void AIAutoReplyProvider::setReviewNote(const QString &text) {
  if (text == _reviewNote) return;
  _reviewNote = text;
  emit editorsChanged();
}

QString AIAutoReplyProvider::focusedReplyText() const {
  if (!_focused) return {};
  // Trimmed before the test, so a final text of blanks falls back to the suggestion.
  const QString final = _focused->finalText.trimmed();
  return final.isEmpty() ? _focused->suggestionText.trimmed() : final;
}

// ---------------------------------------------------------------------------------------
// Decisions
// ---------------------------------------------------------------------------------------

void AIAutoReplyProvider::approve() {
  if (!_focused || _approving) return;
  if (!_focused->isReviewActionable()) {
    emit notice(_focused->isSent() ? AlreadySent : NotPendingApprove, {});
    return;
  }
  const QString text = _finalText.trimmed();
  if (text.isEmpty()) {
    emit notice(EmptyFinalText, {});
    return;
  }
  // Set before the request starts, so a second click is ignored until the decision fails, its
  // reload ends or the panel is reopened or closed.
  _approving = true;
  _errorText.reset();
  emit stateChanged();
  runDetached(finishDecision(_api.approveCSAIAutoReplyRun(text, _reviewNote.trimmed(), _focused->id), true, _session),
              QStringLiteral("AIAutoReplyProvider::approve"));
}

QCoro::Task<void> AIAutoReplyProvider::finishDecision(QCoro::Task<void> request, bool approve, quint64 session) {
  QPointer<AIAutoReplyProvider> self(this);
  QString failure;
  try {
    co_await std::move(request);
  } catch (const std::exception &e) {
    failure = ai_runs::stripExceptionPrefix(exceptionText(e));
  }
  // After a close or a new opening the request may still have taken effect, but its outcome is not
  // announced, and resetState has already cleared the busy flags.
  if (!self || session != _session) co_return;
  if (failure.isEmpty()) {
    emit notice(approve ? Approved : Rejected, {});
    (approve ? _approveAwaitsLoad : _rejectAwaitsLoad) = true;
    // The flag above must be set before this call, because the load reads it at its end to release
    // the button.
    startLoad(true);
  } else {
    _errorText = failure;
    emit notice(approve ? ApproveFailed : RejectFailed, failure);
    (approve ? _approving : _rejecting) = false;
  }
  emit stateChanged();
}

void AIAutoReplyProvider::reject() {
  // Tests its own flag; the note may be empty, unlike the text that approve requires.
  if (!_focused || _rejecting) return;
  if (!_focused->isReviewActionable()) {
    emit notice(NotPendingReject, {});
    return;
  }
  _rejecting = true;
  _errorText.reset();
  emit stateChanged();
  runDetached(finishDecision(_api.rejectCSAIAutoReplyRun(_reviewNote.trimmed(), _focused->id), false, _session),
              QStringLiteral("AIAutoReplyProvider::reject"));
}

// ---------------------------------------------------------------------------------------
// Realtime
// ---------------------------------------------------------------------------------------

void AIAutoReplyProvider::onRunUpdated(const WSMessage &message) {
  if (!_open) return;
  const std::optional<AIRunRecord> run = AIRunRecord::fromJson(json::find(message.payloadObject(), "run"));
  if (!run) return;
  if (!_accountId.isEmpty() && _accountId != QString::number(run->tiktokAccountId)) return;
  QList<AIRunRecord> pending = _pending;
  // The old copy goes first, so a run still waiting is not listed twice. With 5 and 8 pending, an
  // event for 8 leaves 5 alone, or 5 and the new 8 put in order again.
  pending.removeIf([id = run->id](const AIRunRecord &r) { return r.id == id; });
  if (run->isPendingReview()) {
    pending.append(*run);
    pending = ai_runs::prioritize(pending, _conversationId);
  }
  applyLists(std::move(pending), ai_runs::mergeRecent(QList<AIRunRecord>{*run} + _recent));
}

void AIAutoReplyProvider::onAccountStatusUpdated(const WSMessage &message) {
  if (!_open) return;
  const json::object &payload = message.payloadObject();
  const QString account = json::text(json::find(payload, "account_id"));
  if (!_accountId.isEmpty() && _accountId != account) return;
  const json::object *summary = json::asObject(json::find(payload, "account_summary"));
  // Without figures in the event, a silent load fetches them.
  if (!summary || summary->empty()) {
    refresh();
    return;
  }
  // Replaces the account part in a copy, so setOverview can compare it with the figures held.
  setOverview(_overview.withAccount(AIAccountSummary::fromJson(json::find(payload, "account_summary"))));
}
