#include "core/providers/messages/workstation_notices.h"

#include <QPointer>
#include <algorithm>
#include <exception>

#include "core/json/chat_readers.h"
#include "core/json/iso_time.h"
#include "core/models/conversation_mapping.h"
#include "core/models/ws_message.h"
#include "core/providers/message_provider.h"
#include "core/providers/messages/conversation_store.h"
#include "core/providers/messages/message_state.h"
#include "core/providers/messages/pending_write_task.h"
#include "core/services/api_service.h"
#include "core/utils/async.h"
#include "core/utils/logging.h"

namespace cj = chat_json;
namespace wn = workstation_notice;
using Section = NotificationCenterSectionType;

WorkstationNotices::WorkstationNotices(MessageProvider &facade, MessageState &state) : _facade(facade), _state(state) {}

qint64 WorkstationNotices::nowMs() const { return _facade.clock().nowMs(); }

// ---- fetch ----------------------------------------------------------------------------------------

QCoro::Task<void> WorkstationNotices::fetchMessages(AppSettings settings) {
  if (_state.disposed) co_return;
  _links.syncAlertSettings(settings);
  std::shared_ptr<SharedDone> pending = _fetch;
  if (!pending) {
    pending = std::make_shared<SharedDone>();
    _fetch = pending;
    runDetached(fetchInternal(std::move(settings), pending), QStringLiteral("notices.fetch"));
  }
  co_await SharedDone::wait(pending);
}

QCoro::Task<void> WorkstationNotices::fetchInternal(AppSettings settings, std::shared_ptr<SharedDone> done) {
  QPointer<MessageProvider> owner(&_facade);
  const quint64 revision = _state.authRevision;
  _state.isLoading = true;
  _facade.notifyListeners();
  const QSet<QString> previousUnread = _fetchedOnce ? collectUnreadIds() : QSet<QString>();
  const bool current = [&] { return true; }();
  (void)current;
  std::exception_ptr failure;
  try {
    std::optional<wn::ListReply> loaded;
    _arrivedDuringFetch.emplace();
    try {
      const json::object body = co_await _facade.api().getCSWorkstationNotifications();
      if (owner && !_state.disposed) loaded = wn::readListReply(body, nowMs());
    } catch (const std::exception &e) {
      if (owner && !_state.disposed && revision == _state.authRevision) {
        // The lists and counts stay as they were: a failed fetch blanks nothing.
        _error = exceptionText(e);
        qCWarning(lcMessages).noquote() << "获取工作台通知失败:" << _error;
      }
    }
    const QStringList arrived =
        owner && _arrivedDuringFetch ? *std::exchange(_arrivedDuringFetch, std::nullopt) : QStringList();
    if (loaded && owner && !_state.disposed && revision == _state.authRevision) {
      // What came in real time meanwhile and the reply does not hold yet stays, as it is held
      // now (read or deleted since included): its toast has been raised, and the panel its
      // click opens shows it.
      QList<WorkstationNotice> kept;
      for (const QList<WorkstationNotice> *list : {&_supervisor, &_system})
        for (const WorkstationNotice &n : *list)
          if (arrived.contains(n.id)) kept.append(n);
      _supervisor = std::move(loaded->supervisor);
      _system = std::move(loaded->system);
      for (const WorkstationNotice &n : std::as_const(kept)) {
        QList<WorkstationNotice> &list = wn::isSupervisorCategory(n.category) ? _supervisor : _system;
        const bool held = std::any_of(list.cbegin(), list.cend(), [&](const WorkstationNotice &h) { return h.id == n.id; });
        if (!held) upsert(list, n);
      }
      _state.noticeUnreadTotal = loaded->unreadTotal;
      _state.noticeUnreadSupervisor = loaded->unreadSupervisor;
      _state.noticeUnreadSystem = loaded->unreadSystem;
      _error.clear();
      rebuildConversations();
      if (!_state.selectedConversation)
        if (auto first = conversation_mapping::pickFirstSelectableConversation(_state.conversations))
          _state.selectedConversation = first;
      _links.syncAlertSettings(settings);
      if (_fetchedOnce) {
        const std::optional<AppSettings> held = _links.alertSettings();
        QCoro::Task<void> alerts = _links.alertNewUnread(previousUnread, held.value_or(settings));
        co_await std::move(alerts);
      }
      if (owner && !_state.disposed && revision == _state.authRevision) {
        _fetchedOnce = true;
        const QString active = _state.activeAccountId.value_or(QString()).trimmed();
        if (!active.isEmpty()) _links.syncTikTokNotices(active, false, true);
      }
    }
  } catch (...) {
    failure = std::current_exception();
  }
  if (owner && !_state.disposed) {
    _state.isLoading = false;
    if (_fetch == done) _fetch.reset();
    if (revision == _state.authRevision) _facade.notifyListeners();
  }
  if (failure && owner && revision == _state.authRevision) done->fail(failure);
  else done->complete(true);
}

