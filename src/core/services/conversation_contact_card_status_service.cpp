#include "core/services/conversation_contact_card_status_service.h"

#include <QPointer>

#include "core/json/contact_card_readers.h"
#include "core/models/ws_message.h"
#include "core/services/api_service.h"
#include "core/services/websocket_service.h"
#include "core/utils/async.h"
#include "core/utils/clock.h"
#include "core/utils/logging.h"
#include "core/window/window_runtime.h"

QCoro::Task<ContactCardFetch> fetchContactCard(ApiService &api, QString accountId, QString conversationId) {
  ContactCardFetch out;
  try {
    const boost::json::object body = co_await api.getConversationContactCard(accountId, conversationId);
    out.response = ConversationContactCardResponse::fromJson(body);
  } catch (const AppException &e) {
    out.failure = e.message();
  } catch (const std::exception &e) {
    out.failure = QString::fromUtf8(e.what());
  }
  co_return out;
}

namespace bj = boost::json;
using card_json::member;

ConversationContactCardStatusSnapshot ConversationContactCardStatusSnapshot::loading(const QString &accountId,
                                                                                     const QString &conversationId,
                                                                                     const QString &participantUserId,
                                                                                     qint64 nowMs) {
  ConversationContactCardStatusSnapshot s;
  s.accountId = accountId.trimmed();
  s.conversationId = conversationId.trimmed();
  s.participantUserId = participantUserId.trimmed();
  s.kind = Kind::Loading;
  s.fetchedAtMs = nowMs;
  return s;
}

void ContactCardStatusWatch::set(std::optional<ConversationContactCardStatusSnapshot> snapshot) {
  if (_snapshot == snapshot) return;
  _snapshot = std::move(snapshot);
  emit changed();
}

QString ContactCardStatusWatch::kindName() const {
  if (!_snapshot) return {};
  switch (_snapshot->kind) {
    case ConversationContactCardStatusSnapshot::Kind::Loading: return QStringLiteral("loading");
    case ConversationContactCardStatusSnapshot::Kind::Ready: return QStringLiteral("ready");
    case ConversationContactCardStatusSnapshot::Kind::Empty: return QStringLiteral("empty");
    case ConversationContactCardStatusSnapshot::Kind::Restricted: return QStringLiteral("restricted");
    case ConversationContactCardStatusSnapshot::Kind::Error: return QStringLiteral("error");
  }
  return {};
}

ConversationContactCardStatusService::ConversationContactCardStatusService(ApiService &api, WebSocketService &ws,
                                                                           Clock &clock, QObject *parent)
    : QObject(parent), _api(api), _clock(clock), _emptyWatch(new ContactCardStatusWatch(this)) {
  ws.on(QStringLiteral("cs_chat_contact_card_updated"), this, &ConversationContactCardStatusService::onCardUpdated);
  for (const char *type : {"cs_account_bindings_changed", "cs_account_bind", "cs_account_unbind"})
    ws.on(QString::fromLatin1(type), this, &ConversationContactCardStatusService::onBindingChanged);
}

ConversationContactCardStatusService::~ConversationContactCardStatusService() = default;

std::unique_ptr<ConversationContactCardStatusService> ConversationContactCardStatusService::createDefault(
    WindowRuntime &runtime) {
  return std::make_unique<ConversationContactCardStatusService>(runtime.service<ApiService>(),
                                                                runtime.service<WebSocketService>(), runtime.clock());
}

bool ConversationContactCardStatusService::isSyntheticNotificationConversation(const QString &accountId,
                                                                               const QString &conversationId) {
  const QString account = accountId.trimmed().toLower();
  const QString conversation = conversationId.trimmed().toLower();
  if (account.isEmpty() || conversation.isEmpty()) return true;
  if (account == QLatin1String("system")) return true;
  static const QStringList notices{QStringLiteral("system"),      QStringLiteral("supervisor"),
                                   QStringLiteral("broadcast"),   QStringLiteral("system-demo"),
                                   QStringLiteral("supervisor-demo"), QStringLiteral("broadcast-demo")};
  return notices.contains(conversation);
}

