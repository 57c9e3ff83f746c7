/*
 * Turns a chat message into the values its row draws, and carries out what the operator picks on
 * that row. MessageRowActions holds the pane's context (provider, account, conversation,
 * permissions, list) and tells registered rows when their records change. A MessageRowState then
 * pulls its record by index, recomputes its derived values and signals the view. Actions travel
 * the other way, from the row to the pane object, whose coroutines call the provider and report by
 * toast or signal. Since rows and pane can go during a wait, the coroutines hold QPointers, and
 * ids are copied before the first co_await.
 */
#include "features/chat/message_rows/message_row_state.h"

#include <utility>

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QEasingCurve>
#include <QVariantAnimation>
#include <QQuickItem>

#include "core/providers/auth_provider.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/failed_send_discard.h"
#include "core/providers/messages/message_list_model.h"
#include "core/utils/avatar_utils.h"
#include "features/chat/message_list/message_list_pacing.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/dialog_helper.h"
#include "core/utils/toast_helper.h"
#include "core/window/window_runtime.h"
#include "features/chat/message_rows/follow_ui_language.h"

namespace {


// A reaction failure's text: every leading "Exception: " removed, trimmed.
QString reactionFailureText(const std::exception &e) {
  // The marker is 11 characters long, so each pass cuts exactly one, and the trim afterwards lets
  // the next one be found at the start: "Exception: Exception: busy" ends as "busy".
  QString text = exceptionText(e).trimmed();
  while (text.startsWith(QLatin1String("Exception: "))) text = text.mid(11).trimmed();
  return text;
}

// A kind other than "success", "warning" or "info" is shown as an error, so a mistyped kind turns
// red rather than vanishing. Without a ToastHelper for `context` the text is dropped silently.
void toast(const QObject *context, const QString &kind, const QString &text, int durationMs = 0) {
  ToastHelper *toasts = ToastHelper::of(context);
  if (!toasts) return;
  if (kind == QLatin1String("success")) toasts->success(text, durationMs);
  else if (kind == QLatin1String("warning")) toasts->warning(text, durationMs);
  else if (kind == QLatin1String("info")) toasts->info(text, durationMs);
  else toasts->error(text, durationMs);
}

// Stores `value` in `field`; true when that changed it.
template <class Field, class Value>
bool assign(Field &field, const Value &value) {
  // The comparison comes first because the context setters emit only on a true result:
  // contextChanged makes each connected row start a new generation and drop its busy flags, which
  // setting an equal value again must not do.
  if (field == value) return false;
  field = value;
  return true;
}

// Keeps the order of the entries, separators included. The map keys are written out by hand, so a
// field added to MenuEntry reaches the view only once it is added here as well.
QVariantList toVariant(const QList<message_row::MenuEntry> &entries) {
  QVariantList list;
  list.reserve(entries.size());
  for (const message_row::MenuEntry &e : entries)
    list.append(QVariantMap{{QStringLiteral("action"), e.action},
                            {QStringLiteral("icon"), e.icon},
                            {QStringLiteral("label"), e.label},
                            {QStringLiteral("destructive"), e.destructive},
                            {QStringLiteral("accent"), e.accent},
                            {QStringLiteral("enabled"), e.enabled},
                            {QStringLiteral("divider"), e.divider}});
  return list;
}

}  // namespace

// ---- MessageRowActions ------------------------------------------------------------------

MessageRowActions::MessageRowActions(QObject *parent) : QObject(parent) {}

MessageProvider *MessageRowActions::provider() const { return _provider; }
MessageListModel *MessageRowActions::model() const { return _model; }
MessageListPacing *MessageRowActions::rows() const { return _rows; }

// With a paced list set, row indexes count in that list and no longer in the model. The
// connections are therefore moved to it first, and modelChanged then makes each row look up its
// source and read its record again.
void MessageRowActions::setRows(MessageListPacing *rows) {
  if (_rows == rows) return;
  _rows = rows;
  watchRows();
  emit modelChanged();
}

// Rows call this each time their index or source is set, so a repeated call must not add a second
// entry. The pending mark can start cleared because the row compares or reads its record itself
// right after registering.
void MessageRowActions::watchRow(MessageRowState *row) {
  if (row->_watching) return;
  row->_watching = true;
  row->_readPending = false;
  _watching.append(row);
}

// `_watching` holds plain pointers. The row's destructor and its change to other actions both come
// through here, which keeps a destroyed row out of the list that the loops below walk.
void MessageRowActions::unwatchRow(MessageRowState *row) {
  if (!row->_watching) return;
  row->_watching = false;
  row->_readPending = false;
  _watching.removeOne(row);
}