// ---- reading ----------------------------------------------------------------------------------------

QList<WorkstationNotificationItem> WorkstationNotices::items(std::optional<Section> section) const {
  QList<WorkstationNotificationItem> out;
  if (!section || *section == Section::supervisor)
    for (const WorkstationNotice &n : _supervisor) out.append(wn::toItem(n));
  if (!section || *section == Section::system)
    for (const WorkstationNotice &n : _system) out.append(wn::toItem(n));
  if (section && *section == Section::tiktok) out.clear();
  std::stable_sort(out.begin(), out.end(), [](const WorkstationNotificationItem &a,
                                              const WorkstationNotificationItem &b) { return a.timeMs > b.timeMs; });
  return out;
}

std::optional<WorkstationNotificationItem> WorkstationNotices::itemById(const QString &id) const {
  const QString key = id.trimmed();
  if (key.isEmpty()) return std::nullopt;
  for (const WorkstationNotificationItem &item : items(std::nullopt))
    if (item.id == key) return item;
  return std::nullopt;
}

qint64 WorkstationNotices::unreadCount(std::optional<Section> section) const {
  const auto local = [](const QList<WorkstationNotice> &list) {
    return qint64(std::count_if(list.cbegin(), list.cend(), [](const WorkstationNotice &n) { return !n.read; }));
  };
  if (section == Section::supervisor) return _state.noticeUnreadSupervisor.value_or(local(_supervisor));
  if (section == Section::system) return _state.noticeUnreadSystem.value_or(local(_system));
  return _state.noticeUnreadTotal.value_or(local(_supervisor) + local(_system));
}

QSet<QString> WorkstationNotices::collectUnreadIds() const {
  QSet<QString> ids;
  for (const auto *list : {&_system, &_supervisor})
    for (const WorkstationNotice &n : *list)
      if (!n.read) ids.insert(n.id);
  return ids;
}

void WorkstationNotices::setNotices(QList<WorkstationNotice> supervisor, QList<WorkstationNotice> system) {
  _supervisor = std::move(supervisor);
  _system = std::move(system);
}

// ---- counts ---------------------------------------------------------------------------------------------

namespace {
void add(std::optional<qint64> &count, qint64 n) {
  if (count) *count = std::max<qint64>(0, *count + n);
}
}  // namespace

void WorkstationNotices::increaseOverrideForCategory(const QString &category) {
  add(_state.noticeUnreadTotal, 1);
  if (wn::isSupervisorCategory(category)) add(_state.noticeUnreadSupervisor, 1);
  else add(_state.noticeUnreadSystem, 1);
}

void WorkstationNotices::increaseOverrideForSection(Section section) {
  if (section == Section::system) increaseOverrideForCategory(QStringLiteral("system"));
  else if (section == Section::supervisor) increaseOverrideForCategory(QStringLiteral("supervisor"));
}

void WorkstationNotices::decreaseOverrideForSection(Section section) {
  add(_state.noticeUnreadTotal, -1);
  if (section == Section::system) add(_state.noticeUnreadSystem, -1);
  else if (section == Section::supervisor) add(_state.noticeUnreadSupervisor, -1);
}

void WorkstationNotices::decreaseOverrideBy(qint64 n, std::optional<Section> section) {
  if (n <= 0) return;
  add(_state.noticeUnreadTotal, -n);
  if (section == Section::system) add(_state.noticeUnreadSystem, -n);
  else if (section == Section::supervisor) add(_state.noticeUnreadSupervisor, -n);
}