QString ConversationContactCardStatusService::buildKey(const QString &accountId, const QString &conversationId) {
  const QString account = accountId.trimmed(), conversation = conversationId.trimmed();
  if (account.isEmpty() || conversation.isEmpty()) return {};
  return account + QLatin1Char('|') + conversation;
}

ContactCardStatusWatch *ConversationContactCardStatusService::watch(const QString &accountId,
                                                                     const QString &conversationId) {
  const QString key = buildKey(accountId, conversationId);
  if (key.isEmpty() || isSyntheticNotificationConversation(accountId, conversationId)) return _emptyWatch;
  ContactCardStatusWatch *&w = _watches[key];
  if (!w) {
    w = new ContactCardStatusWatch(this);
    auto it = _snapshots.constFind(key);
    if (it != _snapshots.constEnd()) w->set(*it);
  }
  return w;
}

bool ConversationContactCardStatusService::isFresh(const Snapshot &s) const {
  const qint64 limit = s.kind == Snapshot::Kind::Error ? kErrorFreshMs : kFreshMs;
  return _clock.nowMs() - s.fetchedAtMs <= limit;
}

void ConversationContactCardStatusService::publish(const QString &key, const Snapshot &s) {
  _snapshots.insert(key, s);
  ContactCardStatusWatch *&w = _watches[key];
  if (!w) w = new ContactCardStatusWatch(this);
  w->set(s);
}

std::optional<ConversationContactCardStatusSnapshot> ConversationContactCardStatusService::snapshot(
    const QString &accountId, const QString &conversationId) const {
  auto it = _snapshots.constFind(buildKey(accountId, conversationId));
  if (it == _snapshots.constEnd()) return std::nullopt;
  return *it;
}

bool ConversationContactCardStatusService::isLoading(const QString &accountId, const QString &conversationId) const {
  return _inFlight.contains(buildKey(accountId, conversationId));
}

void ConversationContactCardStatusService::ensureStatus(const QString &accountId, const QString &conversationId,
                                                        const QString &participantUserId, bool force) {
  if (isSyntheticNotificationConversation(accountId, conversationId)) return;
  const QString key = buildKey(accountId, conversationId);
  auto current = _snapshots.constFind(key);
  if (!force && current != _snapshots.constEnd() && isFresh(*current)) {
    const QString participant = participantUserId.trimmed();
    if (current->participantUserId.isEmpty() && !participant.isEmpty()) {
      Snapshot s = *current;
      s.participantUserId = participant;
      publish(key, s);
    }
    return;
  }
  if (auto running = _inFlight.find(key); running != _inFlight.end()) {
    // One request per key; a forced request (something changed meanwhile) asks for one more
    // load after the running one, whose reply may predate the change.
    if (force) running->followUp = true;
    if (running->participantUserId.isEmpty()) running->participantUserId = participantUserId.trimmed();
    return;
  }
  if (current == _snapshots.constEnd())
    publish(key, Snapshot::loading(accountId, conversationId, participantUserId, _clock.nowMs()));
  startLoad(key, accountId.trimmed(), conversationId.trimmed(), participantUserId.trimmed());
}

void ConversationContactCardStatusService::startLoad(const QString &key, const QString &accountId,
                                                     const QString &conversationId, const QString &participantUserId) {
  Q_UNUSED(accountId);
  Q_UNUSED(conversationId);
  const quint64 loadId = _nextLoadId++;
  _inFlight.insert(key, InFlight{loadId, false, participantUserId});
  if (_running >= kParallelLoads) {
    _waiting.append(key);
    return;
  }
  launch(key);
}

void ConversationContactCardStatusService::launch(const QString &key) {
  const InFlight f = _inFlight.value(key);
  ++_running;
  runDetached(load(key, key.section(QLatin1Char('|'), 0, 0), key.section(QLatin1Char('|'), 1), f.participantUserId,
                   f.id),
              QStringLiteral("ConversationContactCardStatusService::load"));
}

void ConversationContactCardStatusService::launchWaiting() {
  while (_running < kParallelLoads && !_waiting.isEmpty()) {
    const QString key = _waiting.takeFirst();
    if (_inFlight.contains(key)) launch(key);
  }
}