// Drops only the connections kept in `_rowConnections`, one by one: the model also carries the
// layout revision connections made in setModel, and a blanket disconnect here would lose those
// when just the paced list changes.
void MessageRowActions::watchRows() {
  for (const QMetaObject::Connection &c : std::as_const(_rowConnections)) disconnect(c);
  _rowConnections.clear();
  _rowsChangedInApply = false;
  if (!_model) return;
  // A row's index is one of the list's rows: its changes come from there.
  QAbstractItemModel *model = _rows ? static_cast<QAbstractItemModel *>(_rows.data()) : _model.data();
  // Rows that go in, out or move above a row give it another index (the view hands it on);
  // a changed record at its index, or a whole new list, is read by the row.
  _rowConnections << connect(model, &QAbstractItemModel::dataChanged, this,
                             [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                               rowsChanged(topLeft.row(), bottomRight.row());
                             });
  _rowConnections << connect(model, &QAbstractItemModel::modelReset, this, [this] { readWatchedRows(false); });
  _rowConnections << connect(model, &QAbstractItemModel::layoutChanged, this, [this] { readWatchedRows(false); });
  // Changes reported while the model applies a batch were only marked; they are read here once the
  // batch is done. Five changes to one record in a batch thus cost one read, and a batch that
  // marked no row costs none.
  _rowConnections << connect(_model, &MessageListModel::applied, this, [this] {
    if (std::exchange(_rowsChangedInApply, false)) readWatchedRows(true);
  });
}

// `first` and `last` are both included: a change of 2 to 4 concerns the rows at 2, 3 and 4. While
// the model is applying, its rows may still be shifting, so the affected ones are marked and wait
// for the applied signal; otherwise they are read at once.
void MessageRowActions::rowsChanged(int first, int last) {
  const bool applying = _model && _model->isApplying();
  QList<QPointer<MessageRowState>> reading;
  for (MessageRowState *row : std::as_const(_watching)) {
    if (row->_modelRow < first || row->_modelRow > last) continue;
    if (applying) {
      row->_readPending = true;
      _rowsChangedInApply = true;
    } else {
      reading.append(row);
    }
  }
  // Reading starts only after the walk over `_watching` has ended, because a read emits signals
  // that can register, unregister or destroy rows. The QPointers skip those that went in the
  // meantime.
  for (const QPointer<MessageRowState> &row : std::as_const(reading))
    if (row) row->readModelRow();
}

void MessageRowActions::readWatchedRows(bool onlyMarked) {
  // Reading a row runs its bindings: the rows are taken from a copy that notices a row gone.
  QList<QPointer<MessageRowState>> reading;
  reading.reserve(_watching.size());
  for (MessageRowState *row : std::as_const(_watching)) {
    if (onlyMarked && !row->_readPending) continue;
    // Cleared before the read, so that a change arriving while the row is being read can mark it
    // again for the next round. A reset or layout change passes `onlyMarked` as false, since then
    // each index may hold another record.
    row->_readPending = false;
    reading.append(row);
  }
  for (const QPointer<MessageRowState> &row : std::as_const(reading))
    if (row) row->readModelRow();
}

void MessageRowActions::setProvider(MessageProvider *p) {
  if (assign(_provider, p)) emit contextChanged();
}
void MessageRowActions::setAccountId(const QString &id) {
  if (assign(_accountId, id)) emit contextChanged();
}
void MessageRowActions::setConversationId(const QString &id) {
  if (assign(_conversationId, id)) emit contextChanged();
}
void MessageRowActions::setCanDeleteMessages(bool can) {
  if (assign(_canDelete, can)) emit contextChanged();
}
void MessageRowActions::setPeerBlocked(bool blocked) {
  if (assign(_peerBlocked, blocked)) emit contextChanged();
}

void MessageRowActions::setModel(MessageListModel *model) {
  if (_model == model) return;
  // Cuts everything the old model sent here, the row connections included. The handles left in
  // `_rowConnections` are then dead, and watchRows can still pass them to disconnect without
  // effect before it connects to the new model.
  if (_model) disconnect(_model, nullptr, this, nullptr);
  _model = model;
  if (_model) {
    // The list's delegates are kept apart by row kind (see message_row::rowKind).
    _model->setRowKindOf(&message_row::rowKind);
    // Rows coming, going or moving change which row sits above which.
    auto bump = [this] {
      // Whether a row continues the sender above depends on its neighbour, which can change while
      // the row's own record stays the same. The growing number gives such a result something to
      // follow besides the record.
      ++_layoutRevision;
      emit layoutRevisionChanged();
    };
    connect(_model, &QAbstractItemModel::rowsInserted, this, bump);
    connect(_model, &QAbstractItemModel::rowsRemoved, this, bump);
    connect(_model, &QAbstractItemModel::rowsMoved, this, bump);
    connect(_model, &QAbstractItemModel::modelReset, this, bump);
    connect(_model, &QAbstractItemModel::layoutChanged, this, bump);
  }
  watchRows();
  emit modelChanged();
  ++_layoutRevision;
  emit layoutRevisionChanged();
}

AuthProvider *MessageRowActions::authProvider() const { return _auth; }
void MessageRowActions::setAuthProvider(AuthProvider *auth) {
  if (assign(_auth, auth)) emit contextChanged();
}
void MessageRowActions::setGuard(const QVariantMap &guard) {
  if (assign(_guard, guard)) emit contextChanged();
}

void MessageRowActions::reply(const Message &message) {
  // An optimistic row still carries its client id: only a backend (64-bit) id can be quoted.
  bool numeric = false;
  // Only the form of the id counts: "7123" parses and is passed on, while a client UUID, or a
  // number too large for 64 bits, leaves `numeric` false and gets the warning.
  message->id.trimmed().toLongLong(&numeric);
  if (!numeric) {
    toast(this, QStringLiteral("warning"), tr("该消息尚未同步完成，暂不能回复"));
    return;
  }
  emit replyRequested(message->id);
}