void WorkstationNotices::applyCountOverrideFromPayload(const json::object &p) {
  const qint64 total = cj::parseInt(cj::firstPresent(p, {"unread_count", "unreadCount"}), -1);
  if (total < 0) return;
  _state.noticeUnreadTotal = total;
  const qint64 system = cj::parseInt(cj::firstPresent(p, {"system_unread_count", "systemUnreadCount"}), -1);
  const qint64 supervisor = cj::parseInt(cj::firstPresent(p, {"supervisor_unread_count", "supervisorUnreadCount"}), -1);
  if (system >= 0) _state.noticeUnreadSystem = system;
  if (supervisor >= 0) _state.noticeUnreadSupervisor = supervisor;
}

// ---- realtime -------------------------------------------------------------------------------------------

void WorkstationNotices::handleRealtimeNewMessage(const WSMessage &m) {
  if (!_state.disposed) ingestRealtimeEvent(m, QStringLiteral("broadcast"));
}
void WorkstationNotices::handleRealtimeSystemNotification(const WSMessage &m) {
  if (!_state.disposed) ingestRealtimeEvent(m, QStringLiteral("system"));
}
void WorkstationNotices::handleCSWorkstationNotification(const WSMessage &m) {
  if (!_state.disposed) ingestRealtimeEvent(m, QStringLiteral("system"));
}

std::optional<WorkstationNotice> WorkstationNotices::normalizeRealtimeEvent(const WSMessage &m,
                                                                            const QString &fallbackCategory) const {
  json::object merged;
  if (m.payload.is_string()) {
    merged["content"] = m.payload;
  } else if (const json::object *outer = m.payload.if_object()) {
    merged = *outer;
    const json::value *inner = cj::firstPresent(*outer, {"message", "data", "notification"});
    if (inner && inner->is_object())
      for (const auto &kv : inner->get_object()) merged[kv.key()] = kv.value();
  } else {
    return std::nullopt;
  }
  const json::object source = merged;
  const auto text = [](const json::value *v) -> json::value {
    return v ? *v : json::value(nullptr);
  };
  const json::value *category = cj::firstPresent(source, {"category", "type"});
  merged["category"] = category ? *category : json::value(fallbackCategory.toStdString());
  merged["message_type"] = text(cj::firstPresent(source, {"message_type", "type"}));
  merged["typeName"] = text(cj::firstPresent(source, {"typeName", "event_name"}));
  merged["account_name"] =
      text(cj::firstPresent(source, {"account_name", "accountName", "sender_name", "senderName", "nickname"}));
  merged["conversation_id"] = text(cj::firstPresent(source, {"conversation_id", "conversationId", "cid"}));
  const json::value *content = cj::firstPresent(source, {"content", "text", "body", "message"});
  merged["content"] = content && !content->is_object() ? *content : json::value("");
  merged["time"] = text(cj::firstPresent(source, {"time", "created_at", "createdAt", "timestamp"}));
  const json::value *id = cj::firstPresent(source, {"id", "message_id", "msg_id"});
  merged["id"] = id ? *id : (m.id ? json::value(m.id->toStdString()) : json::value(nullptr));
  const json::value *read = cj::firstPresent(source, {"read", "is_read"});
  merged["read"] = read ? *read : json::value(false);
  // Absent values must not shadow the notice reader's own aliases.
  for (const char *key : {"message_type", "typeName", "account_name", "conversation_id", "time", "id"})
    if (merged[key].is_null()) merged.erase(key);
  WorkstationNotice n = wn::normalize(json::value(std::move(merged)), nowMs());
  if (wn::isSupervisorCategory(fallbackCategory)) n.category = QStringLiteral("supervisor");
  if (n.title.trimmed().isEmpty())
    n.title = wn::isSupervisorCategory(fallbackCategory) ? QStringLiteral("主管消息") : QStringLiteral("系统通知");
  return n;
}

