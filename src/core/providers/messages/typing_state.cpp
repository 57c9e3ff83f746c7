#include "core/providers/messages/typing_state.h"

#include <algorithm>

#include "core/json/chat_readers.h"
#include "core/models/ws_message.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/message_state.h"
#include "core/services/websocket_service.h"
#include "core/utils/clock.h"

namespace {

const QString kTypingType = QStringLiteral("cs_chat_typing");

// A timer that is done with: stopped now, deleted once the loop is back (it may be the
// sender whose timeout is being handled).
void retire(std::unique_ptr<Timer> &timer) {
  if (!timer) return;
  timer->stop();
  timer.release()->deleteLater();
}

}  // namespace

struct TypingState::LocalSession {
  QString accountId;
  QString conversationId;
  std::unique_ptr<Timer> repeatTimer;
  std::unique_ptr<Timer> stopTimer;
  ~LocalSession() {
    retire(repeatTimer);
    retire(stopTimer);
  }
};

struct TypingState::RemoteState {
  QString accountId;
  QString senderUid;
  qint64 expiresAtMs = 0;
};

TypingState::TypingState(MessageProvider &facade, MessageState &state) : _facade(facade), _state(state) {}

TypingState::~TypingState() { retire(_expiryTimer); }

void TypingState::notify() {
  if (_state.disposed) return;
  // Inside a realtime batch the batch tells the listeners once at its end.
  if (_state.chatEventBatchActive) {
    _state.live.chatEventBatchNeedsNotify = true;
    return;
  }
  _facade.notifyListeners();
}

// ---- outgoing ---------------------------------------------------------------------------------

bool TypingState::sendFrame(const QString &accountId, const QString &conversationId, bool typing) {
  json::object payload;
  payload["account_id"] = json::str(accountId);
  payload["conversation_id"] = json::str(conversationId);
  payload["status"] = typing ? "typing" : "clear";
  payload["stay_time"] = typing ? kTypingStayMs : 0;
  return _facade.webSocket().sendEphemeral(kTypingType, payload);
}

void TypingState::reportLocalTyping(const QString &accountId, const QString &conversationId, bool isTyping) {
  const QString account = accountId.trimmed();
  const QString conversation = conversationId.trimmed();
  if (_state.disposed || account.isEmpty() || conversation.isEmpty()) return;
  const QString key = chat_json::pairKey(account, conversation);
  if (!isTyping) {
    stopLocalTyping(key, true);
    return;
  }
  for (const QString &other : _local.keys())
    if (other != key) stopLocalTyping(other, true);

  std::shared_ptr<LocalSession> session = _local.value(key);
  if (!session) {
    session = std::make_shared<LocalSession>();
    session->accountId = account;
    session->conversationId = conversation;
    _local.insert(key, session);
    if (!sendFrame(account, conversation, true)) {
      _local.remove(key);  // the channel is down: no session, no "clear"
      return;
    }
    Clock &clock = _facade.clock();
    session->repeatTimer = clock.createTimer();
    session->repeatTimer->setSingleShot(false);
    QObject::connect(session->repeatTimer.get(), &Timer::timeout, session->repeatTimer.get(),
                     [this, key] { repeat(key); });
    session->repeatTimer->start(kRepeatMs);
    session->stopTimer = clock.createTimer();
    session->stopTimer->setSingleShot(true);
    QObject::connect(session->stopTimer.get(), &Timer::timeout, session->stopTimer.get(),
                     [this, key] { stopLocalTyping(key, true); });
  }
  session->stopTimer->start(kIdleStopMs);
}

void TypingState::repeat(const QString &key) {
  const std::shared_ptr<LocalSession> session = _local.value(key);
  if (!session) return;
  if (!sendFrame(session->accountId, session->conversationId, true)) stopLocalTyping(key, false);
}

void TypingState::stopLocalTyping(const QString &key, bool sendClear) {
  const std::shared_ptr<LocalSession> session = _local.take(key);
  if (!session) return;
  retire(session->repeatTimer);
  retire(session->stopTimer);
  if (sendClear) sendFrame(session->accountId, session->conversationId, false);
}

void TypingState::stopAllLocalTyping() {
  for (const QString &key : _local.keys()) stopLocalTyping(key, true);
}

// ---- incoming ---------------------------------------------------------------------------------

QString TypingState::normalizedStatus(const json::object &payload) {
  const QString status = chat_json::trimmedTextOf(chat_json::find(payload, "status")).toLower();
  static const QStringList clear = {"clear", "stop", "idle", "false", "0", "4"};
  static const QStringList typing = {"typing", "start", "true", "1", "3"};
  if (clear.contains(status)) return QStringLiteral("clear");
  if (typing.contains(status)) return QStringLiteral("typing");
  const json::value *flag = chat_json::find(payload, "is_typing");
  if (flag && flag->is_bool()) return flag->as_bool() ? QStringLiteral("typing") : QStringLiteral("clear");
  return {};
}