void MessageRowActions::setOwnAvatar(const QString &url) {
  if (assign(_ownAvatar, url)) emit contextChanged();
}
void MessageRowActions::setPeerAvatar(const QString &url) {
  if (assign(_peerAvatar, url)) emit contextChanged();
}

// Row 0 has nothing above it, and an index outside the model answers false, so both lookups stay
// in range. The sender id alone is not enough: the two messages must also be on the same side of
// the chat.
bool MessageRowActions::continuesSender(int row, int) const {
  if (!_model || row <= 0 || row >= _model->count()) return false;
  const Message &above = _model->at(row - 1);
  const Message &here = _model->at(row);
  return above->senderId == here->senderId && above->isMe == here->isMe;
}

QString MessageRowActions::avatarFor(const Message &message) const {
  if (!_provider) return {};
  const MediaUrlContext &ctx = _provider->mediaUrlContext();
  const qint64 now = _provider->clock().nowMs();
  // The pane's avatar for that side is tried first, then the one stored with the message. Each
  // must be non-blank, resolve to a valid address and not be expired by the provider's clock. With
  // an expired peer avatar, for instance, the message's own is used if it passes, and an empty
  // string is returned when neither does.
  for (const QString &candidate : {message->isMe ? _ownAvatar : _peerAvatar, message->avatar.value_or(QString())}) {
    const QString trimmed = candidate.trimmed();
    if (trimmed.isEmpty()) continue;
    const QString url = AvatarUtils::getAvatarUrl(trimmed, ctx);
    if (!url.isEmpty() && AvatarUtils::isValidUrl(url) && !AvatarUtils::isExpiredOrMissingUrl(url, now)) return url;
  }
  return {};
}

void MessageRowActions::toggleReaction(const Message &message) {
  if (!_provider) return;
  emit actionStarted(QStringLiteral("react"), message->id);
  // The coroutine takes the message by value: the reference belongs to a row that may be given
  // another message, or be destroyed, before the reply arrives.
  runDetached(runReaction(message), QStringLiteral("message row reaction"));
}

// Unlike the reaction, recall and delete do not announce actionStarted here, because the operator
// can still cancel. runRecall does it after the confirmation.
void MessageRowActions::recall(const Message &message) {
  if (!_provider) return;
  runDetached(runRecall(message, false), QStringLiteral("message row recall"));
}

void MessageRowActions::remove(const Message &message) {
  if (!_provider || !_canDelete) return;
  runDetached(runRecall(message, true), QStringLiteral("message row delete"));
}

void MessageRowActions::discard(const Message &message) {
  if (!_provider || !message_row::canDiscard(message)) return;
  runDetached(runDiscard(message), QStringLiteral("message row discard"));
}

QCoro::Task<void> MessageRowActions::runDiscard(Message message) {
  QPointer<MessageRowActions> self(this);
  const QString account = _accountId, conversation = _conversationId, id = message->id;
  const std::optional<bool> answer =
      co_await AppDialog::showConfirm(this, tr("删除这条未发出的消息？"),
                                      tr("这条消息没有发出，删除后只从当前会话中移除，对方不会看到。"), tr("删除"),
                                      tr("取消"), true);
  // The answer has three states: confirmed, declined and none at all. Comparing with an optional
  // holding true lets only the first go on. `self` is tested before the members, since the pane
  // may have been closed under the dialog.
  if (!self || !_provider || answer != std::optional<bool>(true)) co_return;
  // The message's state may have moved on while the dialog was open. A false result is therefore
  // told as a changed status, with the hint to refresh, and messageWithdrawn is emitted only when
  // the message was really discarded.
  if (failed_send::discard(*_provider, account, conversation, id)) {
    emit messageWithdrawn(id);
    toast(this, QStringLiteral("success"), tr("消息已删除"));
  } else {
    toast(this, QStringLiteral("warning"), tr("消息状态已变化，请刷新会话后重试"));
  }
}

void MessageRowActions::resend(const Message &message) {
  // Repeats the menu's test because the message or the block may have changed since the menu was
  // built. An auth provider that is not set counts as no permission in the check that follows.
  if (!_provider || !message_row::canResend(message, _peerBlocked)) return;
  // Refusals come before anything is sent: the permission as it stands now, then the line.
  if (!_auth || !_auth->canSendMessages()) {
    emit tipRequested(tr("当前客服账号没有发送消息权限"), true);
    return;
  }
  // A guard map without "canSend" yields false, so an empty guard refuses the resend instead of
  // letting it through. Its "detail" text is shown when it is not blank, else the general
  // connection hint, and the tone "error" sets the tip's second argument.
  if (!_guard.value(QStringLiteral("canSend")).toBool()) {
    const QString detail = _guard.value(QStringLiteral("detail")).toString().trimmed();
    emit tipRequested(detail.isEmpty() ? tr("DM 当前未连接，请先刷新私信连接或重试连接")
                                       : detail,
                      _guard.value(QStringLiteral("tone")).toString() == QLatin1String("error"));
    return;
  }
  emit actionStarted(QStringLiteral("resend"), message->id);
  runDetached(runResend(message), QStringLiteral("message row resend"));
}

void MessageRowActions::verify(const Message &message) {
  if (!_provider || !MessageProvider::canReconcileMessage(message)) return;
  emit actionStarted(QStringLiteral("verify"), message->id);
  runDetached(runVerify(message), QStringLiteral("message row verify"));
}