bool WorkstationNotices::upsert(QList<WorkstationNotice> &list, WorkstationNotice notice) {
  if (notice.id.isEmpty()) return false;
  bool isNew = true;
  for (WorkstationNotice &held : list) {
    if (held.id != notice.id) continue;
    if (held.read) notice.read = true;  // once read, read
    held = std::move(notice);
    isNew = false;
    break;
  }
  bool insertedUnread = false;
  if (isNew) {
    insertedUnread = !notice.read;
    list.prepend(std::move(notice));
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const WorkstationNotice &a, const WorkstationNotice &b) { return a.timeMs > b.timeMs; });
  while (list.size() > kSectionCap) {
    auto oldestRead = std::find_if(list.rbegin(), list.rend(), [](const WorkstationNotice &n) { return n.read; });
    if (oldestRead == list.rend()) break;
    list.erase(std::next(oldestRead).base());
  }
  return insertedUnread;
}

void WorkstationNotices::ingestRealtimeEvent(const WSMessage &m, const QString &fallbackCategory) {
  std::optional<WorkstationNotice> notice = normalizeRealtimeEvent(m, fallbackCategory);
  if (!notice) return;
  const QString category = notice->category;
  QList<WorkstationNotice> &list = wn::isSupervisorCategory(category) ? _supervisor : _system;
  const WorkstationNotice copy = *notice;
  if (_arrivedDuringFetch) _arrivedDuringFetch->append(copy.id);
  if (upsert(list, std::move(*notice))) increaseOverrideForCategory(category);
  rebuildConversations();
  if (!_state.selectedConversation) {
    if (auto first = conversation_mapping::pickFirstSelectableConversation(_state.conversations))
      _state.selectedConversation = first;
  } else {
    _state.selectedConversation =
        conversation_mapping::findConversationInList(_state.conversations, (*_state.selectedConversation)->id);
  }
  _facade.notifyListeners();
  if (const std::optional<AppSettings> settings = _links.alertSettings()) {
    // Alert with the notice as stored (a notice once read stays read).
    WorkstationNotice stored = copy;
    for (const WorkstationNotice &n : std::as_const(list))
      if (n.id == copy.id) stored = n;
    runDetached(_links.alertSingle(stored, *settings),
                QStringLiteral("notices.alert"));
  }
}

void WorkstationNotices::ingestStructuredSystemEvent(const WSMessage &m, const QString &defaultContent,
                                                     const QString &title) {
  const cj::MapRef payload = cj::asMap(&m.payload);
  json::object notice = *payload;
  const QString detail = cj::trimmedTextOf(cj::firstPresent(*payload, {"message", "reason", "error"}));
  QString id = m.id.value_or(QString());
  if (id.isEmpty()) {
    const QString account = cj::textOf(cj::firstPresent(*payload, {"account_id", "cs_account_id"}));
    const QString binding = cj::textOf(cj::firstPresent(*payload, {"binding_id", "tiktok_account_id"}));
    id = QStringList{m.type, account, binding, QString::number(nowMs())}.join(QLatin1Char('|'));
  }
  notice["id"] = id.toStdString();
  notice["title"] = title.toStdString();
  notice["typeName"] = title.toStdString();
  notice["content"] = (detail.isEmpty() ? defaultContent : detail).toStdString();
  notice["category"] = "system";
  const json::value *sender = cj::firstPresent(*payload, {"username", "account_name"});
  notice["accountName"] = sender ? *sender : json::value(tr("系统").toStdString());
  const json::value *time = cj::firstPresent(*payload, {"created_at", "timestamp"});
  notice["time"] = time ? *time : json::value(json::formatLocalIso(_facade.clock().now()).toStdString());
  notice["read"] = false;
  // The event's own keys must not decide the section or override the texts built here.
  for (const char *key : {"message", "reason", "error", "type", "source", "is_read", "status", "subject",
                          "account_name", "sender", "sender_name", "created_at", "timestamp", "body"})
    notice.erase(key);
  WSMessage wrapped;
  wrapped.type = m.type;
  wrapped.timestamp = m.timestamp;
  wrapped.id = m.id;
  wrapped.payload = std::move(notice);
  ingestRealtimeEvent(wrapped, QStringLiteral("system"));
}