QCoro::Task<void> ConversationContactCardStatusService::load(QString key, QString accountId, QString conversationId,
                                                             QString participantUserId, quint64 loadId) {
  QPointer<ConversationContactCardStatusService> self(this);
  const quint64 revision = _revisions.value(key);
  std::optional<Snapshot> previous;
  if (auto it = _snapshots.constFind(key); it != _snapshots.constEnd() && it->kind != Snapshot::Kind::Loading)
    previous = *it;
  auto [response, failure] = co_await fetchContactCard(_api, accountId, conversationId);
  if (!self) co_return;
  const bool current = _revisions.value(key) == revision;
  if (current) {
    if (_inFlight.contains(key) && !_inFlight.value(key).participantUserId.isEmpty() && participantUserId.isEmpty())
      participantUserId = _inFlight.value(key).participantUserId;
    if (response) {
      publish(key, fromResponse(accountId, conversationId, participantUserId, *response));
    } else {
      qCDebug(lcUi).noquote() << QStringLiteral("加载会话名片状态失败: ") + failure;
      const qint64 now = _clock.nowMs();
      if (previous) {
        Snapshot s = *previous;
        if (s.participantUserId.isEmpty()) s.participantUserId = participantUserId;
        // Past its freshness window, so the next request reloads at once.
        s.fetchedAtMs = now - kFreshMs - 1;
        publish(key, s);
      } else {
        Snapshot s = Snapshot::loading(accountId, conversationId, participantUserId, now);
        s.kind = Snapshot::Kind::Error;
        publish(key, s);
      }
    }
  }
  finishLoad(key, loadId, current);
}

void ConversationContactCardStatusService::finishLoad(const QString &key, quint64 loadId, bool replyWasCurrent) {
  --_running;
  auto it = _inFlight.find(key);
  if (it == _inFlight.end() || it->id != loadId) {
    launchWaiting();
    return;
  }
  const InFlight done = *it;
  _inFlight.erase(it);
  if (!done.followUp && replyWasCurrent) {
    launchWaiting();
    return;
  }
  // The reply was older than the status shown, or a change arrived while it ran: load once
  // more so the newest state wins.
  const auto s = _snapshots.constFind(key);
  const QString account = key.section(QLatin1Char('|'), 0, 0);
  const QString conversation = key.section(QLatin1Char('|'), 1);
  QString participant = done.participantUserId;
  if (s != _snapshots.constEnd() && !s->participantUserId.isEmpty()) participant = s->participantUserId;
  startLoad(key, account, conversation, participant);
  launchWaiting();
}

ConversationContactCardStatusSnapshot ConversationContactCardStatusService::fromResponse(
    const QString &accountId, const QString &conversationId, const QString &participantUserId,
    const ConversationContactCardResponse &response) const {
  Snapshot s;
  s.accountId = accountId.trimmed();
  s.conversationId = conversationId.trimmed();
  const QString fromCard = response.card.participantUserId.trimmed();
  s.participantUserId = fromCard.isEmpty() ? participantUserId.trimmed() : fromCard;
  s.canViewProfile = response.permissions.canViewProfile;
  s.canEditProfile = response.permissions.canEditProfile;
  s.exists = response.exists;
  s.kind = !s.canViewProfile ? Snapshot::Kind::Restricted : (s.exists ? Snapshot::Kind::Ready : Snapshot::Kind::Empty);
  s.lifecycleStage = response.card.lifecycleStage.trimmed();
  s.version = response.card.version;
  s.updatedAt = response.card.updatedAt;
  s.fetchedAtMs = _clock.nowMs();
  return s;
}

void ConversationContactCardStatusService::applyResponse(const QString &accountId, const QString &conversationId,
                                                         const QString &participantUserId,
                                                         const ConversationContactCardResponse &response) {
  if (isSyntheticNotificationConversation(accountId, conversationId)) return;
  const QString key = buildKey(accountId, conversationId);
  ++_revisions[key];
  publish(key, fromResponse(accountId, conversationId, participantUserId, response));
}