QCoro::Task<void> MessageRowActions::runReaction(Message message) {
  QPointer<MessageRowActions> self(this);
  const QString account = _accountId, conversation = _conversationId;
  try {
    // After a successful wait nothing of this object is touched, so `self` is tested only in the
    // handler, before the toast uses `this`.
    co_await _provider->toggleMessageReaction(account, conversation, message);
  } catch (const std::exception &e) {
    if (!self) co_return;
    const QString text = reactionFailureText(e);
    toast(this, QStringLiteral("error"), text.isEmpty() ? tr("点赞失败，请稍后重试") : text);
  }
}

QCoro::Task<void> MessageRowActions::runRecall(Message message, bool deleting) {
  QPointer<MessageRowActions> self(this);
  // Copied before the dialog opens: the pane may be switched to another conversation while it is
  // up, and the answer must still apply to the message the operator was asked about.
  const QString account = _accountId, conversation = _conversationId, id = message->id;
  const QString title = deleting ? tr("删除这条消息？") : tr("撤回这条消息？");
  const QString text =
      deleting ? tr("仅从当前账号的聊天记录中删除，对方仍会看到原消息，且不会撤回。删除后无法在工作台恢复。")
               : tr("撤回后双方都会看到“消息已撤回”，此操作不可撤销。");
  const QString confirm = deleting ? tr("删除") : tr("撤回");
  const std::optional<bool> answer =
      co_await AppDialog::showConfirm(this, title, text, confirm, tr("取消"), true);
  if (!self || !_provider || answer != std::optional<bool>(true)) co_return;
  // Emitted after the confirmation, so a cancelled dialog leaves no started action behind. The
  // same flag picks the signal name, the provider call and the texts, which keeps them in step.
  emit actionStarted(deleting ? QStringLiteral("delete") : QStringLiteral("recall"), id);
  try {
    if (deleting) co_await _provider->deleteMessage(account, conversation, id);
    else co_await _provider->recallMessage(account, conversation, id);
    if (!self) co_return;
    emit messageWithdrawn(id);
    toast(this, QStringLiteral("success"), deleting ? tr("消息已删除") : tr("消息已撤回"));
  } catch (const std::exception &e) {
    if (!self) co_return;
    toast(this, QStringLiteral("error"),
          (deleting ? tr("删除失败：%1") : tr("撤回失败：%1")).arg(displayText(exceptionText(e))));
  }
}

QCoro::Task<void> MessageRowActions::runResend(Message message) {
  QPointer<MessageRowActions> self(this);
  const QString account = _accountId, conversation = _conversationId, id = message->id;
  try {
    const MessageStatus status = co_await _provider->resendFailedMessage(account, conversation, id);
    if (!self || !_provider) co_return;
    const QString error = _provider->lastErrorText().trimmed();
    const QString notice = _provider->takeLastDeliveryNotice().value_or(QString());
    // A failed status is shown as an error; pending and unknown become a warning, because the
    // message may still arrive. For the remaining statuses a delivery notice is shown for 4
    // seconds if there is one, and a plain success stays silent.
    if (status == MessageStatus::failed)
      toast(this, QStringLiteral("error"), error.isEmpty() ? tr("消息重发失败") : error);
    else if (status == MessageStatus::pending || status == MessageStatus::unknown)
      toast(this, QStringLiteral("warning"),
            error.isEmpty() ? tr("消息已提交，等待确认") : error);
    else if (!notice.isEmpty())
      toast(this, QStringLiteral("warning"), notice, 4000);
  } catch (const std::exception &e) {
    if (!self) co_return;
    // Only the first marker goes here (the reaction toast drops every leading one).
    const QString text = displayText(exceptionText(e)).trimmed();
    toast(this, QStringLiteral("error"), text.isEmpty() ? tr("消息重发失败") : text);
  }
}

QCoro::Task<void> MessageRowActions::runVerify(Message message) {
  QPointer<MessageRowActions> self(this);
  const QString account = _accountId, conversation = _conversationId, id = message->id;
  try {
    co_await _provider->reconcilePendingMessage(account, conversation, id);
  } catch (const std::exception &) {
    // The check keeps its failure as the chat core's last error, shown below.
  }
  // Reached after a normal return as well as after an exception, so an error text left behind by
  // either is shown once. An empty error text means no tip at all.
  if (!self || !_provider) co_return;
  const QString error = _provider->lastErrorText().trimmed();
  if (!error.isEmpty()) emit tipRequested(error, true);
}

// ---- MessageRowState ----------------------------------------------------------------------

MessageRowState::MessageRowState(QObject *parent)
    : QObject(parent), _translation(new MessageTranslationState(this)) {}

MessageRowState::~MessageRowState() {
  if (_actions) _actions->unwatchRow(this);
}

void MessageRowState::setMessageValue(const QVariant &value) { setMessage(value.value<Message>()); }

void MessageRowState::setMessage(const Message &message) {
  if (_message.isSameInstance(message)) return;
  // Only these four fields make it another message. A new reaction or status comes as a new
  // instance too, but must not fold an expanded text or free a running request's buttons. A client
  // id replaced by a backend id does count as another message.
  const bool identity = _message->id != message->id || _message->content != message->content ||
                        _message->type != message->type || _message->isMe != message->isMe;
  _message = message;
  if (identity) {
    // Another message in this (reused) row: nothing of the old one's request actions stays,
    // and its text shows from its start.
    ++_generation;
    _approving = false;
    _deleting = false;
    _shownTextUnits = message_row::kShownTextUnits;
  }
  recompute();
}