void WorkstationNotices::handleAccountSyncNotification(const WSMessage &m) {
  if (_state.disposed) return;
  ingestStructuredSystemEvent(m, tr("客服账号数据同步状态已更新"), tr("账号同步状态"));
}

void WorkstationNotices::handleSecurityNotification(const WSMessage &m) {
  if (_state.disposed) return;
  ingestStructuredSystemEvent(m, tr("客服安全策略或账号状态已更新"), tr("客服安全提醒"));
}

void WorkstationNotices::handleStateChanged(const WSMessage &m) {
  if (_state.disposed) return;
  const cj::MapRef payload = cj::asMap(&m.payload);
  if (payload->empty()) return;
  const qint64 before = unreadCount(std::nullopt);
  applyCountOverrideFromPayload(*payload);
  if (cj::parseBool(cj::find(*payload, "mark_all"))) {
    for (auto *list : {&_system, &_supervisor})
      for (WorkstationNotice &n : *list) n.read = true;
    syncLegacyConversationState();
    _facade.notifyListeners();
    return;
  }
  const QString id = cj::firstNonEmptyText({cj::trimmedTextOf(cj::find(*payload, "id")),
                                            cj::trimmedTextOf(cj::find(*payload, "notification_id"))});
  if (id.isEmpty()) {
    if (unreadCount(std::nullopt) != before) _facade.notifyListeners();
    return;
  }
  if (cj::parseBool(cj::firstPresent(*payload, {"deleted", "is_deleted"}))) {
    removeLocal(id);
    return;
  }
  if (!cj::parseBool(cj::firstPresent(*payload, {"is_read", "isRead"}))) return;
  bool found = false;
  for (auto *list : {&_system, &_supervisor})
    for (WorkstationNotice &n : *list)
      if (n.id == id) {
        n.read = true;
        found = true;
        break;
      }
  if (found) {
    syncLegacyConversationState();
    _facade.notifyListeners();
  }
}

// ---- writes ----------------------------------------------------------------------------------------------

bool WorkstationNotices::isKnownNoticeId(const QString &id) const {
  const QString key = id.trimmed();
  if (key.isEmpty()) return false;
  for (const auto *list : {&_system, &_supervisor})
    for (const WorkstationNotice &n : *list)
      if (n.id == key) return true;
  return false;
}

bool WorkstationNotices::isKnownConversationId(const QString &id) const {
  const QString key = id.trimmed();
  if (key.isEmpty()) return false;
  for (const Conversation &c : std::as_const(_state.conversations))
    if (c->id == key) return true;
  for (auto it = _state.accountConversations.cbegin(); it != _state.accountConversations.cend(); ++it)
    for (const Conversation &c : it.value())
      if (c->id == key) return true;
  return false;
}

QCoro::Task<void> WorkstationNotices::markMessageRead(QString id) {
  if (_state.disposed) co_return;
  QPointer<MessageProvider> owner(&_facade);
  const QString key = id.trimmed();
  const bool conversation = isKnownConversationId(key) && _links.isCSScopedConversation(key);
  const std::optional<WorkstationNotificationItem> item = isKnownNoticeId(key) ? itemById(key) : std::nullopt;
  const bool wasUnread = item && !item->isRead;
  QString account;
  bool failed = false;
  if (!key.isEmpty()) {
    try {
      if (conversation) {
        account = _state.accountOfConversation(key);
        co_await _facade.api().markCSConversationRead(key, account);
      } else if (item) {
        co_await _facade.api().markCSWorkstationNotificationRead(key);
      }
    } catch (const RefusedWrite &e) {
      qCWarning(lcMessages).noquote() << "marking" << key << "read refused, not queued:" << exceptionText(e);
    } catch (const std::exception &e) {
      failed = true;
      qCWarning(lcMessages).noquote() << "标记通知" << key << "已读失败:" << exceptionText(e);
    }
  }
  if (!owner || _state.disposed) co_return;
  for (auto *list : {&_system, &_supervisor})
    for (WorkstationNotice &n : *list)
      if (n.id == key) {
        n.read = true;
        break;
      }
  if (wasUnread) {
    decreaseOverrideForSection(item->section);
    syncLegacyConversationState();
  }
  if (conversation) _links.setConversationUnread(key, 0);
  if (failed) {
    const qint64 now = nowMs();
    _links.enqueueWrite(conversation ? PendingWriteTask::markConversationRead(key, account, now)
                                              : PendingWriteTask::markMessageRead(key, now));
  }
  _facade.notifyListeners();
}