void ConversationContactCardStatusService::onCardUpdated(const WSMessage &message) {
  const bj::object &payload = message.payloadObject();
  if (payload.empty()) return;
  const QString account = card_json::text(member(payload, "account_id"));
  if (account.isEmpty()) return;
  const QString conversation = card_json::text(member(payload, "conversation_id"));
  const QString participant = card_json::text(member(payload, "participant_user_id"));
  const bj::value *cardValue = member(payload, "card");
  const bj::object *card = cardValue && cardValue->is_object() ? &cardValue->get_object() : nullptr;
  const QString stage = card ? card_json::text(member(*card, "lifecycle_stage")) : QString();
  std::optional<QDateTime> updatedAt = card ? card_json::moment(member(*card, "updated_at")) : std::nullopt;
  if (!updatedAt) updatedAt = _clock.nowUtc();
  const qint64 version = card_json::integer(member(payload, "version"));

  QList<QString> matches;
  for (auto it = _snapshots.constBegin(); it != _snapshots.constEnd(); ++it) {
    const Snapshot &s = *it;
    if (s.accountId != account) continue;
    const bool byConversation = !conversation.isEmpty() && s.conversationId == conversation;
    const bool byParticipant = !participant.isEmpty() && !s.participantUserId.isEmpty() && s.participantUserId == participant;
    if (byConversation || byParticipant) matches.append(it.key());
  }
  for (const QString &key : std::as_const(matches)) {
    Snapshot s = _snapshots.value(key);
    if (s.canViewProfile) {
      s.kind = Snapshot::Kind::Ready;
      s.exists = true;
      if (!participant.isEmpty()) s.participantUserId = participant;
      if (!stage.isEmpty()) s.lifecycleStage = stage;
    }
    if (version >= 1) s.version = version;
    s.updatedAt = updatedAt;
    s.fetchedAtMs = _clock.nowMs();
    ++_revisions[key];
    publish(key, s);
    ensureStatus(s.accountId, s.conversationId, s.participantUserId, true);
  }
}

void ConversationContactCardStatusService::onBindingChanged(const WSMessage &message) {
  const bj::object &payload = message.payloadObject();
  QStringList accounts;
  auto add = [&accounts](const QString &id) {
    if (!id.isEmpty() && !accounts.contains(id)) accounts.append(id);
  };
  if (!payload.empty()) {
    for (const char *k : {"account_id", "accountId", "tiktok_account_id"}) add(card_json::text(member(payload, k)));
    if (const bj::value *ids = member(payload, "account_ids"); ids && ids->is_array())
      for (const bj::value &id : ids->get_array()) add(card_json::text(&id));
  }
  if (accounts.isEmpty()) {
    clearAll();
    return;
  }
  for (const QString &id : std::as_const(accounts)) invalidateAccount(id);
}

void ConversationContactCardStatusService::invalidateAccount(const QString &accountId) {
  const QString account = accountId.trimmed();
  if (account.isEmpty()) return;
  const QString prefix = account + QLatin1Char('|');
  QList<Snapshot> removed;
  for (auto it = _snapshots.begin(); it != _snapshots.end();) {
    if (it.key().startsWith(prefix)) {
      removed.append(*it);
      ++_revisions[it.key()];
      it = _snapshots.erase(it);
    } else {
      ++it;
    }
  }
  for (const Snapshot &old : std::as_const(removed)) {
    const QString key = buildKey(old.accountId, old.conversationId);
    if (ContactCardStatusWatch *w = _watches.value(key)) {
      Snapshot shown = old;
      shown.kind = Snapshot::Kind::Loading;
      shown.fetchedAtMs = _clock.nowMs() - kFreshMs - 1;
      w->set(shown);
    }
    ensureStatus(old.accountId, old.conversationId, old.participantUserId, true);
  }
}

void ConversationContactCardStatusService::clearAll() {
  const QList<Snapshot> kept = _snapshots.values();
  for (auto it = _snapshots.constBegin(); it != _snapshots.constEnd(); ++it) ++_revisions[it.key()];
  _snapshots.clear();
  for (ContactCardStatusWatch *w : std::as_const(_watches)) w->set(std::nullopt);
  for (const Snapshot &old : kept) ensureStatus(old.accountId, old.conversationId, old.participantUserId, true);
}