bool MessageRowState::contentBreaksLines() const {
  // The shown part only (a long text is shown in bounded parts): at most its first units.
  const QStringView shown = QStringView(_message->content).left(_shownTextUnits);
  return std::any_of(shown.begin(), shown.end(), [](QChar c) {
    switch (c.unicode()) {
      // Besides the ASCII breaks these are Unicode's next line, line separator and paragraph
      // separator, which break a line just as "\n" does. Testing "\n" alone would take such a text
      // for a single line.
      case u'\n': case u'\r': case u'\v': case u'\f': case 0x0085: case 0x2028: case 0x2029: return true;
      default: return false;
    }
  });
}

void MessageRowState::showMoreContent() {
  if (!contentCut()) return;
  // A text of 20,000 units goes from 2,000 shown to 10,000, then 18,000, and is whole at a limit
  // of 26,000. The message itself is unchanged, so messageChanged is enough and nothing is
  // recomputed.
  _shownTextUnits += message_row::kMoreTextUnits;
  emit messageChanged();
}

void MessageRowState::playEntry(QQuickItem *row) {
  if (!row) return;
  // One animation for both values, written to the row directly: its opacity from 0 to 1 on an
  // in-quad curve and its scale from 0.8 to 1 on an out-back one, over 300 ms, each value what
  // a property animation of its own from the same start to the same end would give.
  auto *entry = new QVariantAnimation(this);
  entry->setStartValue(0.0);
  entry->setEndValue(1.0);
  entry->setDuration(300);
  connect(entry, &QVariantAnimation::valueChanged, row, [row](const QVariant &value) {
    // Halfway through, at 150 ms, the in-quad curve gives 0.25, so the row is at a quarter of its
    // opacity. The out-back curve passes 1 before it settles, so the scale goes slightly beyond
    // full size on the way. The curves are static because this runs for each frame.
    static const QEasingCurve fade(QEasingCurve::InQuad), grow(QEasingCurve::OutBack);
    const qreal progress = value.toReal();
    row->setOpacity(0.0 + (1.0 - 0.0) * fade.valueForProgress(progress));
    row->setScale(0.8 + (1.0 - 0.8) * grow.valueForProgress(progress));
  });
  entry->start(QAbstractAnimation::DeleteWhenStopped);
  _entry = entry;
}

void MessageRowState::setActions(MessageRowActions *actions) {
  if (_actions == actions) return;
  if (_actions) {
    // The old pane object must forget this row before the pointer is replaced; afterwards nothing
    // here could reach it, and it would go on telling the row about changes in a list the row has
    // left.
    _actions->unwatchRow(this);
    disconnect(_actions, nullptr, this, nullptr);
  }
  _actions = actions;
  if (_actions) {
    connect(_actions, &MessageRowActions::contextChanged, this, [this] {
      // A request still running was started under the old context. The new generation keeps its
      // end from clearing flags that a later request may have set.
      ++_generation;
      _approving = false;
      _deleting = false;
      // A pooled row is not on show, so the work is put off and only noted; setPooled makes up for
      // it when the row is used again.
      if (_pooled) {
        _contextChangedWhilePooled = true;
        return;
      }
      recompute();
    });
    connect(_actions, &MessageRowActions::modelChanged, this, [this] {
      watchModel();
      readModelRow();
    });
  }
  watchModel();
  // One recompute is enough: a new record brings it through setMessage, and only when the record
  // is the one already held, or there is none, is it called directly.
  if (const Message *m = watchedRow(); m && !_message.isSameInstance(*m)) {
    readModelRow();  // recomputes with the new actions as well
    return;
  }
  recompute();
}

// A negative index detaches the row: watchModel unregisters it and readModelRow finds no record,
// so the message set last stays as it is.
void MessageRowState::setModelRow(int row) {
  if (row == _modelRow) return;
  _modelRow = row;
  emit modelRowChanged();
  watchModel();
  readModelRow();
}

// Must run before readModelRow whenever the index, the actions or the list changes, since
// watchedRow looks only at the two pointers stored here. A paced list counts only together with a
// model.
void MessageRowState::watchModel() {
  MessageListModel *source = _actions && _modelRow >= 0 ? _actions->model() : nullptr;
  MessageListPacing *rows = source ? _actions->rows() : nullptr;
  _watchedModel = source;
  _watchedRows = rows;
  // The actions tell the row of the changes of its list (MessageRowActions::watchRow).
  if (!_actions) return;
  if (source)
    _actions->watchRow(this);
  else
    _actions->unwatchRow(this);
}

// The pointer leads into the list's own storage and holds only until the list changes, so callers
// compare or copy the record at once. An index past the end, as can happen while rows are being
// removed, gives null, and the row keeps its message.
const Message *MessageRowState::watchedRow() const {
  if (_modelRow < 0) return nullptr;
  if (_watchedRows) return _modelRow < _watchedRows->count() ? &_watchedRows->at(_modelRow) : nullptr;
  if (_watchedModel) return _modelRow < _watchedModel->count() ? &_watchedModel->at(_modelRow) : nullptr;
  return nullptr;
}

void MessageRowState::readModelRow() {
  if (_pooled) return;
  if (const Message *m = watchedRow()) setMessage(*m);
}