QCoro::Task<void> WorkstationNotices::markInternalNotificationsRead(std::optional<Section> section) {
  if (_state.disposed) co_return;
  QPointer<MessageProvider> owner(&_facade);
  QStringList ids;
  for (const WorkstationNotificationItem &item : items(section))
    if (!item.isRead) ids.append(item.id);
  if (ids.isEmpty()) co_return;
  bool failed = false;
  try {
    if (section) {
      for (const QString &id : std::as_const(ids)) {
        if (!owner || _state.disposed) co_return;
        QCoro::Task<void> read = _facade.api().markCSWorkstationNotificationRead(id);
        co_await std::move(read);
      }
    } else {
      co_await _facade.api().markAllCSWorkstationNotificationsRead();
    }
  } catch (const RefusedWrite &e) {
    qCWarning(lcMessages).noquote() << "marking notices read refused, not queued:" << exceptionText(e);
  } catch (const std::exception &e) {
    failed = true;
    qCWarning(lcMessages).noquote() << "标记通知已读失败:" << exceptionText(e);
  }
  if (!owner || _state.disposed) co_return;
  if (!section || *section == Section::system)
    for (WorkstationNotice &n : _system) n.read = true;
  if (!section || *section == Section::supervisor)
    for (WorkstationNotice &n : _supervisor) n.read = true;
  if (!section) {
    _state.noticeUnreadTotal = 0;
    _state.noticeUnreadSystem = 0;
    _state.noticeUnreadSupervisor = 0;
  } else {
    decreaseOverrideBy(ids.size(), section);
  }
  syncLegacyConversationState();
  if (failed) {
    const qint64 now = nowMs();
    if (!section) _links.enqueueWrite(PendingWriteTask::markAllRead(now));
    else
      for (const QString &id : std::as_const(ids)) _links.enqueueWrite(PendingWriteTask::markMessageRead(id, now));
  }
  _facade.notifyListeners();
}

QCoro::Task<void> WorkstationNotices::markAllRead() {
  if (_state.disposed) co_return;
  QPointer<MessageProvider> owner(&_facade);
  bool failed = false;
  try {
    co_await _facade.api().markAllCSWorkstationNotificationsRead();
  } catch (const RefusedWrite &e) {
    qCWarning(lcMessages).noquote() << "marking every notice read refused, not queued:" << exceptionText(e);
  } catch (const std::exception &e) {
    failed = true;
    qCWarning(lcMessages).noquote() << "全部标记已读失败:" << exceptionText(e);
  }
  if (!owner || _state.disposed) co_return;
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty() && _state.accountConversations.contains(active)) {
    QStringList unread;
    for (const Conversation &c : _state.accountConversations.value(active))
      if (c->unreadCount > 0) unread.append(c->id);
    for (const QString &id : std::as_const(unread))
      runDetached(_links.markConversationRead(id), QStringLiteral("notices.markAllRead"));
    for (const QString &id : std::as_const(unread)) _links.setConversationUnread(id, 0);
    QList<Conversation> &visible = _state.conversations;
    for (Conversation &c : visible)
      if (c->unreadCount > 0) c = c.copyWith({.unreadCount = 0});
  }
  for (auto *list : {&_system, &_supervisor})
    for (WorkstationNotice &n : *list) n.read = true;
  _state.noticeUnreadTotal = 0;
  _state.noticeUnreadSystem = 0;
  _state.noticeUnreadSupervisor = 0;
  syncLegacyConversationState();
  if (failed) _links.enqueueWrite(PendingWriteTask::markAllRead(nowMs()));
  _facade.notifyListeners();
}

bool WorkstationNotices::removeLocal(const QString &id) {
  const QString key = id.trimmed();
  if (key.isEmpty()) return false;
  qsizetype removed = 0;
  for (auto *list : {&_system, &_supervisor})
    removed += list->removeIf([&](const WorkstationNotice &n) { return n.id == key; });
  if (removed == 0) return false;
  syncLegacyConversationState();
  _facade.notifyListeners();
  return true;
}