std::optional<qint64> TypingState::remoteDurationMs(qint64 expiresAt, qint64 nowMs) {
  if (expiresAt > 0 && expiresAt < 1'000'000'000'000LL) expiresAt *= 1000;
  if (expiresAt >= 1 && nowMs >= expiresAt) return std::nullopt;
  const qint64 duration = expiresAt >= 1 ? expiresAt - nowMs : kDefaultRemoteMs;
  return std::clamp(duration, kMinRemoteMs, kMaxRemoteMs);
}

void TypingState::handleCSChatTyping(const WSMessage &message) {
  if (_state.disposed) return;
  const chat_json::MapRef payload = chat_json::asMap(&message.payload);
  if (payload.empty()) return;
  const QString conversation = chat_json::firstNonEmptyText(*payload, {"conversation_id", "conversationId"});
  if (conversation.isEmpty()) return;
  QString account = chat_json::firstNonEmptyText(*payload, {"account_id", "accountId"});
  if (account.isEmpty()) {
    if (const json::object *meta = _state.records.meta(conversation))
      account = chat_json::trimmedTextOf(chat_json::find(*meta, "account_id"));
  }
  if (account.isEmpty()) account = _state.accountOfConversation(conversation).trimmed();
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (account.isEmpty()) account = active;
  if (account.isEmpty()) return;
  if (!active.isEmpty() && active != account) return;  // only the active account's typing shows
  const QString status = normalizedStatus(*payload);
  if (status.isEmpty()) return;

  const QString key = chat_json::pairKey(account, conversation);
  if (status == QLatin1String("clear")) {
    if (_remote.remove(key) > 0) notify();
    return;
  }
  const qint64 now = _facade.clock().nowMs();
  const std::optional<qint64> duration = remoteDurationMs(chat_json::parseInt(chat_json::find(*payload, "expires_at"), 0), now);
  if (!duration) return;
  const qint64 expiresAt = now + *duration;

  std::shared_ptr<RemoteState> state = _remote.value(key);
  const bool isNew = !state;
  const bool wasExpired = state && state->expiresAtMs <= now;
  if (isNew) {
    state = std::make_shared<RemoteState>();
    state->accountId = account;
    state->senderUid = chat_json::trimmedTextOf(chat_json::find(*payload, "sender_uid"));
    _remote.insert(key, state);
  }
  state->expiresAtMs = expiresAt;
  // An extension leaves the timer where it is: when it fires, it finds this state not yet
  // due and waits again for the earliest one still held.
  if (!_expiryTimer || !_expiryTimer->isActive() || expiresAt < _expiryDueMs) armExpiry(expiresAt, now);
  if (isNew || wasExpired) notify();
}

void TypingState::armExpiry(qint64 dueMs, qint64 nowMs) {
  if (!_expiryTimer) {
    _expiryTimer = _facade.clock().createTimer();
    _expiryTimer->setSingleShot(true);
    QObject::connect(_expiryTimer.get(), &Timer::timeout, _expiryTimer.get(), [this] { expireDue(); });
  }
  _expiryDueMs = dueMs;
  _expiryTimer->start(int(std::max<qint64>(0, dueMs - nowMs)));
}

void TypingState::expireDue() {
  const qint64 now = _facade.clock().nowMs();
  bool removed = false;
  qint64 next = 0;
  for (auto it = _remote.begin(); it != _remote.end();) {
    const qint64 due = (*it)->expiresAtMs;
    if (due <= now) {
      it = _remote.erase(it);
      removed = true;
      continue;
    }
    if (next == 0 || due < next) next = due;
    ++it;
  }
  if (next > 0) armExpiry(next, now);
  // Indications that end together (a burst of peers typing, ended by one stretch of time)
  // tell the listeners once.
  if (removed) notify();
}

bool TypingState::isRemoteTyping(const QString &accountId, const QString &conversationId,
                                 const QString &participantUserId) const {
  QString account = accountId.trimmed();
  if (account.isEmpty()) account = _state.activeAccountId.value_or(QString()).trimmed();
  const qint64 now = _facade.clock().nowMs();
  if (const std::shared_ptr<RemoteState> state = _remote.value(chat_json::pairKey(account, conversationId)))
    return state->expiresAtMs > now;
  const QString peer = participantUserId.trimmed();
  if (peer.isEmpty()) return false;
  for (const std::shared_ptr<RemoteState> &state : _remote)
    if (state->accountId == account && state->senderUid == peer && state->expiresAtMs > now) return true;
  return false;
}

void TypingState::clearRemoteTypingStates() {
  const bool had = !_remote.isEmpty();
  _remote.clear();
  if (_expiryTimer) _expiryTimer->stop();
  if (had) notify();
}