void MessageRowState::setPooled(bool pooled) {
  if (pooled == _pooled) return;
  _pooled = pooled;
  if (_pooled) {
    // Its end values at once (the animation is let go as it stops).
    if (_entry) _entry->setCurrentTime(_entry->totalDuration());
    return;
  }
  // Catches up with what was skipped in the pool, with at most one recompute: a different record
  // brings its own, which covers a changed context as well. The flag is cleared in both cases, so
  // that it does not cause another recompute next time.
  const bool contextChanged = std::exchange(_contextChangedWhilePooled, false);
  const Message *m = watchedRow();
  if (m && !_message.isSameInstance(*m)) {
    setMessage(*m);  // recomputes with the conversation as it stands
    return;
  }
  if (contextChanged) recompute();
}

// Uses the window's clock, so that the row agrees with the window's other timing, and the system
// time while the row does not belong to a window runtime.
qint64 MessageRowState::nowMs() const {
  WindowRuntime *runtime = WindowRuntime::fromObject(this);
  return runtime ? runtime->clock().nowMs() : QDateTime::currentMSecsSinceEpoch();
}

// requestChanged is emitted outright because refreshRequest stays quiet when the request state is
// the same, and a new language changes only the wording of the note.
void MessageRowState::retranslate() {
  recompute();
  _translation->retranslate();
  emit requestChanged();  // the note under the request actions
}

void MessageRowState::recompute() {
  followUiLanguage(this, _languageConnection, &MessageRowState::retranslate);
  _kind = message_row::contentKind(_message);
  _sticker = _kind == message_row::ContentKind::sticker;
  _bare = message_row::usesBareMediaBubble(_message, _kind);
  _hearts = message_row::heartCount(_message.tail().reactions);
  MessageProvider *provider = _actions ? _actions->provider() : nullptr;
  // With no hearts the provider is not asked at all. Without actions or a provider the row counts
  // as not liked, so `_reacted` being false does not prove that the operator has not liked the
  // message.
  _reacted = provider && _hearts > 0 && provider->isMessageReactedByMe(_message, _actions->accountId());
  if (_kind == message_row::ContentKind::notice) {
    const MessageType type = _message.semanticDisplayType();
    _system = message_row::parseSystemContent(_message->content, type);
    _visual = message_row::systemVisual(type);
  } else {
    _system = {};
    _visual = {};
  }
  // Taken only after the kind, hearts and notice fields are set, as shape() reads them through the
  // getters. messageChanged goes out on each recompute, since values outside Shape, such as the
  // text, may differ; shapeChanged goes out only when a value inside it does.
  Shape next = shape();
  const bool reshaped = !(next == _shape);
  _shape = std::move(next);
  emit messageChanged();
  if (reshaped) emit shapeChanged();
  refreshRequest();
  _translation->setContext(_message, _actions ? _actions->conversationId() : QString());
}

// Only a notice card in a conversation listens to the chat core for the request context.
void MessageRowState::refreshRequest() {
  MessageProvider *provider = _actions ? _actions->provider() : nullptr;
  const QString conversation = _actions ? _actions->conversationId().trimmed() : QString();
  const bool wanted = provider && !conversation.isEmpty() && _kind == message_row::ContentKind::notice;
  // Disconnecting also makes the handle test false, so the row can connect again if it later shows
  // a notice. While it is connected, further recomputes add no second connection.
  if (!wanted && _providerConnection) disconnect(_providerConnection);
  if (wanted && !_providerConnection)
    _providerConnection = connect(provider, &MessageProvider::changed, this, &MessageRowState::refreshRequest);
  std::optional<ConversationRequestActionState> request =
      wanted ? provider->getConversationRequestActionState(conversation) : std::nullopt;
  const bool show = message_row::shouldShowRequestActions(request, _message.semanticDisplayType(), _system,
                                                          _message->content);
  // This method is itself the slot for the provider's changed signal, which can fire for things
  // unrelated to this request. Without the comparison each of them would make the view update its
  // request buttons.
  if (request == _request && show == _showRequest) return;
  _request = std::move(request);
  _showRequest = show;
  emit requestChanged();
}

// A snapshot compared with the previous one to decide on shapeChanged. A getter whose readers rely
// on that signal must be added here, or its change goes unnoticed.
MessageRowState::Shape MessageRowState::shape() const {
  Shape s;
  s.kind = kind();
  s.avatarUrl = avatarUrl();
  s.imageUrl = imageUrl();
  s.replyText = replyText();
  s.markerText = markerText();
  s.auditTitle = auditTitle();
  s.heartCountText = heartCountText();
  s.heartTooltip = heartTooltip();
  s.status = status();
  s.failureReason = failureReason();
  s.appealStatus = appealStatus();
  s.systemLabel = systemLabel();
  s.systemBody = systemBody();
  s.systemIcon = systemIcon();
  s.systemTone = systemTone();
  s.heartCount = heartCount();
  s.sendErrorCode = sendErrorCode();
  s.isNotice = isNotice();
  s.isMe = isMe();
  s.bare = bare();
  s.sticker = sticker();
  s.hasReply = hasReply();
  s.hasMarker = hasMarker();
  s.reactedByMe = reactedByMe();
  s.canAppeal = canAppeal();
  s.hasVerify = hasVerify();
  s.hasResend = hasResend();
  s.hasDiscard = hasDiscard();
  return s;
}