void WorkstationNotices::removeWorkstationNotification(const QString &id) {
  if (_state.disposed) return;
  const QString key = id.trimmed();
  if (key.isEmpty()) return;
  const std::optional<WorkstationNotificationItem> item = itemById(key);
  const bool lowered = item && !item->isRead;
  if (lowered) decreaseOverrideForSection(item->section);
  if (removeLocal(key)) {
    runDetached(persistDelete(key), QStringLiteral("notices.delete"));
  } else if (lowered) {
    increaseOverrideForSection(item->section);
  }
}

QCoro::Task<void> WorkstationNotices::persistDelete(QString id) {
  QPointer<MessageProvider> owner(&_facade);
  try {
    co_await _facade.api().deleteCSWorkstationNotification(id);
  } catch (const RefusedWrite &e) {
    qCWarning(lcMessages).noquote() << "deleting notice" << id << "refused, not queued:" << exceptionText(e);
  } catch (const std::exception &e) {
    qCWarning(lcMessages).noquote() << "删除通知" << id << "失败:" << exceptionText(e);
    if (owner && !_state.disposed) _links.enqueueWrite(PendingWriteTask::deleteWorkstationNotification(id, nowMs()));
  }
}

QCoro::Task<bool> WorkstationNotices::openConversationForMessageNotification(std::optional<QString> accountId,
                                                                              QString conversationId,
                                                                              QString messageId) {
  QPointer<MessageProvider> owner(&_facade);
  const QString conversation = conversationId.trimmed();
  const QString message = messageId.trimmed();
  if (conversation.isEmpty() && message.isEmpty()) co_return false;
  QString account = cj::firstNonEmptyText({accountId.value_or(QString()),
                                           _state.accountOfConversation(conversation),
                                           _state.accountOfConversation(message)});
  if (!account.isEmpty()) {
    const bool ready = _state.activeAccountId.value_or(QString()).trimmed() == account &&
                       _state.accountConversations.contains(account) &&
                       conversation_mapping::findConversationInList(_state.accountConversations.value(account),
                                                                    conversation);
    if (!ready) {
      co_await _facade.loadConversations(account);
      if (!owner || _state.disposed) co_return false;
    }
  }
  if (!account.isEmpty() && !conversation.isEmpty()) {
    QCoro::Task<std::optional<Conversation>> ensure = _links.ensureConversationAvailable(account, conversation);
    co_await std::move(ensure);
    if (!owner || _state.disposed) co_return false;
  }
  bool opened = !conversation.isEmpty() && _facade.openConversationById(conversation);
  if (!opened && !message.isEmpty() && message != conversation) opened = _facade.openConversationById(message);
  const std::optional<Conversation> &selected = _state.selectedConversation;
  const QString hintConversation =
      cj::firstNonEmptyText({selected ? (*selected)->id : QString(), conversation, message});
  const QString hintAccount = cj::firstNonEmptyText({selected ? (*selected)->accountId : QString(), account});
  if (!hintConversation.isEmpty() && !hintAccount.isEmpty())
    _facade.prepareConversationNavigationHint(hintAccount, hintConversation);
  co_return opened;
}

// ---- notice conversation rows ----------------------------------------------------------------------------

void WorkstationNotices::syncLegacyConversationState() {
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty() && _state.accountConversations.contains(active)) return;
  rebuildConversations();
}

void WorkstationNotices::rebuildConversations() {
  const QString active = _state.activeAccountId.value_or(QString()).trimmed();
  if (!active.isEmpty() && _state.accountConversations.contains(active)) return;
  if (!active.isEmpty()) {
    _state.conversations.removeIf([](const Conversation &c) {
      return conversation_mapping::isSyntheticNotificationConversation(c->accountId, c->id);
    });
  } else {
    _state.conversations = buildConversationsFromMessages();
  }
  if (_state.selectedConversation) {
    _state.selectedConversation =
        conversation_mapping::findConversationInList(_state.conversations, (*_state.selectedConversation)->id);
    if (!_state.selectedConversation)
      _state.selectedConversation = conversation_mapping::pickFirstSelectableConversation(_state.conversations);
  }
}

Message WorkstationNotices::toMessageModel(const WorkstationNotice &n) const {
  MessageFields f;
  f.id = n.id;
  f.senderName = n.accountName.value_or(QString());
  if (f.senderName.isEmpty()) f.senderName = tr("系统");
  f.title = n.title;
  f.content = n.content;
  f.type = MessageType::system;
  f.kind = QStringLiteral("system");
  f.timestampMs = n.timeMs;
  f.isRead = n.read;
  f.status = MessageStatus::sent;
  return Message(std::move(f));
}

QList<Conversation> WorkstationNotices::buildConversationsFromMessages() {
  QList<Conversation> rows;
  if (_system.isEmpty() && _supervisor.isEmpty()) {
    _state.records.unsetAll(&ConversationRecord::messages);
    MessageFields m;
    m.id = QStringLiteral("system-demo-message");
    m.title = tr("系统消息");
    m.content = tr("欢迎使用Ravovod客服工作台！");
    m.type = MessageType::system;
    m.kind = QStringLiteral("system");
    m.timestampMs = nowMs();
    m.status = MessageStatus::sent;
    ConversationFields c;
    c.id = QStringLiteral("system-demo");
    c.accountId = QStringLiteral("system");
    c.userId = QStringLiteral("system");
    c.userName = tr("系统消息");
    c.lastMessage = Message(std::move(m));
    c.lastActiveTimeMs = nowMs();
    rows.append(Conversation(std::move(c)));
    return rows;
  }
  QStringList order;
  QHash<QString, QList<const WorkstationNotice *>> groups;
  for (const auto *list : {&_system, &_supervisor})
    for (const WorkstationNotice &n : *list) {
      QString key = n.groupKey.isEmpty() ? n.id : n.groupKey;
      if (key.isEmpty()) key = QStringLiteral("system");
      if (!groups.contains(key)) order.append(key);
      groups[key].append(&n);
    }
  QHash<QString, QList<Message>> cache;
  for (const QString &key : std::as_const(order)) {
    QList<const WorkstationNotice *> group = groups.value(key);
    std::stable_sort(group.begin(), group.end(),
                     [](const WorkstationNotice *a, const WorkstationNotice *b) { return a->timeMs > b->timeMs; });
    const WorkstationNotice &newest = *group.first();
    ConversationFields c;
    c.id = key;
    c.accountId = QStringLiteral("system");
    const QString sender = newest.accountName.value_or(QString()).trimmed();
    c.userId = sender.isEmpty() ? QStringLiteral("system") : sender;
    c.userName = !sender.isEmpty() ? sender
                 : !newest.title.trimmed().isEmpty() ? newest.title.trimmed()
                                                      : QStringLiteral("系统消息");
    c.lastMessage = toMessageModel(newest);
    c.unreadCount = std::count_if(group.cbegin(), group.cend(), [](const WorkstationNotice *n) { return !n->read; });
    c.lastActiveTimeMs = newest.timeMs;
    rows.append(_links.applyLocalPinState(Conversation(std::move(c))));
    QList<Message> messages;
    for (const WorkstationNotice *n : std::as_const(group)) messages.append(toMessageModel(*n));
    cache.insert(key, std::move(messages));
  }
  ConversationStore::sortConversationsInPlace(rows);
  _state.records.unsetAll(&ConversationRecord::messages);
  for (auto it = cache.begin(); it != cache.end(); ++it) _state.records.setMessages(it.key(), std::move(*it));
  return rows;
}

void WorkstationNotices::clearForOperatorSwitch() {
  // Another operator's notices are not shown to the next one, and what the next one's first
  // fetch finds counts as seen.
  _supervisor.clear();
  _system.clear();
  _arrivedDuringFetch.reset();
  _fetchedOnce = false;
  _fetch.reset();
  _state.noticeUnreadTotal.reset();
  _state.noticeUnreadSystem.reset();
  _state.noticeUnreadSupervisor.reset();
  _error.clear();
}