QString MessageRowState::imageUrl() const {
  if (_kind != message_row::ContentKind::image && _kind != message_row::ContentKind::sticker) return {};
  // The text wins when it is itself a picture address; otherwise the address comes from the
  // message's media, and it is empty when there is none.
  if (message_row::looksLikeRenderableImageUrl(_message->content)) return _message->content.trimmed();
  return _message->media ? _message->media->primaryImageUrl() : QString();
}

QString MessageRowState::replyText() const {
  return _message.tail().replyTo ? message_row::replyQuoteText(*_message.tail().replyTo) : QString();
}

QString MessageRowState::markerText() const {
  return _message.tail().operatorMarker ? message_row::supervisorMarkerText(*_message.tail().operatorMarker)
                                        : QString();
}

bool MessageRowState::hasVerify() const { return _actions && MessageProvider::canReconcileMessage(_message); }

bool MessageRowState::hasResend() const {
  return _actions && message_row::canResend(_message, _actions->peerBlocked());
}

bool MessageRowState::hasDiscard() const { return _actions && message_row::canDiscard(_message); }

// The note explains why only Delete is offered, so it needs a request that can be deleted but not
// approved. `_showRequest` is tested first: `_request` is read without a check of its own and must
// hold a value by then.
QString MessageRowState::requestNote() const {
  return _showRequest && _request->canDelete() && !_request->canApprove()
             ? message_row::requestMissingSecUidNote()
             : QString();
}

QVariantList MessageRowState::contextMenuEntries() const {
  if (isNotice()) return {};
  message_row::MenuInputs in;
  in.reactedByMe = _reacted;
  in.hasDelete = _actions && _actions->canDeleteMessages();
  in.hasAppeal = hasAppeal();
  // Read at each call, because recall ends an hour after sending: at 59 minutes it can be offered
  // and at 61 it cannot, so a list must not be kept for a later opening.
  in.nowMs = nowMs();
  in.hasTranslation = _translation->resultShown();
  return toVariant(message_row::contextMenuEntries(_message, in));
}

QVariantList MessageRowState::sheetEntries() const {
  message_row::MenuInputs in;
  in.reactedByMe = _reacted;
  in.hasDelete = _actions && _actions->canDeleteMessages();
  in.hasAppeal = hasAppeal();
  in.nowMs = nowMs();
  in.hasTranslation = _translation->resultShown();
  return toVariant(message_row::sheetEntries(_message, in));
}

// The names match MenuEntry::action. The three copy actions work without a pane object and the
// others need one. A name not handled here, such as "time" or "appealPending", does nothing.
void MessageRowState::perform(const QString &action) {
  if (action == QLatin1String("copyText")) return copyText();
  if (action == QLatin1String("copyImageLink")) return copyImageLink();
  if (action == QLatin1String("copyTranslation")) return _translation->copyTranslatedContent();
  if (!_actions) return;
  if (action == QLatin1String("react")) _actions->toggleReaction(_message);
  else if (action == QLatin1String("reply")) _actions->reply(_message);
  else if (action == QLatin1String("recall")) _actions->recall(_message);
  else if (action == QLatin1String("delete")) _actions->remove(_message);
  else if (action == QLatin1String("resend")) resend();
  else if (action == QLatin1String("discard")) discard();
  else if (action == QLatin1String("verify")) verify();
  else if (action == QLatin1String("appeal")) appeal();
  else if (action == QLatin1String("openImage")) {
    const QString url = imageUrl();
    if (!url.isEmpty()) _actions->openImage(url);
  }
}

void MessageRowState::toggleReaction() {
  if (_actions) _actions->toggleReaction(_message);
}
void MessageRowState::resend() {
  if (!_actions) return;
  // The entry may have been on screen while the message changed. If a resend is no longer possible
  // the reason is shown, and when resendRefusal has none to give, nothing happens.
  if (hasResend()) {
    _actions->resend(_message);
    return;
  }
  const QString refusal = message_row::resendRefusal(_message, _actions->peerBlocked());
  if (!refusal.isEmpty()) toast(this, QStringLiteral("warning"), refusal);
}
void MessageRowState::discard() {
  if (_actions && hasDiscard()) _actions->discard(_message);
}
void MessageRowState::verify() {
  if (_actions && hasVerify()) _actions->verify(_message);
}
void MessageRowState::appeal() {
  if (_actions && hasAppeal()) _actions->appeal(_message);
}

void MessageRowState::doubleTapLike() {
  if (isNotice() || !message_row::canReply(_message)) return;
  // The reaction is a toggle, so on a message already liked it would take the like away. The heart
  // still plays there, which answers the gesture without sending anything.
  if (!_reacted && _actions) _actions->toggleReaction(_message);
  playDoubleTapHeart();
}

void MessageRowState::playDoubleTapHeart() {
  // The timer is created on first use from the window's clock, so a row outside a window runtime
  // shows no heart.
  if (!_heartTimer) {
    WindowRuntime *runtime = WindowRuntime::fromObject(this);
    if (!runtime) return;
    _heartTimer = runtime->clock().createTimer();
    _heartTimer->setSingleShot(true);
    _heartTimer->setInterval(kDoubleTapHeartMs);
    connect(_heartTimer.get(), &Timer::timeout, this, [this] {
      _heartShown = false;
      emit heartChanged();
    });
  }
  // A second double tap while the heart is up starts the interval afresh, so it stays for
  // kDoubleTapHeartMs after the last tap, and heartChanged is not emitted again for a heart
  // already shown.
  _heartTimer->stop();
  if (!_heartShown) {
    _heartShown = true;
    emit heartChanged();
  }
  _heartTimer->start();
}

void MessageRowState::copyText() {
  // Takes the whole message text, even when the bubble shows just its first 2,000 units.
  const QString text = _message->content.trimmed();
  if (text.isEmpty()) {
    toast(this, QStringLiteral("warning"), tr("当前消息暂无可复制内容"));
    return;
  }
  QGuiApplication::clipboard()->setText(text);
  toast(this, QStringLiteral("success"), tr("已复制消息内容"));
}

void MessageRowState::copyImageLink() {
  const QString url = imageUrl();
  if (url.trimmed().isEmpty()) {
    toast(this, QStringLiteral("warning"), tr("当前图片暂无可复制链接"));
    return;
  }
  // A "data:" address is the picture's content itself and no link, so it is not put on the
  // clipboard; the operator is told that a link can be copied once sending has finished.
  if (url.startsWith(QLatin1String("data:"))) {
    toast(this, QStringLiteral("info"),
          tr("图片发送完成后才能复制链接"));
    return;
  }
  QGuiApplication::clipboard()->setText(url);
  toast(this, QStringLiteral("success"), tr("已复制图片链接"));
}

void MessageRowState::approveRequest() {
  MessageProvider *provider = _actions ? _actions->provider() : nullptr;
  const QString conversation = _actions ? _actions->conversationId().trimmed() : QString();
  // Approve and delete exclude each other, and a second press does nothing while either runs.
  // Approve sets its flag before the coroutine starts, whereas delete sets its own only after the
  // confirmation.
  if (!provider || conversation.isEmpty() || _approving || _deleting) return;
  _approving = true;
  emit requestChanged();
  runDetached(runApprove(conversation), QStringLiteral("message request approve"));
}

void MessageRowState::deleteRequest() {
  MessageProvider *provider = _actions ? _actions->provider() : nullptr;
  const QString conversation = _actions ? _actions->conversationId().trimmed() : QString();
  if (!provider || conversation.isEmpty() || _approving || _deleting) return;
  const QString name = _request ? _request->displayName.trimmed() : QString();
  runDetached(runDeleteRequest(conversation, name), QStringLiteral("message request delete"));
}

QCoro::Task<void> MessageRowState::runApprove(QString conversationId) {
  QPointer<MessageRowState> self(this);
  QPointer<MessageRowActions> pane(_actions);
  // Remembers which message and context the approval was started for, because a reused row keeps
  // the same object and `self` alone could not tell the difference.
  const quint64 generation = _generation;
  QPointer<MessageProvider> provider = _actions->provider();
  // The outcome is told while the chat pane is there, even when the approval itself made
  // this row go (the history reloads).
  try {
    co_await provider->approveConversationRequest(conversationId);
    if (pane) toast(pane, QStringLiteral("success"), tr("已批准该消息请求"));
  } catch (const std::exception &e) {
    // A failure is told only while both the pane and this row exist; a success needs only the
    // pane.
    if (pane && self)
      toast(pane, QStringLiteral("error"),
            tr("批准消息请求失败：%1").arg(reactionFailureText(e)));
  }
  // If the row was started at generation 4 and is now at 5, its flags were already reset, and
  // `_approving` may belong to a newer approval. Clearing it here would free the buttons in the
  // middle of that one.
  if (!self || generation != _generation) co_return;
  _approving = false;
  emit requestChanged();
}

QCoro::Task<void> MessageRowState::runDeleteRequest(QString conversationId, QString name) {
  QPointer<MessageRowState> self(this);
  QPointer<MessageRowActions> pane(_actions);
  const quint64 generation = _generation;
  const QString who = name.isEmpty() ? tr("该用户") : name;
  const QString text = tr("删除后将拒绝这条来自%1的消息请求，且会从当前会话列表中移除。").arg(who);
  const std::optional<bool> answer = co_await AppDialog::showConfirm(
      this, tr("删除消息请求"), text, tr("确认删除"), tr("取消"), true);
  // An answer given after the row moved on to another message or context is dropped, so a
  // confirmation is not carried out from a row that no longer shows the request it was asked
  // about.
  if (!self || generation != _generation || answer != std::optional<bool>(true)) co_return;
  MessageProvider *provider = _actions ? _actions->provider() : nullptr;
  // Tested again because `_deleting` was not yet set while the dialog was open, so an approval or
  // another delete may have started meanwhile.
  if (!provider || _approving || _deleting) co_return;
  QPointer<MessageProvider> guard(provider);
  _deleting = true;
  emit requestChanged();
  // A deleted request leaves the conversation list, and this row with it: the outcome is
  // told while the chat pane is there.
  try {
    co_await guard->deleteConversationRequest(conversationId);
    if (pane) toast(pane, QStringLiteral("success"), tr("已删除该消息请求"));
  } catch (const std::exception &e) {
    if (pane && self)
      toast(pane, QStringLiteral("error"),
            tr("删除消息请求失败：%1").arg(reactionFailureText(e)));
  }
  if (!self || generation != _generation) co_return;
  _deleting = false;
  emit requestChanged();
}
